/*
 * Builds JSON by appending to one string, with a single flag, set after a value and cleared after
 * an opening bracket or key, deciding where commas go.
 */
#include "tools/report_json.h"

#include <charconv>
#include <cmath>

// In [1,2] the bracket clears the flag, so 1 gets no comma but sets it for 2.
void JsonWriter::Separate() {
    if (needComma_) text_ += ',';
    needComma_ = true;
}

void JsonWriter::BeginObject() {
    Separate();
    text_ += '{';
    needComma_ = false;
}

void JsonWriter::EndObject() {
    text_ += '}';
    needComma_ = true;
}

void JsonWriter::BeginArray() {
    Separate();
    text_ += '[';
    needComma_ = false;
}

void JsonWriter::EndArray() {
    text_ += ']';
    needComma_ = true;
}

void JsonWriter::Key(const char* name) {
    Separate();
    text_ += '"';
    text_ += name;
    text_ += "\":";
    needComma_ = false;
}

void JsonWriter::Number(double value) {
    Separate();
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) {
        text_ += "null";
        return;
    }
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest round trip
    // to_chars writes no terminating null, so result.ptr marks the end.
    text_.append(buffer, result.ptr);
}

void JsonWriter::Integer(long long value) {
    Separate();
    text_ += std::to_string(value);
}

void JsonWriter::String(const char* value) {
    Separate();
    text_ += '"';
    for (const char* c = value; *c; ++c) {
        if (*c == '"' || *c == '\\') text_ += '\\';
        text_ += *c;
    }
    text_ += '"';
}
