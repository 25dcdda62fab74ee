// The export button's action: the shown result as a new document in the user's
// word processor.
#pragma once

#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>

#include "present/case.h"
#include "present/report.h"

namespace normvals {

// Builds the document and opens it; on failure shows a message box over Parent
// and returns false. Changes nothing in the window.
bool ExportToWord(QWidget* Parent, const TReport& Data);

// The same with the step that hands the written file to an application given:
// Open returns false when no application could open it.
bool ExportToWord(QWidget* Parent, const TReport& Data,
                  const std::function<bool(const QUrl&)>& Open);

// The document of a whole heart, written and opened in the same way.
bool ExportCaseToWord(QWidget* Parent, const TCaseReport& Report,
                      const std::function<bool(const QUrl&)>& Open);

// Where the user wants a document kept: a file dialog over Parent, the name
// ending ".docx"; empty when cancelled.
using TAskDocumentPath = std::function<QString(QWidget* Parent)>;
QString AskDocumentPath(QWidget* Parent);

// Save document as: asks for the place, then writes the document there as a
// .docx, whole or not at all; the program never removes it. On failure a
// message box over Parent says why. False when cancelled or failed.
bool SaveDocumentAs(QWidget* Parent, const TReport& Data,
                    const TAskDocumentPath& Ask = AskDocumentPath);
bool SaveCaseDocumentAs(QWidget* Parent, const TCaseReport& Report,
                        const TAskDocumentPath& Ask = AskDocumentPath);

// The opener of the exports: the desktop's application for the file.
bool OpenWithDesktop(const QUrl& Url);

// Removes the templates this process wrote that are at least MinAge old (the
// word processor has read them by then); returns how many. The program calls
// it when it ends; any later export removes templates older than an hour.
int RemoveWrittenTemplates(std::chrono::seconds MinAge = std::chrono::minutes(1));

// Folder of the exported documents: a per-user folder in the temporary folder;
// empty when there is no temporary folder.
QString ExportFolderPath();

} // namespace normvals
