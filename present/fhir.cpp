/*
 * Writes HL7 FHIR R4 JSON through a streaming JsonWriter, whose object and array calls must pair
 * up in order. AppendBundle opens a collection Bundle and writes the vital-sign Observations
 * first. Then, for each measurement, MeasurementObservations groups the rows by level and
 * MeasurementObservation writes one Observation with a reference range and components for each
 * row. FormatEvaluationFhir, FormatCaseFhir and AppendFhirBatchBundle differ in how many
 * measurements they pass and in whether the Bundle gets an id, an identifier and a subject.
 * AppendFhirBatchOutcome writes an OperationOutcome instead, for a failed batch line.
 */
#include "present/fhir.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "norms/basis.h"
#include "norms/catalogue.h"
#include "norms/levels.h"
#include "norms/parameters.h"
#include "present/basis_text.h"
#include "present/empty_grid.h"
#include "present/pass.h"
#include "present/provenance.h"
#include "text/json_writer.h"

namespace normvals {
namespace {

// A UCUM quantity: the unit as shown and its UCUM code.
struct TUnit {
    std::string_view Shown;
    std::string_view Code;
};
// UCUM writes years as the annum code "a", so the shown text and the code differ here and for
// square metres.
constexpr TUnit UnitYears = {"years", "a"};
constexpr TUnit UnitCm = {"cm", "cm"};
constexpr TUnit UnitKg = {"kg", "kg"};
constexpr TUnit UnitM2 = {"m\u00b2", "m2"};
constexpr TUnit UnitPercent = {"%", "%"};
// The dimensionless unit used for Z-scores.
constexpr TUnit UnitOne = {"1", "1"};

// The unit of a parameter's values: its list text's "mm" or "g", which are
// UCUM codes as they stand.
TUnit ParameterUnit(std::int32_t ParamIndex) {
    // An index out of range gives an empty unit, written as an empty unit and an empty code.
    if (ParamIndex < 0 || ParamIndex >= ParameterCount)
        return {};
    const std::string_view u = UnitOf(Parameters[static_cast<std::size_t>(ParamIndex)]);
    return {u, u};
}
// Checks at compile time, on two parameters, that the unit text can serve unchanged as its own
// code.
static_assert(UnitOf(Parameters[0]) == "mm" && UnitOf(Parameters[4]) == "g",
              "a parameter's unit text is its UCUM code");

// The numbers a dataset gives an Observation as components, with their codes.
struct TComponentCode {
    std::string_view Code;
    std::string_view Display;
};
// Each code is written in FhirCodeSystem with its display; the component's text adds the row's
// label.
constexpr TComponentCode NormMeanCode = {"norm-mean", "Mean of the norm (M)"};
constexpr TComponentCode NormSdCode = {"norm-sd", "Standard deviation of the norm (SD)"};
constexpr TComponentCode ZScoreCode = {"z-score", "Z-score"};
constexpr TComponentCode PercentileCode = {"percentile", "Percentile"};
constexpr TComponentCode PctOfNormCode = {"percent-of-norm", "Percentage of norm"};

// Writes the value, the shown unit, UcumSystem and the UCUM code as one object; the caller must
// already have written the key.
void Quantity(JsonWriter& W, double Value, TUnit Unit) {
    W.BeginObject();
    W.Key("value").Number(Value);
    W.Key("unit").String(Unit.Shown);
    W.Key("system").String(UcumSystem);
    W.Key("code").String(Unit.Code);
    W.EndObject();
}

void Coding(JsonWriter& W, std::string_view System, std::string_view Code,
            std::string_view Display) {
    W.BeginObject();
    W.Key("system").String(System);
    W.Key("code").String(Code);
    // An empty display is left out rather than written as an empty string.
    if (!Display.empty())
        W.Key("display").String(Display);
    W.EndObject();
}

// A CodeableConcept of one coding and a text.
void Concept(JsonWriter& W, std::string_view System, std::string_view Code,
             std::string_view Display, std::string_view Text) {
    W.BeginObject();
    W.Key("coding").BeginArray();
    Coding(W, System, Code, Display);
    W.EndArray();
    if (!Text.empty())
        W.Key("text").String(Text);
    W.EndObject();
}

void TextConcept(JsonWriter& W, std::string_view Text) {
    W.BeginObject();
    W.Key("text").String(Text);
    W.EndObject();
}

void Subject(JsonWriter& W, const TFhirOptions& Options) {
    // Without a subject no key is written at all.
    if (Options.Subject.empty())
        return;
    W.Key("subject").BeginObject();
    W.Key("reference").String("Patient/" + Options.Subject);
    W.EndObject();
}

// The program that computed an Observation's norms.
void Device(JsonWriter& W) {
    // The device names the program by display text only, with no reference.
    W.Key("device").BeginObject();
    W.Key("display").String(ProgramText());
    W.EndObject();
}

// The extension naming a row's dataset.
void DatasetExtension(JsonWriter& W, const TResRec& Row) {
    // A one-entry array whose coding carries the row's stable dataset identifier as its code and
    // the dataset label as its display.
    W.Key("extension").BeginArray();
    W.BeginObject();
    W.Key("url").String(FhirDatasetExtension);
    W.Key("valueCoding");
    Coding(W, FhirDatasetSystem, RowDatasetId(Row), Row.DbName);
    W.EndObject();
    W.EndArray();
}

// The dataset's label with the row's commentary: "N.L.Wright, 1969, Ascending aorta".
std::string RowLabel(const TResRec& Row) {
    // With an empty comment the label is the dataset name alone.
    std::string s(Row.DbName);
    if (!Row.Comment.empty()) {
        s += ", ";
        s += Row.Comment;
    }
    return s;
}

// One vital sign as an Observation with its LOINC code.
void VitalSign(JsonWriter& W, const TFhirOptions& Options, std::string_view Loinc,
               std::string_view Display, std::string_view Method, double Value, TUnit Unit,
               bool VitalSignsCategory) {
    // Two objects open here, the Bundle entry and its resource, so two EndObject calls close them.
    W.BeginObject();
    W.Key("resource").BeginObject();
    W.Key("resourceType").String("Observation");
    W.Key("status").String("final");
    // Age is written without the vital-signs category; height, weight and surface area carry it.
    if (VitalSignsCategory) {
        W.Key("category").BeginArray();
        Concept(W, "http://terminology.hl7.org/CodeSystem/observation-category", "vital-signs",
                "Vital Signs", "");
        W.EndArray();
    }
    W.Key("code");
    Concept(W, LoincSystem, Loinc, Display, Display);
    Subject(W, Options);
    W.Key("valueQuantity");
    Quantity(W, Value, Unit);
    if (!Method.empty()) {
        W.Key("method");
        TextConcept(W, Method);
    }
    W.EndObject();
    W.EndObject();
}

void VitalSigns(JsonWriter& W, const TPatientInput& Input,
                const std::optional<TBodySurface>& Surface, const TFhirOptions& Options) {
    // Age is always written, even when 0; height and weight are written only when above 0.
    VitalSign(W, Options, "30525-0", "Age", "", Input.Age, UnitYears, false);
    if (Input.Height > 0)
        VitalSign(W, Options, "8302-2", "Body height", "", Input.Height, UnitCm, true);
    if (Input.Weight > 0)
        VitalSign(W, Options, "29463-7", "Body weight", "", Input.Weight, UnitKg, true);
    // Both surface estimates share one LOINC code and are told apart by their method text.
    if (Surface) {
        VitalSign(W, Options, "8277-6", "Body surface area",
                  "Du Bois: 0.0071845 \u00d7 W^0.425 \u00d7 H^0.725 (W in kg, H in cm)",
                  Surface->DuBois, UnitM2, true);
        VitalSign(W, Options, "8277-6", "Body surface area",
                  "Haycock: 0.024265 \u00d7 W^0.5378 \u00d7 H^0.3967 (W in kg, H in cm)",
                  Surface->Haycock, UnitM2, true);
    }
}

// The reference range of a row: the normal limits, the dataset and its basis
// in words, the age range where the dataset is bounded by age.
void ReferenceRange(JsonWriter& W, const TResRec& Row, const TPatientInput& Input, TUnit Unit,
                    char Sep) {
    W.BeginObject();
    DatasetExtension(W, Row);
    // Low and high are written only when the row yields normal limits.
    if (const std::optional<TNormalLimits> l = RowLimits(Row)) {
        W.Key("low");
        Quantity(W, l->Lower, Unit);
        W.Key("high");
        Quantity(W, l->Upper, Unit);
    }
    W.Key("type");
    // The range is labelled as the normal range, with "M ± 2 SD" as its text.
    Concept(W, "http://terminology.hl7.org/CodeSystem/referencerange-meaning", "normal",
            "Normal Range", "M \u00b1 2 SD");
    // The sex where the dataset's norm differs by it.
    const std::optional<TEntryBasis> entry =
        Row.Entry >= 0 && static_cast<std::size_t>(Row.Entry) < CalcRecs.size()
            ? EntryBasis(CalcRecs[static_cast<std::size_t>(Row.Entry)])
            : std::nullopt;
    // appliesTo is written only when the row's entry is found in CalcRecs and its norm is split by
    // sex; any sex other than "M" is written as female.
    if (entry && entry->SexSplit) {
        W.Key("appliesTo").BeginArray();
        TextConcept(W, Input.Sex == "M" ? "male" : "female");
        W.EndArray();
    }
    const std::optional<TRowBasis> b = RowBasis(Row, Input);
    // The age range is written only for a basis bounded by age with at least one closed end; an
    // open end is left out.
    if (b && b->RangeVar == TBasisVar::Age && !(b->Range.LowerOpen() && b->Range.UpperOpen())) {
        W.Key("age").BeginObject();
        if (!b->Range.LowerOpen()) {
            W.Key("low");
            Quantity(W, b->Range.Lower, UnitYears);
        }
        if (!b->Range.UpperOpen()) {
            W.Key("high");
            Quantity(W, b->Range.Upper, UnitYears);
        }
        W.EndObject();
    }
    // The text reads "label, comment (dataset-id): basis", with the basis part left out when
    // BasisParagraph gives nothing.
    std::string text = RowLabel(Row);
    text += " (";
    text += RowDatasetId(Row);
    text += ")";
    if (const std::string basis = BasisParagraph(Row, Input, Sep); !basis.empty())
        text += ": " + basis;
    W.Key("text").String(text);
    W.EndObject();
}

void Component(JsonWriter& W, const TResRec& Row, const TComponentCode& Code, double Value,
               TUnit Unit, bool Interpretation) {
    W.BeginObject();
    DatasetExtension(W, Row);
    W.Key("code");
    Concept(W, FhirCodeSystem, Code.Code, Code.Display,
            std::string(Code.Display) + ", " + RowLabel(Row));
    W.Key("valueQuantity");
    Quantity(W, Value, Unit);
    // Only the Z-score component passes true; FhirInterpretation gives nothing without a computed
    // Z-score.
    if (Interpretation)
        if (const std::optional<std::string_view> i = FhirInterpretation(Row)) {
            static constexpr std::string_view Displays[] = {"High", "Low", "Normal"};
            // Any code other than H or L is displayed as Normal; FhirInterpretation's only other
            // code is N.
            const std::string_view display = *i == "H"   ? Displays[0]
                                             : *i == "L" ? Displays[1]
                                                         : Displays[2];
            W.Key("interpretation").BeginArray();
            Concept(W, InterpretationSystem, *i, display, "");
            W.EndArray();
        }
    W.EndObject();
}

// The components of a row: M and SD always, the Z-score (with the
// interpretation), percentile and percentage of norm where computed.
void Components(JsonWriter& W, const TResRec& Row, double Value, TUnit Unit) {
    // M and SD are written in the parameter's unit for every row, even when SD is 0.
    Component(W, Row, NormMeanCode, Row.M, Unit, false);
    Component(W, Row, NormSdCode, Row.SD, Unit, false);
    if (ZScoreComputed(Row))
        Component(W, Row, ZScoreCode, Row.ZScore, UnitOne, true);
    if (const std::optional<double> p = RowPercentile(Row))
        Component(W, Row, PercentileCode, *p, UnitPercent, false);
    // Whether the percentage is written depends on the measured value passed in, not on the row.
    if (PctOfNormComputed(Value))
        Component(W, Row, PctOfNormCode, Row.PctOfNorm, UnitPercent, false);
}

// The level a row's dataset measures at ("ascending aorta"); empty for a
// parameter without levels.
std::string_view RowLevelName(const TResRec& Row) {
    return LevelName(RowLevel(Row));
}

// The Observation of one measured parameter at one level, with the rows of
// that level; no rows: the reason, as the grid gives it, as a note.
void MeasurementObservation(JsonWriter& W, const TPatientInput& Input,
                            std::span<const TResRec* const> Rows, std::string_view Level,
                            const TFhirOptions& Options, char Sep) {
    // Precondition: Input.ParamIndex lies in 0..ParameterCount - 1, since Parameters is indexed
    // with it on the next line.
    const TUnit unit = ParameterUnit(Input.ParamIndex);
    const TParameter& par = Parameters[static_cast<std::size_t>(Input.ParamIndex)];
    W.BeginObject();
    W.Key("resource").BeginObject();
    W.Key("resourceType").String("Observation");
    W.Key("status").String("final");
    W.Key("code");
    Concept(W, FhirCodeSystem, par.Name, par.Text, par.Text);
    Subject(W, Options);
    // A measured value that gives a percentage is written as the value; otherwise the Observation
    // states why the data is absent.
    if (PctOfNormComputed(Input.Value)) {
        W.Key("valueQuantity");
        Quantity(W, Input.Value, unit);
    } else {
        W.Key("dataAbsentReason");
        Concept(W, "http://terminology.hl7.org/CodeSystem/data-absent-reason", "not-performed",
                "Not Performed", "no measured value given");
    }
    if (Rows.empty()) {
        W.Key("note").BeginArray();
        W.BeginObject();
        // Called with no fields and no level, the note either says that no dataset covers the
        // parameter in this preparation state or gives the general line.
        W.Key("text").String(EmptyGridLine(Input.ParamIndex, Input.Fixed, {}, Sep));
        W.EndObject();
        W.EndArray();
    }
    // The level name, when there is one, becomes the body site as text.
    if (!Level.empty()) {
        W.Key("bodySite");
        TextConcept(W, Level);
    }
    W.Key("method");
    TextConcept(W, PreparationText(Input.Fixed));
    Device(W);
    // The reference ranges and the components are written in the same row order: one range and
    // several components for each row.
    if (!Rows.empty()) {
        W.Key("referenceRange").BeginArray();
        for (const TResRec* r : Rows)
            ReferenceRange(W, *r, Input, unit, Sep);
        W.EndArray();
        W.Key("component").BeginArray();
        for (const TResRec* r : Rows)
            Components(W, *r, Input.Value, unit);
        W.EndArray();
    }
    W.EndObject();
    W.EndObject();
}

// One Observation per level, in the order the rows first show it; one without
// rows when there are none.
void MeasurementObservations(JsonWriter& W, const TPatientInput& Input,
                             std::span<const TResRec> Rows, const TFhirOptions& Options, char Sep) {
    // Levels are gathered without duplicates in the order first seen: rows at levels A, B, A give
    // two Observations, A and then B.
    std::vector<std::string_view> levels;
    for (const TResRec& r : Rows)
        if (std::find(levels.begin(), levels.end(), RowLevelName(r)) == levels.end())
            levels.push_back(RowLevelName(r));
    // No rows at all still give one Observation, which carries the empty-grid note.
    if (levels.empty()) {
        MeasurementObservation(W, Input, {}, {}, Options, Sep);
        return;
    }
    std::vector<const TResRec*> group;
    for (std::string_view level : levels) {
        // The pointer list is reused for each level; its pointers point into Rows, which stays
        // alive through the loop.
        group.clear();
        for (const TResRec& r : Rows)
            if (RowLevelName(r) == level)
                group.push_back(&r);
        MeasurementObservation(W, Input, group, level, Options, Sep);
    }
}

// A measurement's input and its rows; Input is a non-owning pointer that must stay valid while the
// Bundle is written.
struct TMeasurement {
    const TPatientInput* Input;
    std::span<const TResRec> Rows;
};

// The Bundle, without a line break.
void AppendBundle(std::string& Out, std::string_view Id, std::optional<std::string_view> Identifier,
                  const TPatientInput& Patient, const std::optional<TBodySurface>& Surface,
                  std::span<const TMeasurement> Measurements, const TFhirOptions& Options,
                  char Sep) {
    // The writer appends to Out, so batch lines build up in one string.
    JsonWriter w(Out);
    w.BeginObject();
    w.Key("resourceType").String("Bundle");
    if (!Id.empty())
        w.Key("id").String(Id);
    w.Key("meta").BeginObject();
    // meta.source names the program and its version under FhirBase.
    w.Key("source").String(std::string(FhirBase) + "/program/" + std::string(ProgramName) + "/" +
                           std::string(ProgramVersion()));
    w.EndObject();
    // An identifier is written only when it is given and not empty.
    if (Identifier && !Identifier->empty()) {
        w.Key("identifier").BeginObject();
        w.Key("value").String(*Identifier);
        w.EndObject();
    }
    w.Key("type").String("collection");
    w.Key("entry").BeginArray();
    // The vital signs come from Patient, not from the measurements, so all of a case's parameters
    // share one set.
    VitalSigns(w, Patient, Surface, Options);
    for (const TMeasurement& m : Measurements)
        MeasurementObservations(w, *m.Input, m.Rows, Options, Sep);
    w.EndArray();
    w.EndObject();
}

std::string LineId(std::int64_t Line) {
    return "line-" + std::to_string(Line);
}

} // namespace

bool FhirIdValid(std::string_view Text) {
    // An id must have 1 to 64 characters, each an ASCII letter, digit, hyphen or dot; "a.b-7"
    // passes and "a_b" does not.
    if (Text.empty() || Text.size() > 64)
        return false;
    return std::all_of(Text.begin(), Text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '.';
    });
}

