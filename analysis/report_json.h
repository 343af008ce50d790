// A small JSON writer for the report: objects, arrays, and doubles printed in
// their shortest form that reads back to the same double (NaN and infinities,
// which JSON cannot hold, as null). The text is laid out for line-by-line
// review: each member of the outermost object and of the objects in it, and
// each object or array that is an element of an array, starts a line of its own.
#pragma once

#include <string>
#include <vector>

class JsonWriter {
  public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(const char* name);
    void Number(double value);
    void Integer(long long value);
    void String(const std::string& value);  // UTF-8, escaped as JSON needs
    void Bool(bool value);
    void Null();
    void NumberField(const char* name, double value) {
        Key(name);
        Number(value);
    }
    void IntegerField(const char* name, long long value) {
        Key(name);
        Integer(value);
    }
    void StringField(const char* name, const std::string& value) {
        Key(name);
        String(value);
    }

    const std::string& Text() const { return text_; }

  private:
    void Separate();
    void Open(char bracket);
    void Close(char bracket);
    void NewLine();

    std::string text_;
    bool needComma_ = false;
    std::vector<char> open_;  // the brackets of the containers being written
};
