/*
 * Builds JSON text by appending to one string. Each value, key and opening bracket first calls
 * Separate, which writes a comma if something precedes it in the same container, and the stack of
 * open brackets decides line breaks and indentation. Nothing checks the nesting: the caller must
 * pair every Begin with its End and put a Key before each value in an object.
 */
#include "analysis/report_json.h"

#include <charconv>
#include <cmath>

void JsonWriter::Separate() {
    if (needComma_) text_ += ',';
    needComma_ = true;
}

void JsonWriter::NewLine() {
    text_ += '\n';
    text_.append(2 * open_.size(), ' ');
}

// A container that is an element of an array starts its own line.
void JsonWriter::Open(char bracket) {
    Separate();
    if (!open_.empty() && open_.back() == '[') NewLine();
    text_ += bracket;
    open_.push_back(bracket);
    needComma_ = false;
}

// The outermost object closes on a line of its own, after its last member.
void JsonWriter::Close(char bracket) {
    // The bracket is popped first, so that an empty stack means the outermost container is
    // closing.
    open_.pop_back();
    if (open_.empty()) text_ += '\n';
    text_ += bracket;
    needComma_ = true;
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(const char* name) {
    Separate();
    if (open_.size() <= 2) NewLine();
    text_ += '"';
    // The name is copied unescaped, so it must hold no quotes, backslashes or control characters.
    text_ += name;
    text_ += "\":";
    // The value after the colon must not get a comma; its own Separate sets the flag again for the
    // next member.
    needComma_ = false;
}

void JsonWriter::Number(double value) {
    Separate();
    if (!std::isfinite(value)) {
        text_ += "null";
        return;
    }
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest round trip
    text_.append(buffer, result.ptr);
}

void JsonWriter::Integer(long long value) {
    Separate();
    text_ += std::to_string(value);
}

void JsonWriter::String(const std::string& value) {
    Separate();
    text_ += '"';
    for (const char c : value) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the test
        // below 0x20 and be escaped as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (u < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            text_ += "\\u00";
            text_ += kHex[u >> 4];
            text_ += kHex[u & 15];
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

void JsonWriter::Bool(bool value) {
    Separate();
    text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    Separate();
    text_ += "null";
}
