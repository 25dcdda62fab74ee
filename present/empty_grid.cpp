/*
 * Builds the lines the grid shows when it has no rows, or has rows without results. EmptyGridLine
 * checks the causes in a fixed order and returns the first that holds: no dataset in CalcRecs, a
 * field that is not a number, a real number too small to be told from 0, a blank real field, and
 * then a general line. NoRowsLine and RowsNoteLine add the plausibility warnings through
 * AppendWarnings. RowsNoteLine also appends what MissingResultLine reports for the measured value.
 */
#include "present/empty_grid.h"

#include <algorithm>
#include <cctype>

#include "core/text.h"
#include "norms/catalogue.h"
#include "norms/levels.h"
#include "present/fields.h"

namespace normvals {

std::string EmptyGridLine(std::int32_t ParamIndex, bool Fixed, std::span<const TNumberField> Fields,
                          char DecimalSeparator, TLevel Level) {
    // A dataset counts when its parameter and preparation state match; with Level None every level
    // of the parameter counts.
    const bool hasDataset = std::any_of(CalcRecs.begin(), CalcRecs.end(), [&](const TCalcRec& r) {
        return r.ParamIndex == ParamIndex && r.Fixed == Fixed &&
               (Level == TLevel::None || r.Level == Level);
    });
    if (!hasDataset)
        return std::string("No normative dataset covers this ") +
               (Level == TLevel::None ? std::string("parameter")
                                      : "level (" + std::string(LevelName(Level)) + ")") +
               " in " + (Fixed ? "a " : "a heart that is not a ") +
               std::string(FixedPreparationText) + ".";
    // Fields are checked in their given order, so the first unreadable one is named; whole fields
    // are parsed without the decimal separator.
    for (const TNumberField& f : Fields) {
        // Read as the pass reads it: blank is 0, anything else must parse.
        if (TrimText(f.Text).empty())
            continue;
        const bool number = f.Whole ? TryParseInt(f.Text).has_value()
                                    : TryParseReal(f.Text, DecimalSeparator).has_value();
        if (!number) {
            std::string line(f.Name);
            line += " holds no number: ";
            line += QuotedForMessage(f.Text);
            line += '.';
            return line;
        }
    }
    // A number below the smallest double reads as 0: the field is said to be
    // too small, as the command line refuses it, not left to "no dataset".
    for (const TNumberField& f : Fields)
        if (!f.Whole &&
            ReadRealStrictly(f.Text, DecimalSeparator).Problem == TFieldProblem::TooSmall)
            return std::string(f.Name) +
                   " is too small to be told from 0: " + QuotedForMessage(f.Text) + ".";
    // A blank age field reads as 0 (a newborn); a blank size field leaves
    // every dataset that needs it without a row.
    for (const TNumberField& f : Fields)
        if (!f.Whole && TrimText(f.Text).empty())
            return std::string(f.Name) + " is empty.";
    // Reached only when every field reads as a number and no earlier cause applies.
    return "No normative dataset applies to this age and body size.";
}

std::string MissingResultLine(const TNumberField& Value, char DecimalSeparator) {
    if (TrimText(Value.Text).empty())
        return {};
    const std::optional<double> v = TryParseReal(Value.Text, DecimalSeparator);
    std::string line = "No Z-score and no % of norm: ";
    line += Value.Name;
    if (!v) {
        line += " holds no number: ";
        line += QuotedForMessage(Value.Text);
    } else if (*v < 0) {
        line += " is negative: ";
        line += QuotedForMessage(Value.Text);
    } else if (*v == 0 &&
               ReadRealStrictly(Value.Text, DecimalSeparator).Problem == TFieldProblem::TooSmall) {
        // The lenient parse gave 0 while the strict read reports TooSmall, so the value is
        // explained as too small to read rather than as a plain 0.
        line += " is too small to be told from 0: ";
        line += QuotedForMessage(Value.Text);
    } else if (*v == 0) {
        line += " is 0";
    } else {
        // A number above 0 gives no reason for missing results, so the line is empty.
        return {};
    }
    line += '.';
    return line;
}

namespace {

// Appends the plausibility warnings to Line, each a sentence.
void AppendWarnings(std::string& Line, const TPatientInput& Input, bool AgeGiven,
                    char DecimalSeparator) {
    for (std::string& w : PlausibilityWarnings(Input, AgeGiven, DecimalSeparator)) {
        if (w.empty())
            continue;
        // Each warning is separated from earlier text by two spaces.
        if (!Line.empty())
            Line += "  ";
        // The first letter is raised to a capital; the cast through unsigned char keeps toupper
        // within its defined input range.
        w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        Line += w;
        Line += '.';
    }
}

} // namespace

std::string NoRowsLine(std::string EmptyLine, const TPatientInput& Input, char DecimalSeparator) {
    // AgeGiven is passed as true, whatever the age fields hold.
    AppendWarnings(EmptyLine, Input, true, DecimalSeparator);
    return EmptyLine;
}

std::string RowsNoteLine(const TPatientInput& Input, bool AgeGiven, std::string_view ValueName,
                         std::string_view ValueText, char DecimalSeparator) {
    std::string line;
    AppendWarnings(line, Input, AgeGiven, DecimalSeparator);
    // Whole is false, so the measured value is read as a real number with DecimalSeparator.
    const std::string missing = MissingResultLine({ValueName, ValueText, false}, DecimalSeparator);
    if (!missing.empty()) {
        if (!line.empty())
            line += "  ";
        line += missing;
    }
    return line;
}

} // namespace normvals
