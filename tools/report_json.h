// A small JSON writer for the report: objects, arrays, and doubles printed in
// their shortest form that reads back to the same double (NaN and infinities,
// which JSON cannot hold, as null).
#pragma once

#include <string>

class JsonWriter {
  public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(const char* name);
    void Number(double value);
    void Integer(long long value);
    void String(const char* value);
    void NumberField(const char* name, double value) {
        Key(name);
        Number(value);
    }
    void IntegerField(const char* name, long long value) {
        Key(name);
        Integer(value);
    }

    const std::string& Text() const { return text_; }

  private:
    void Separate();

    std::string text_;
    bool needComma_ = false;
};
