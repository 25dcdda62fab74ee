// The whole heart: every parameter of the dialog's current patient at once,
// each with its measured value and its rows as the results grid shows them,
// and one document for all of them.
#pragma once

#include <QFont>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "core/types.h"
#include "norms/parameters.h"
#include "present/case.h"
#include "present/pass.h"
#include "present/report.h"
#include "ui/grid_rules.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace normvals {

class TChartView;
class TFlatEdit;
class TNormGridModel;
class TNormGridView;

// The dialog's patient as the window follows it.
struct TCasePatient {
    // The fields as the dialog holds them: years, months, days, sex, height,
    // weight, the fixed flag. Parameter and Value unused.
    TTypedFields Fields;
    char Separator = '.';
    // The dialog's names of its fields, for the lines about them; the
    // measured value is the window's own.
    TFieldNames Names;
};

class TWholeHeartWindow : public QWidget {
    Q_OBJECT
public:
    // Asks whether to clear the measured values because the patient changed;
    // true clears them.
    using TAsker = std::function<bool(QWidget* Parent)>;
    // Opens a written document; false when no application could.
    using TOpener = std::function<bool(const QUrl&)>;

    // Colours gives the colours of the rows as the dialog's grid has them;
    // LabelFont and FieldFont are the dialog's.
    TWholeHeartWindow(std::function<TGridColourSource()> Colours, const QFont& LabelFont,
                      const QFont& FieldFont, QWidget* Parent = nullptr);
    ~TWholeHeartWindow() override;

    // Follows the dialog: every parameter is evaluated again for Patient. When
    // its age, sex, height or body mass differs from the last patient and
    // measured values are held, Asker is asked once whether to clear them; it
    // is asked again only after a value has been typed since.
    void SetPatient(const TCasePatient& Patient);

    void SetAsker(TAsker Asker) { Ask = std::move(Asker); }
    // Where Save document as writes; the tests replace the file dialog.
    void SetDocumentPathAsker(std::function<QString(QWidget*)> Asker) {
        AskPath = std::move(Asker);
    }
    void SetOpener(TOpener Opener) { Open = std::move(Opener); }

    // Whether any parameter has a measured value (a field that is not empty).
    bool HasValues() const;
    void ClearValues();

    // The document of the measured parameters.
    TCaseReport Report() const;
    // Writes the document and opens it; nothing without a measured value.
    void Export();
    // Writes the document where the user says; nothing without a measured value.
    void SaveAs();

    // The parts of the window, by parameter index.
    QLineEdit* ValueField(int ParamIndex) const;
    TNormGridView* Grid(int ParamIndex) const;
    const TNormGridModel& Model(int ParamIndex) const;
    QLabel* Mark(int ParamIndex) const;
    QLabel* PatientLine() const { return PatientLabel; }
    // The Z-score profile of the measured parameters, beside them, and the
    // SVG it draws.
    TChartView* ProfileView() const { return Profile; }
    const QByteArray& ProfileSvgShown() const { return ProfileSvgBytes; }
    QPushButton* ExportButton() const { return ExportBut; }
    QPushButton* SaveAsButton() const { return SaveAsBut; }
    // The case (autopsy) number and the examiner, for the document's head.
    QLineEdit* CaseIdField() const { return CaseIdEdit; }
    QLineEdit* ExaminerField() const { return ExaminerEdit; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TSection {
        QLabel* Name = nullptr;
        TFlatEdit* Field = nullptr;
        QLabel* Mark = nullptr;
        TNormGridView* Grid = nullptr;
        TNormGridModel* Model = nullptr;
        TPass Pass; // this parameter's, with its measured value
    };

    void CreateSection(int ParamIndex, QWidget* Body, const QFont& LabelFont,
                       const QFont& FieldFont);
    void Evaluate(int ParamIndex);
    void UpdatePatientLine();
    void UpdateProfile();
    int SectionOf(const QObject* Object) const;

    std::function<TGridColourSource()> Colours;
    std::array<TSection, ParameterCount> Sections;
    QLabel* PatientLabel = nullptr;
    TChartView* Profile = nullptr;
    QByteArray ProfileSvgBytes;
    QPushButton* ExportBut = nullptr;
    QPushButton* SaveAsBut = nullptr;
    QLineEdit* CaseIdEdit = nullptr;
    QLineEdit* ExaminerEdit = nullptr;
    std::function<QString(QWidget*)> AskPath;
    TCasePatient Patient;
    bool HavePatient = false;
    bool AskArmed = true;
    TAsker Ask;
    TOpener Open;
};

} // namespace normvals
