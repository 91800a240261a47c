/*
 * Checks UTF-8 sequences by their lead byte and second-byte range and encodes code points as
 * UTF-8; printableText joins the two, walking text sequence by sequence, escaping control
 * characters as \xNN and re-encoding stray bytes as Latin-1 code points.
 */
#include "core/utf8.h"

namespace core {

std::size_t utf8Length(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(at);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    // The lead byte narrows the second byte's range, which turns away over-long forms and
    // surrogates that a plain continuation check would let through.
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0; // over-long below
        if (c == 0xED) high = 0x9F; // U+D800..U+DFFF
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F; // up to U+10FFFF
    } else {
        return 0;
    }
    // A sequence running past the end is invalid, so no byte beyond s is read.
    if (at + n > s.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
    return n;
}

void appendUtf8(std::string& out, char32_t code) {
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string printableText(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8Length(text, at);
        char32_t code = static_cast<unsigned char>(text[at]);
        // Only two-byte sequences are decoded, enough to find the C1 range; a longer sequence
        // keeps its lead byte as code, is never a control and is copied whole.
        if (n == 2) code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(text[at + 1]) & 0x3F);
        // C0 and DEL, and C1 (U+0080..U+009F), which terminals take as commands too.
        const bool control = (code < 0x20 && code != '\n' && code != '\t') || code == 0x7F ||
                             (code >= 0x80 && code <= 0x9F && n <= 2);
        if (control) {
            out += "\\x";
            out += hex[code >> 4];
            out += hex[code & 0xF];
        } else if (n >= 2) {
            out.append(text.substr(at, n));
        } else {
            appendUtf8(out, code); // ASCII, or a stray byte read as Latin-1
        }
        // A stray byte moves on by one and, unless it is a control, becomes its Latin-1 code
        // point: 0xE9 alone is written as C3 A9, while a stray 0x85 becomes "\x85".
        at += n == 0 ? 1 : n;
    }
    return out;
}

} // namespace core