std::optional<std::string_view> FhirInterpretation(const TResRec& Row) {
    // No Z-score gives no interpretation; within the limits gives N, and otherwise the sign of the
    // Z-score picks H or L.
    if (!ZScoreComputed(Row))
        return std::nullopt;
    if (!ZScoreOutsideLimits(Row))
        return "N";
    return Row.ZScore > 0 ? "H" : "L";
}

std::string FormatEvaluationFhir(const TEvaluation& E, const TFhirOptions& Options, char Sep) {
    std::string out;
    // A single measurement whose input is also the patient; the Bundle gets no id and no
    // identifier.
    const TMeasurement m[] = {{&E.Input, E.Rows}};
    AppendBundle(out, {}, std::nullopt, E.Input, E.Surface, m, Options, Sep);
    out += '\n';
    return out;
}

std::string FormatCaseFhir(const TCaseEvaluation& E, const TFhirOptions& Options, char Sep) {
    std::vector<TMeasurement> m;
    // One measurement per case parameter, all in one Bundle with the case's patient and body
    // surface.
    for (const TCaseParameter& p : E.Parameters)
        m.push_back({&p.Evaluation.Input, p.Evaluation.Rows});
    std::string out;
    AppendBundle(out, {}, std::nullopt, E.Patient, E.Surface, m, Options, Sep);
    out += '\n';
    return out;
}

