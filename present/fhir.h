// HL7 FHIR R4 output: an evaluation or a whole-heart case as a Bundle of type
// "collection" with the patient's vital signs and one Observation per measured
// parameter (and level), and the batch's lines as one resource each
// (a Bundle per case, an OperationOutcome per failed case). Standard library
// only; written through the JSON writer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/types.h"
#include "present/case.h"
#include "present/rows.h"

namespace normvals {

// The program's own FHIR names, under one base URL.
inline constexpr std::string_view FhirBase = "https://normvals.github.io/fhir";
// Codes of the measured parameters (their short names: "aortic-valve") and of
// the numbers per dataset ("norm-mean", "norm-sd", "z-score", "percentile",
// "percent-of-norm").
inline constexpr std::string_view FhirCodeSystem =
    "https://normvals.github.io/fhir/CodeSystem/normvals";
// The datasets, by their stable identifiers ("aortic-valve/capps-2000").
inline constexpr std::string_view FhirDatasetSystem =
    "https://normvals.github.io/fhir/CodeSystem/dataset";
// The extension on a referenceRange and a component that names its dataset
// (valueCoding in FhirDatasetSystem).
inline constexpr std::string_view FhirDatasetExtension =
    "https://normvals.github.io/fhir/StructureDefinition/dataset";

inline constexpr std::string_view LoincSystem = "http://loinc.org";
inline constexpr std::string_view UcumSystem = "http://unitsofmeasure.org";
inline constexpr std::string_view InterpretationSystem =
    "http://terminology.hl7.org/CodeSystem/v3-ObservationInterpretation";

struct TFhirOptions {
    // The Patient's logical id in the receiving system (FhirIdValid); empty:
    // the resources name no subject.
    std::string Subject;
};

// --subject ID of eval and case.
inline constexpr TOptionDef FhirSubjectOption = {
    "subject", "ID",
    "With --format fhir: the patient's id in the receiving system (1 to 64 letters, digits, "
    "\"-\" and \".\"); the Observations then refer to Patient/ID. Without it they name no "
    "patient"};

// Whether Text is a FHIR id: 1 to 64 letters, digits, "-" and ".".
bool FhirIdValid(std::string_view Text);

// The interpretation code of a row by the finding rule (ZScoreOutsideLimits):
// "H" above the limits, "L" below, "N" within; nullopt without a Z-score.
std::optional<std::string_view> FhirInterpretation(const TResRec& Row);

// One JSON text with a line break.
std::string FormatEvaluationFhir(const TEvaluation& E, const TFhirOptions& Options,
                                 char DecimalSeparator);
std::string FormatCaseFhir(const TCaseEvaluation& E, const TFhirOptions& Options,
                           char DecimalSeparator);

// The batch's fhir-ndjson lines, each with its line break. A case that was
// evaluated (with or without rows): the Bundle eval gives for it, with the id
// "line-N" (N the input line) and the case's id, when given, as its identifier.
void AppendFhirBatchBundle(std::string& Out, std::int64_t Line, std::optional<std::string_view> Id,
                           const TPatientInput& Input, const std::optional<TBodySurface>& Surface,
                           std::span<const TResRec> Rows, char DecimalSeparator);
// A failed case: an OperationOutcome with the id "line-N", one issue of
// severity error whose details give Reason and whose diagnostics name the line
// (and the case's id) as the message on standard error does.
void AppendFhirBatchOutcome(std::string& Out, std::int64_t Line, std::optional<std::string_view> Id,
                            std::string_view Reason);

} // namespace normvals
