// The nine measured parameters, in the order of the parameter list.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace normvals {

struct TParameter {
    std::string_view Text; // item of the parameter list in the window
    std::string_view Name; // short name for the command line and batch files
};

inline constexpr int ParameterCount = 9;

inline constexpr std::array<TParameter, ParameterCount> Parameters = {{
    {"Aortic valve diameter (mm)", "aortic-valve"},
    {"Pulmonary valve diameter (mm)", "pulmonary-valve"},
    {"Mitral valve diameter (mm)", "mitral-valve"},
    {"Tricuspid valve diameter (mm)", "tricuspid-valve"},
    {"Heart mass (g)", "heart-mass"},
    {"Left ventricular wall thickness (mm)", "lv-wall"},
    {"Right ventricular wall thickness (mm)", "rv-wall"},
    {"Diameter of the aorta at different levels (mm)", "aorta"},
    {"Pulmonary artery diameter (mm)", "pulmonary-artery"},
}};

// Index 0..8 for a decimal index or a short name (exact, lower case); nullopt otherwise.
std::optional<int> ParameterFromText(std::string_view s);

} // namespace normvals
