// The nine measured parameters, in the order of the parameter list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/text.h"

namespace normvals {

// A measured parameter; its value is its index in the parameter list and the
// ParamIndex of its catalogue entries.
enum class TParam : std::int32_t {
    AorticValve,
    PulmonaryValve,
    MitralValve,
    TricuspidValve,
    HeartMass,
    LvWall,
    RvWall,
    Aorta,
    PulmonaryArtery,
};

constexpr std::int32_t ParamIndexOf(TParam P) {
    return static_cast<std::int32_t>(P);
}

struct TParameter {
    TParam Id;
    std::string_view Text; // item of the parameter list in the window
    std::string_view Name; // short name for the command line and batch files
};

inline constexpr auto Parameters = std::to_array<TParameter>({
    {TParam::AorticValve, "Aortic valve diameter (mm)", "aortic-valve"},
    {TParam::PulmonaryValve, "Pulmonary valve diameter (mm)", "pulmonary-valve"},
    {TParam::MitralValve, "Mitral valve diameter (mm)", "mitral-valve"},
    {TParam::TricuspidValve, "Tricuspid valve diameter (mm)", "tricuspid-valve"},
    {TParam::HeartMass, "Heart mass (g)", "heart-mass"},
    {TParam::LvWall, "Left ventricular wall thickness (mm)", "lv-wall"},
    {TParam::RvWall, "Right ventricular wall thickness (mm)", "rv-wall"},
    {TParam::Aorta, "Diameter of the aorta at different levels (mm)", "aorta"},
    {TParam::PulmonaryArtery, "Pulmonary artery diameter (mm)", "pulmonary-artery"},
});

inline constexpr int ParameterCount = static_cast<int>(Parameters.size());

// How texts name the parameters by their index: "index 0 to 8".
inline constexpr std::string_view ParameterIndexRangeHead = "index 0 to ";
inline constexpr std::string_view ParameterIndexRange =
    JoinedText<ParameterIndexRangeHead, TDecimalText<ParameterCount - 1>::Text>;

// Each parameter stands at the index its enum value gives.
static_assert([] {
    for (std::size_t i = 0; i < Parameters.size(); ++i)
        if (ParamIndexOf(Parameters[i].Id) != static_cast<std::int32_t>(i))
            return false;
    return true;
}());

constexpr const TParameter& ParameterOf(TParam P) {
    return Parameters[static_cast<std::size_t>(P)];
}

// The unit of the measured value, M and SD: the last parenthesised word of the
// list text ("mm", "g").
constexpr std::string_view UnitOf(const TParameter& P) {
    const std::size_t open = P.Text.rfind('(');
    const std::size_t close = P.Text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return {};
    return P.Text.substr(open + 1, close - open - 1);
}
static_assert(UnitOf(Parameters[0]) == "mm" && UnitOf(Parameters[4]) == "g");

// The index (see ParameterIndexRange) for a decimal index or a short name
// (exact, lower case); nullopt otherwise.
std::optional<int> ParameterFromText(std::string_view s);

} // namespace normvals