void AppendFhirBatchBundle(std::string& Out, std::int64_t Line, std::optional<std::string_view> Id,
                           const TPatientInput& Input, const std::optional<TBodySurface>& Surface,
                           std::span<const TResRec> Rows, char Sep) {
    const TMeasurement m[] = {{&Input, Rows}};
    // A batch Bundle gets the line id and the case's id as its identifier, but default options, so
    // it names no subject.
    AppendBundle(Out, LineId(Line), Id, Input, Surface, m, {}, Sep);
    Out += '\n';
}

void AppendFhirBatchOutcome(std::string& Out, std::int64_t Line, std::optional<std::string_view> Id,
                            std::string_view Reason) {
    std::string where = "line " + std::to_string(Line);
    if (Id && !Id->empty()) {
        where += ", id ";
        AppendJsonString(where, *Id);
    }
    JsonWriter w(Out);
    w.BeginObject();
    w.Key("resourceType").String("OperationOutcome");
    // The OperationOutcome uses the same "line-N" id that a Bundle for that line would get.
    w.Key("id").String(LineId(Line));
    w.Key("issue").BeginArray();
    w.BeginObject();
    w.Key("severity").String("error");
    w.Key("code").String("invalid");
    w.Key("details").BeginObject();
    w.Key("text").String(Reason);
    w.EndObject();
    // The diagnostics repeat Reason, prefixed with where the failure happened.
    w.Key("diagnostics").String(where + ": " + std::string(Reason));
    w.EndObject();
    w.EndArray();
    w.EndObject();
    Out += '\n';
}

} // namespace normvals
