// Shared types of the normative catalogue and its results.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace normvals {

// Kind of a norm: selects the row colour only.
enum TNormKind : std::uint8_t {
    nkEquation = 1,     // regression equation: "Equation calculation"
    nkMorphometric = 2, // tabulated morphometric data: "Morphometric data"
};

// The calculator contract. Every calculator first sets M and SD to 0; it reports
// "no value" by leaving M <= 0 and never fails. Sex is "M" for male, any other
// text is female. Age in years, Height in cm, Weight in kg.
using TNormCalcFunc = void (*)(std::string_view Sex, double& M, double& SD, double Age,
                               double Height, double Weight);

// The rule an entry's calculator follows (index variable, table, equation or
// constant, limits); defined by the normative modules.
struct TNormRule;

// The level of a vessel at which a diameter is measured; None for the
// parameters that have no levels. Names and slugs: norms/levels.h.
enum class TLevel : std::uint8_t {
    None,
    AscendingAorta,
    AortaDistalCarotid,
    AortaDistalSubclavian,
    Aorta60mmSubclavian,
    AortaDiaphragm,
    PulmonaryTrunk,
    RightPulmonaryArtery,
    LeftPulmonaryArtery,
};

// One catalogue entry. Calc and Rule come from one definition: Calc applies Rule.
struct TCalcRec {
    std::int32_t ParamIndex;
    std::string_view DbName;
    std::string_view Comment;
    bool Fixed;
    std::uint8_t Kind;
    TNormCalcFunc Calc;
    const TNormRule* Rule = nullptr;
    // Stable dataset identifier: parameter/source[-level][-fixed]
    // ("aortic-valve/capps-2000"); never changes once published.
    std::string_view Id = {};
    TLevel Level = TLevel::None;
};

// What one evaluation pass reads from the input fields.
struct TPatientInput {
    double Age = 0;
    std::string Sex = "M";
    double Height = 0;
    double Weight = 0;
    double Value = 0;
    std::int32_t ParamIndex = 0;
    bool Fixed = false;
};

// One result row. The texts point into the constant catalogue.
struct TResRec {
    std::string_view DbName;
    std::string_view Comment;
    double M = 0;
    double SD = 0;
    double ZScore = 0;
    double PctOfNorm = 0;
    std::uint8_t Kind = 0;
    std::int32_t Entry = -1; // index of the entry in the catalogue the pass walked
    // The Z-score was computed (a measured value > 0 and SD > 0). A computed
    // Z-score may be exactly 0; ZScore is 0 too when it was not computed.
    bool HasZScore = false;
    double Value = 0; // the measured value the row was evaluated with
};

inline constexpr int ResRecCapacity = 101;
using TResRecs = std::array<TResRec, ResRecCapacity>;

} // namespace normvals
