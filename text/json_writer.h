// A small JSON writer that keeps keys in the order they are written and writes
// numbers with round-trip precision.
#pragma once

#include <string>
#include <string_view>

namespace normvals {

class JsonWriter {
public:
    explicit JsonWriter(std::string& Out) : out_(Out) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view k);
    JsonWriter& String(std::string_view s);
    JsonWriter& Number(double d); // NaN and infinities as null
    JsonWriter& Integer(long long i);
    JsonWriter& Bool(bool b);
    JsonWriter& Null();

private:
    void Separate();
    std::string& out_;
    bool needComma_ = false;
};

// Appends s as a JSON string literal (quotes included).
void AppendJsonString(std::string& out, std::string_view s);
// Appends the shortest decimal form that parses back to d.
void AppendRoundTrip(std::string& out, double d);

} // namespace normvals
