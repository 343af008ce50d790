// Walks the text as UTF-8: a well-formed sequence of a printable character is
// copied, everything else becomes an escape made of printable ASCII. Besides
// the C0 and C1 controls, the line and paragraph separators and the
// bidirectional overrides are escaped too: they break a line or reorder what
// a reader sees as well as a newline does.
#include "files/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at text[at] and its code
// point, or 0 when the bytes there are not one (a stray continuation byte, an
// overlong form, a surrogate, a truncated sequence, beyond U+10FFFF).
int DecodeUtf8(std::string_view text, std::size_t at, char32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

bool IsUnsafe(char32_t point) {
    return point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F) || point == 0x2028 ||
           point == 0x2029 || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

void AppendByte(std::string& out, unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(byte));
    out += escape;
}

void AppendEscape(std::string& out, char32_t point) {
    switch (point) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    if (point < 0x80) {
        AppendByte(out, static_cast<unsigned char>(point));
        return;
    }
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u{%04X}", static_cast<unsigned>(point));
    out += escape;
}

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t point = 0;
        const int length = DecodeUtf8(text, at, point);
        if (length == 0) {
            AppendByte(out, static_cast<unsigned char>(text[at]));  // not UTF-8: the byte itself
            ++at;
            continue;
        }
        if (IsUnsafe(point)) {
            AppendEscape(out, point);
        } else {
            out.append(text, at, static_cast<std::size_t>(length));
        }
        at += static_cast<std::size_t>(length);
    }
    return out;
}
