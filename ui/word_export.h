// The export button's action: the shown result as a new document in the user's
// word processor.
#pragma once

#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "files/export_runs.h"
#include "present/case.h"
#include "present/report.h"

namespace normvals {

// Builds the document and opens it; on failure shows a message box over Parent
// and returns false. Changes nothing in the window.
bool ExportToWord(QWidget* Parent, const TReport& Data);

// Where the user wants a document kept: a file dialog over Parent, the name as
// typed (the dialog does not ask about replacing: Save document as asks for the
// name with its ending, see DocumentPathWithEnding); empty when cancelled.
using TAskDocumentPath = std::function<QString(QWidget* Parent)>;
QString AskDocumentPath(QWidget* Parent);

// The name a document is written to: Path, with ".docx" added unless it ends
// so (in any letter case).
QString DocumentPathWithEnding(const QString& Path);

// The same with the step that hands the written file to an application given:
// Open returns false when no application could open it. First the desktop is
// asked for its program for templates (DesktopProgramFor); when it has none,
// or names one whose desktop entry is not installed, nothing is written and a
// message box offers Save document as, which asks for the place with Ask.
// When Open fails, the template is removed at once and the message offers
// Save document as likewise: no message names a file the program removes.
bool ExportToWord(QWidget* Parent, const TReport& Data,
                  const std::function<bool(const QUrl&)>& Open,
                  const TAskDocumentPath& Ask = AskDocumentPath);

// The document of a whole heart, written and opened in the same way.
bool ExportCaseToWord(QWidget* Parent, const TCaseReport& Report,
                      const std::function<bool(const QUrl&)>& Open,
                      const TAskDocumentPath& Ask = AskDocumentPath);

// The desktop's default program for MimeType as xdg-mime names it (its
// .desktop entry); empty when there is none; nullopt when the desktop cannot
// be asked (no xdg-mime, or it failed).
std::optional<QString> DesktopProgramFor(const QString& MimeType);

// Whether the desktop entry Id ("writer.desktop") is installed in the
// applications folders of the data folders (XDG_DATA_HOME, XDG_DATA_DIRS),
// also as a vendor subfolder ("kde4-writer.desktop" as kde4/writer.desktop).
bool DesktopEntryInstalled(const QString& Id);

// Save document as: asks for the place, adds the ending, and where that name
// exists asks whether to replace it (No keeps the file and writes nothing);
// then writes the document there as a .docx, whole or not at all; the program
// never removes it. On failure a message box over Parent says why. False when
// cancelled or failed.
bool SaveDocumentAs(QWidget* Parent, const TReport& Data,
                    const TAskDocumentPath& Ask = AskDocumentPath);
bool SaveCaseDocumentAs(QWidget* Parent, const TCaseReport& Report,
                        const TAskDocumentPath& Ask = AskDocumentPath);

// The opener of the exports: the desktop's application for the file.
bool OpenWithDesktop(const QUrl& Url);

// The templates this process wrote are removed by RemoveWrittenTemplates
// (files/export_runs.h) when the program ends.

// Removes the templates of runs that have ended (killed, or ended within a
// minute of an export) from the export folder (RemoveTemplatesOfEndedRuns of
// files/export_runs.h). The program calls it once its window is up (or its screenshot
// written); returns how many.
int RemoveTemplatesOfEndedRuns();

// What the export buttons' tooltips say about the exported file.
QString ExportedFileNote();

// Folder of the exported documents: a per-user folder in the temporary folder;
// empty when there is no temporary folder.
QString ExportFolderPath();

} // namespace normvals
