// libFuzzer target for the design reader: any bytes either read as a design
// or give one printable line naming what is wrong; a design that reads is
// written out and must read back to the same name, notes and bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "design/design_file.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "design reader fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

bool IsOnePrintableLine(const std::string& message) {
    for (char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return !message.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    DesignFile file;
    std::string error;
    if (!ParseDesignText(text, "fuzz.toml", file, error)) {
        if (!IsOnePrintableLine(error)) Fault("a message that is not one printable line", error);
        return 0;
    }
    const std::string written = FormatDesignText(file);
    DesignFile back;
    if (!ParseDesignText(written, "written.toml", back, error))
        Fault("a design it wrote does not read back", error + "\n" + written);
    if (!SameDesign(file.design, back.design) || back.name != file.name || back.notes != file.notes)
        Fault("a design it wrote reads back different", written);
    return 0;
}
