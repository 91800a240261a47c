/*
 * Writes JSON documents in the tool's own layout and reads them back without losing the bytes of
 * 8-bit text. On writing, decimal() wraps preformatted digits in a binary value that put() emits
 * as they are. putText escapes each byte of non-UTF-8 text as the character of that number. On
 * reading, prepare() moves those escapes into a private range and caps nesting at 64, nlohmann
 * parses the result, and withBytesBack turns the private characters back into bytes. memberOf,
 * numberOf and textOf give typed access that answers nothing for a wrong type.
 */
#include "results/json_doc.h"

#include "core/utf8.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

namespace results {

namespace {

// Pre-formatted digits travel through the tree as a binary value of this
// subtype: nlohmann holds a number only as a double, which would lose them.
constexpr std::uint8_t kDecimalSubtype = 0x64;
// The deepest nesting of objects and arrays that prepare() accepts; deeper text is refused.
constexpr int kDeepest = 64;

// A length of 0 from utf8Length at any position makes the whole string count as 8-bit text.
bool isUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = core::utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void putText(const std::string& s, std::string& out) {
    if (isUtf8(s)) {
        // Valid UTF-8 is written as its own characters, with only JSON's own escapes.
        out += Json(s).dump();
        return;
    }
    // 8-bit text: each byte is the character of that number, written escaped.
    std::string wide;
    for (char ch : s)
        core::appendUtf8(wide, static_cast<unsigned char>(ch));
    // ensure_ascii escapes every non-ASCII character, so the byte E9 comes out as the escape of
    // 00E9, which prepare() recognizes on reading.
    out += Json(wide).dump(-1, ' ', true);
}

void spaces(int n, std::string& out) {
    out.append(static_cast<std::size_t>(n), ' ');
}

void put(const Json& v, int indent, const JsonLayout& layout, std::string& out);

void putMember(const std::string& key, const Json& v, int indent, const JsonLayout& layout,
               std::string& out) {
    putText(key, out);
    out += ": ";
    // Keys in layout.open put each element of a non-empty array on its own line, two spaces
    // deeper.
    if (v.is_array() && !v.empty() && layout.open.count(key)) {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            out += first ? "\n" : ",\n";
            first = false;
            spaces(indent + 2, out);
            put(e, indent + 2, layout, out);
        }
        out += '\n';
        spaces(indent, out);
        out += ']';
    } else if (v.is_array() && layout.compact.count(key)) {
        out += '[';
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ',';
            put(v[i], indent, layout, out);
        }
        out += ']';
    } else {
        put(v, indent, layout, out);
    }
}

void put(const Json& v, int indent, const JsonLayout& layout, std::string& out) {
    switch (v.type()) {
    // Objects below the top level go on one line with ", " between members, though a member named
    // in layout.open still opens its array.
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            putMember(it.key(), it.value(), indent, layout, out);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : v) {
            if (!first) out += ", ";
            first = false;
            put(e, indent, layout, out);
        }
        out += ']';
        break;
    }
    case Json::value_t::string:
        putText(v.get_ref<const std::string&>(), out);
        break;
    case Json::value_t::binary: {
        const auto& bytes = v.get_binary();
        // Only the decimal subtype is written as its raw digits; any other binary value is written
        // as null.
        if (bytes.has_subtype() && bytes.subtype() == kDecimalSubtype)
            out.append(bytes.begin(), bytes.end());
        else
            out += "null";
        break;
    }
    default:
        out += v.dump();
    }
}

// What the text holds inside its strings, put so that nlohmann reads it as the
// tool means it: an escaped byte of 8-bit text becomes a character of a private
// range the reader turns back into the byte, and a lone surrogate half U+FFFD.
// Also counts the nesting, which nothing the tool writes takes past a few levels.
struct Prepared {
    std::string text;
    bool bytes = false; // escaped bytes to turn back
};

std::optional<unsigned> hex4(const std::string& s, std::size_t at) {
    // Reads four hex digits in either case starting at at. It gives nothing when they run past the
    // end or when one of them is not hex.
    if (at + 4 > s.size()) return std::nullopt;
    unsigned code = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char h = s[i];
        code *= 16;
        if (h >= '0' && h <= '9') code += static_cast<unsigned>(h - '0');
        else if (h >= 'a' && h <= 'f') code += static_cast<unsigned>(h - 'a' + 10);
        else if (h >= 'A' && h <= 'F') code += static_cast<unsigned>(h - 'A' + 10);
        else return std::nullopt;
    }
    return code;
}

// U+F780 to U+F7FF stand for the bytes 80 to FF while nlohmann reads the text.
constexpr unsigned kByteBase = 0xF700;

