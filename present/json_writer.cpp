/*
 * Builds JSON text by appending to out_, with one flag, needComma_, in place of a stack. Every
 * value, key or opening bracket first calls Separate, which writes a comma only when a sibling
 * came before. Openings and keys then clear the flag so that the first member or the value follows
 * without a comma, and closings set it again. Nesting is not checked, so Begin/End pairing and
 * keys before object values are up to the caller.
 */
#include "present/json_writer.h"

#include <charconv>
#include <cmath>

namespace normvals {

void AppendJsonString(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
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
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void AppendRoundTrip(std::string& out, double d) {
    char buf[32];
    // The shortest form that reads back as the same double.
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
    // No Separate here: a closing bracket is never preceded by a comma, and setting the flag makes
    // the next sibling get one.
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
    // Cleared so that the value after the colon does not get a comma.
    needComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view s) {
    Separate();
    AppendJsonString(out_, s);
    return *this;
}

JsonWriter& JsonWriter::Number(double d) {
    // JSON has no literal for NaN or infinity, so these are written as null.
    if (!std::isfinite(d))
        return Null();
    Separate();
    AppendRoundTrip(out_, d);
    return *this;
}

JsonWriter& JsonWriter::Integer(long long i) {
    Separate();
    out_ += std::to_string(i);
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
