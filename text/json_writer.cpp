/*
 * Writes JSON into a string the caller owns and must keep alive. JsonWriter chains calls that each
 * append one token, using AppendJsonString for keys and strings and AppendRoundTrip for numbers.
 * One flag, needComma_, places the commas: each key and value first calls Separate, which writes a
 * comma when the flag is set and then sets it. Opening brackets and Key clear the flag so the next
 * item follows directly, and closing brackets set it. The call order alone makes the structure;
 * nesting and the alternation of keys and values are not checked.
 */
#include "text/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "text/decimal_text.h"

namespace normvals {

void AppendJsonString(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // Runs that need no escape go in whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Bytes 0x80 and up pass as they are, so UTF-8 text stays unescaped.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out.append(s.data() + run, s.size() - run);
    out += '"';
}

void AppendRoundTrip(std::string& out, double d) {
    char buf[32];
    std::uint64_t n;
    int places;
    // Values FewPlacesDecimal accepts are written by WriteDecimal; the rest go to std::to_chars,
    // whose shortest form reads back as d.
    if (FewPlacesDecimal(d, n, places)) {
        out.append(buf, WriteDecimal(buf, d < 0, n, places));
        return;
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr);
}

void JsonWriter::Separate() {
    if (needComma_)
        out_ += ',';
    needComma_ = true;
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    out_ += '{';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    out_ += '[';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view k) {
    Separate();
    AppendJsonString(out_, k);
    out_ += ':';
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view s) {
    Separate();
    AppendJsonString(out_, s);
    return *this;
}

JsonWriter& JsonWriter::Number(double d) {
    // JSON has no literal for NaN or infinity.
    if (!std::isfinite(d))
        return Null();
    Separate();
    AppendRoundTrip(out_, d);
    return *this;
}

JsonWriter& JsonWriter::Integer(long long i) {
    Separate();
    // Room for the longest long long, 20 characters with its sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    out_.append(buf, r.ptr);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool b) {
    Separate();
    out_ += b ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    out_ += "null";
    return *this;
}

} // namespace normvals