std::optional<Prepared> prepare(const std::string& s) {
    Prepared p;
    p.text.reserve(s.size());
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Brackets are counted only outside strings, so a "[" inside a name does not add to the
        // depth.
        if (!inString) {
            if (c == '"') inString = true;
            else if (c == '{' || c == '[') {
                if (++depth > kDeepest) return std::nullopt;
            } else if (c == '}' || c == ']') --depth;
            p.text += c;
            continue;
        }
        if (c == '"') {
            inString = false;
            p.text += c;
            continue;
        }
        if (c != '\\' || i + 1 >= s.size()) {
            p.text += c;
            continue;
        }
        if (s[i + 1] != 'u') {
            p.text.append(s, i, 2);
            ++i;
            continue;
        }
        const auto code = hex4(s, i + 2);
        if (!code) { // nlohmann says what is wrong
            p.text += c;
            continue;
        }
        char buf[8];
        // An escape of 0080 to 00FF is moved into kByteBase's range, so 00E9 becomes F7E9. bytes
        // is set so that the parsed tree is walked afterwards.
        if (*code >= 0x80 && *code <= 0xFF) {
            std::snprintf(buf, sizeof buf, "\\u%04X", kByteBase + *code);
            p.text += buf;
            p.bytes = true;
            i += 5;
        } else if (*code >= 0xD800 && *code <= 0xDBFF) {
            // A high half is kept only when a low half follows, and then all twelve characters are
            // copied; otherwise it becomes U+FFFD, as does a low half on its own.
            const auto low = s.compare(i + 6, 2, "\\u") == 0 ? hex4(s, i + 8) : std::nullopt;
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
                p.text.append(s, i, 12);
                i += 11;
            } else {
                p.text += "\\uFFFD";
                i += 5;
            }
        } else if (*code >= 0xDC00 && *code <= 0xDFFF) {
            p.text += "\\uFFFD";
            i += 5;
        } else {
            p.text.append(s, i, 6);
            i += 5;
        }
    }
    return p;
}

std::string bytesBack(const std::string& s) {
    // Each three-byte UTF-8 sequence of U+F780 to U+F7FF becomes the byte it stands for, so EF 9F
    // A9 (U+F7E9) becomes E9; everything else is copied.
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        // U+F780..U+F7FF in UTF-8: EF 9E 80..EF 9F BF.
        if (b0 == 0xEF && i + 2 < s.size()) {
            const auto b1 = static_cast<unsigned char>(s[i + 1]);
            const auto b2 = static_cast<unsigned char>(s[i + 2]);
            const unsigned code = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if ((b1 == 0x9E || b1 == 0x9F) && (b2 & 0xC0) == 0x80 && code >= kByteBase + 0x80 &&
                code <= kByteBase + 0xFF) {
                out += static_cast<char>(code - kByteBase);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

Json withBytesBack(const Json& v, int depth) {
    // Past kDeepest the value is returned unchanged; prepare() has already refused text nested
    // that deep.
    if (depth > kDeepest) return v;
    if (v.is_string()) return bytesBack(v.get_ref<const std::string&>());
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(withBytesBack(e, depth + 1));
        return out;
    }
    if (v.is_object()) {
        Json out = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it)
            out[bytesBack(it.key())] = withBytesBack(it.value(), depth + 1);
        return out;
    }
    return v;
}

} // namespace

Json decimal(const std::string& text) {
    // Only text that begins with a minus or a digit and ends in a digit is tried, so "null" or
    // "nan" stays a string.
    const bool shaped = !text.empty() && (text.front() == '-' || std::isdigit(static_cast<unsigned char>(text.front()))) &&
                        std::isdigit(static_cast<unsigned char>(text.back()));
    if (shaped) {
        // The non-throwing parse must also agree that it is a number, so text like "1-2" stays a
        // string.
        const Json n = Json::parse(text, nullptr, false);
        if (!n.is_discarded() && n.is_number())
            return Json::binary(Json::binary_t::container_type(text.begin(), text.end()),
                                kDecimalSubtype);
    }
    return text;
}

std::string writeJson(const Json& document, const JsonLayout& layout) {
    std::string out;
    // A document that is not an object goes on one line, followed by a newline.
    if (!document.is_object()) {
        put(document, 0, layout, out);
        return out + "\n";
    }
    // An empty object puts its braces on two lines, in the same shape as a filled one.
    if (document.empty()) return "{\n}\n";
    out += "{\n";
    bool first = true;
    // Each top-level member goes on its own line at an indent of two.
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        spaces(2, out);
        putMember(it.key(), it.value(), 2, layout, out);
    }
    return out + "\n}\n";
}

std::optional<Json> readJson(const std::string& text) {
    const auto prepared = prepare(text);
    if (!prepared) return std::nullopt;
    Json doc = Json::parse(prepared->text, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    // The tree is walked only when prepare() found escaped bytes.
    if (prepared->bytes) doc = withBytesBack(doc, 0);
    return doc;
}

const Json* memberOf(const Json& object, const char* key) {
    // Gives nullptr for a value that is not an object, as well as for a missing key.
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<double> numberOf(const Json* value) {
    // Any kind of JSON number, integer or floating, comes back as a double.
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<std::string> textOf(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    // A number counts as text in its JSON spelling, so 1920 gives "1920"; booleans, null and
    // containers give nothing.
    if (value->is_number()) return value->dump();
    return std::nullopt;
}

} // namespace results
