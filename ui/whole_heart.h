// The whole heart: every parameter of the dialog's current patient at once,
// each with its measured value (a vessel's, one per level) and its rows as the
// results grid shows them, and one document for all of them.
#pragma once

#include <QFont>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/types.h"
#include "norms/parameters.h"
#include "present/case.h"
#include "present/pass.h"
#include "present/report.h"
#include "ui/grid_rules.h"

class QFrame;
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
};

class TWholeHeartWindow : public QWidget {
    Q_OBJECT
public:
    // Opens a written document; false when no application could.
    using TOpener = std::function<bool(const QUrl&)>;

    // Colours gives the colours of the rows as the dialog's grid has them;
    // LabelFont and FieldFont are the dialog's.
    TWholeHeartWindow(std::function<TGridColourSource()> Colours, const QFont& LabelFont,
                      const QFont& FieldFont, QWidget* Parent = nullptr);
    ~TWholeHeartWindow() override;

    // Follows the dialog: every parameter is evaluated again for Patient. When
    // its age, sex, height or body mass differs from the patient the values
    // were typed for and any value, the case number or the examiner holds
    // text, a bar above the parameters asks whether to keep or clear them.
    // The bar takes no keys: typing in the dialog goes on where it was. It
    // names the patient the values were typed for until it is answered, goes
    // when the patient is that one again, and comes again for the next change
    // after an answer.
    void SetPatient(const TCasePatient& Patient);
    // Where Save document as writes; the tests replace the file dialog.
    void SetDocumentPathAsker(std::function<QString(QWidget*)> Asker) {
        AskPath = std::move(Asker);
    }
    void SetOpener(TOpener Opener) { Open = std::move(Opener); }

    // Whether any parameter has a measured value (a field that is not empty).
    bool HasValues() const;
    // Clears the values, the case number and the examiner.
    void ClearValues();
    // Whether the patient-changed question waits for its answer; its bar and
    // answers (Keep: the values belong to the patient shown now).
    bool QuestionPending() const { return Pending; }
    QFrame* QuestionBar() const { return Bar; }
    QLabel* QuestionText() const { return BarText; }
    QPushButton* KeepButton() const { return KeepBut; }
    QPushButton* ClearButton() const { return ClearBut; }
    void Keep();
    void Clear();

    // The document of the measured parameters.
    TCaseReport Report() const;
    // Writes the document and opens it; nothing without a measured value.
    void Export();
    // Writes the document where the user says; nothing without a measured value.
    void SaveAs();

    // The parts of the window, by the index of the measure (CaseMeasures,
    // CaseMeasureIndex): a parameter, or a level of a vessel.
    QLineEdit* ValueField(int Measure) const;
    TNormGridView* Grid(int Measure) const;
    const TNormGridModel& Model(int Measure) const;
    QLabel* Mark(int Measure) const;
    QLabel* NameLabel(int Measure) const;
    // The vessel's heading above its first level's field; nullptr elsewhere.
    QLabel* Heading(int Measure) const;
    int MeasureCount() const { return static_cast<int>(Sections.size()); }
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
    // Why the case number or the examiner is refused (one line each, as the
    // text rule says it); empty when both can head a document. While one is
    // refused, Export and SaveAs write nothing and the line below the fields
    // says why.
    QString LabelProblem() const;
    QLabel* LabelProblemLabel() const { return LabelProblemLine; }

signals:
    // The patient-changed question has come up (once per change of patient).
    void QuestionAsked();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TSection {
        TCaseMeasure Measure;
        QLabel* Heading = nullptr; // a vessel's, above its first level
        QLabel* Name = nullptr;
        TFlatEdit* Field = nullptr;
        QLabel* Mark = nullptr;
        TNormGridView* Grid = nullptr;
        TNormGridModel* Model = nullptr;
        TPass Pass; // this measure's, with its measured value
    };

    void CreateSection(int Measure, QWidget* Body, const QFont& LabelFont, const QFont& FieldFont);
    void Evaluate(int Measure);
    void UpdatePatientLine();
    void UpdateProfile();
    int SectionOf(const QObject* Object) const;
    // Shows LabelProblem below the case fields; true when a text is refused.
    bool LabelsRefused();
    // Whether a value, the case number or the examiner holds text.
    bool HasCaseText() const;
    void ShowQuestion();
    void HideQuestion();
    // Tells the user why nothing was exported while the question waits.
    bool RefusedWhilePending();

    std::function<TGridColourSource()> Colours;
    // One per measure, made once: the grids' models hold their passes' rows.
    std::vector<TSection> Sections;
    QLabel* PatientLabel = nullptr;
    TChartView* Profile = nullptr;
    QByteArray ProfileSvgBytes;
    QPushButton* ExportBut = nullptr;
    QPushButton* SaveAsBut = nullptr;
    QLineEdit* CaseIdEdit = nullptr;
    QLineEdit* ExaminerEdit = nullptr;
    QLabel* LabelProblemLine = nullptr;
    std::function<QString(QWidget*)> AskPath;
    TCasePatient Patient;
    bool HavePatient = false;
    // The patient the values and the case's texts were typed for: the shown
    // one except while the question waits.
    TTypedFields Owner;
    bool Pending = false;
    QFrame* Bar = nullptr;
    QLabel* BarText = nullptr;
    QPushButton* KeepBut = nullptr;
    QPushButton* ClearBut = nullptr;
    TOpener Open;
};

} // namespace normvals
