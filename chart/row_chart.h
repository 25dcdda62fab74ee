// The chart of a result row: the norm of its catalogue entry across the range
// of its variable, for the patient's sex, with the patient's measured value at
// their value of the variable and the table interval that served.
#pragma once

#include <optional>
#include <string>

#include "chart/chart.h"
#include "core/types.h"

namespace normvals {

// The size of a chart the command line writes, in pixels.
inline constexpr double RowChartWidth = 640;
inline constexpr double RowChartHeight = 400;

// The chart of a catalogue entry's norm for the patient (Input.Sex; the point
// at the patient's value of the variable when Input.Value > 0 and that value
// exists). Tables are drawn as steps, equations as curves, constants flat. An
// open end of the range, or a table's last key far beyond any body (a surface
// area of 100 m²), is drawn up to a usual span of the variable (age 0 to 100
// years, height 40 to 180 cm, body mass 0 to 120 kg, surface area 0.1 to 2.8
// m²), widened to the patient's value where the norm holds there. Numbers in
// the texts with DecimalSeparator. nullopt for an entry without a rule.
std::optional<TChartInput> EntryChart(const TCalcRec& Entry, const TPatientInput& Input,
                                      char DecimalSeparator);

// The chart of a result row of a pass over the catalogue for Input; nullopt
// when its entry index is not one of the catalogue's.
std::optional<TChartInput> RowChart(const TResRec& Row, const TPatientInput& Input,
                                    char DecimalSeparator);

// The chart laid out at Width x Height and rendered as an SVG document.
std::string ChartSvg(const TChartInput& Chart, char DecimalSeparator, double Width = RowChartWidth,
                     double Height = RowChartHeight);

// RowChart as SVG; empty when there is no chart.
std::string RowChartSvg(const TResRec& Row, const TPatientInput& Input, char DecimalSeparator,
                        double Width = RowChartWidth, double Height = RowChartHeight);

} // namespace normvals
