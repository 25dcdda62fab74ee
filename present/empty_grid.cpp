#include "present/empty_grid.h"

#include <algorithm>

#include "core/text.h"
#include "norms/catalogue.h"
#include "present/fields.h"

namespace normvals {

std::string EmptyGridLine(std::int32_t ParamIndex, bool Fixed, std::span<const TNumberField> Fields,
                          char DecimalSeparator) {
    const bool hasDataset = std::any_of(CalcRecs.begin(), CalcRecs.end(), [&](const TCalcRec& r) {
        return r.ParamIndex == ParamIndex && r.Fixed == Fixed;
    });
    if (!hasDataset)
        return Fixed ? "No normative dataset covers this parameter in a fixed preparation."
                     : "No normative dataset covers this parameter in a heart that is not a "
                       "fixed preparation.";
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
    } else if (*v == 0) {
        line += " is 0";
    } else {
        return {};
    }
    line += '.';
    return line;
}

} // namespace normvals
