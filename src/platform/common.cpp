/*
 * Small helpers of the platform layer, sharing no state: the one-line holder record "word
 * number\n" that holderText writes and readHolderText parses back, case-blind wildcard matching of
 * names, turning key text with braced names into Key values and grouping them into runs, a
 * whole-file copy that goes through a scratch file and a rename, removal of files by name prefix,
 * and a sixteen-digit hex tag made from an install folder path.
 */
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/launcher.h"
#include "platform/ordinary_file/ordinary_file.h"
#include "platform/single_instance.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
// Only one to sixteen lowercase ASCII letters pass, so a word can never hold the blank or line
// feed that readHolderText splits on.
bool holderWord(const std::string& word) {
    if (word.empty() || word.size() > 16) return false;
    for (char c : word)
        if (c < 'a' || c > 'z') return false;
    return true;
}
} // namespace

// An unfit word or a process of zero or below gives an empty string; for example ("abc", 42) gives
// "abc 42\n".
std::string holderText(const std::string& holder, long process) {
    if (!holderWord(holder) || process <= 0) return {};
    return holder + " " + std::to_string(process) + "\n";
}

bool readHolderText(const std::string& text, std::string& holder, long& process) {
    const auto blank = text.find(' ');
    const auto end = text.find('\n');
    // The line feed must come at least two characters after the blank, so "abc \n", which has no
    // digits, is refused, and so is a line feed before the blank.
    if (blank == std::string::npos || end == std::string::npos || end < blank + 2) return false;
    const std::string word = text.substr(0, blank);
    const std::string digits = text.substr(blank + 1, end - blank - 1);
    // Only plain digits, at most ten of them, go on to stol; holder and process are left untouched
    // on every false return.
    if (!holderWord(word) || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long value = std::stol(digits);
    // A process number of zero is refused, as holderText never writes one.
    if (value <= 0) return false;
    holder = word;
    process = value;
    return true;
}

// A '?' takes any one character and a '*' any run, letters compared without case; for example
// "DEMO1.DM_6" matches "*.dm_?".
bool matchesPattern(const std::string& name, const std::string& pattern) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // Iterative wildcard match with back-tracking to the last '*'.
    std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        // A '*' of the pattern is a wildcard even where the name holds a '*'.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n, ++p;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A braced name from kNamed becomes one key, bare '(' and ')' are dropped, and each other
// character is a Character key; for example "a{BS}(b)" gives a, Backspace, b.
std::vector<Key> parseKeys(const std::string& text) {
    static const struct {
        const char* name;
        Key key;
    } kNamed[] = {{"{DOWN}", {Key::Kind::Down, 0}},      {"{RIGHT}", {Key::Kind::Right, 0}},
                  {"{HOME}", {Key::Kind::Home, 0}},      {"{DEL}", {Key::Kind::Delete, 0}},
                  {"{BS}", {Key::Kind::Backspace, 0}},  {"{(}", {Key::Kind::Character, '('}},
                  {"{)}", {Key::Kind::Character, ')'}}, {"{{}", {Key::Kind::Character, '{'}},
                  {"{}}", {Key::Kind::Character, '}'}}};
    std::vector<Key> keys;
    for (std::size_t i = 0; i < text.size();) {
        bool named = false;
        for (const auto& k : kNamed) {
            const auto length = std::char_traits<char>::length(k.name);
            // The braced names are tried first, so "{(}" gives a '(' character before the bare '('
            // rule can drop it.
            if (text.compare(i, length, k.name) == 0) {
                keys.push_back(k.key);
                i += length;
                named = true;
                break;
            }
        }
        if (named) continue;
        if (text[i] != '(' && text[i] != ')') keys.push_back({Key::Kind::Character, text[i]});
        ++i;
    }
    return keys;
}

// Wraps each of ( ) { } in braces so that parseKeys gives it back as a character; for example
// "a(b" becomes "a{(}b".
std::string literalKeys(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '{' || c == '}') {
            out += '{';
            out += c;
            out += '}';
        } else {
            out += c;
        }
    }
    return out;
}

// Neighbouring Character keys join one run, and each other key is a run of its own with no
// characters; for example a, b, Down, c gives "ab", Down, "c".
std::vector<KeyRun> keyRuns(const std::vector<Key>& keys) {
    std::vector<KeyRun> runs;
    for (const auto& key : keys) {
        if (key.kind == Key::Kind::Character && !runs.empty() &&
            runs.back().kind == Key::Kind::Character) {
            runs.back().characters += key.character;
            continue;
        }
        runs.push_back({key.kind, key.kind == Key::Kind::Character
                                      ? std::string(1, key.character)
                                      : std::string()});
    }
    return runs;
}

namespace {

// Far above any configuration a game writes.
constexpr std::uintmax_t kCopyLimit = 16u << 20;

// The file a chain of symbolic links ends at; the path itself when it is none.
std::filesystem::path linkTarget(std::filesystem::path path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Gives up after 40 hops or on a read error; a relative link target is resolved against the
    // folder of the link.
    for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

} // namespace

std::string copyWhole(const std::string& from, const std::string& to, const std::string& scratch,
                      bool followLink) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Players keep configurations in a folder of their own behind a link: replace
    // the file it points to, not the link. The tool's own files are never reached
    // through one: a link there is replaced itself.
    const fs::path target = followLink ? linkTarget(fs::path(to)) : fs::path(to);
    // Only the scratch name's file name is used, placing the scratch file in the target's own
    // folder so the rename stays within it.
    const fs::path scratchPath = target.parent_path() / fs::path(scratch).filename();
    if (fs::is_directory(from, ec)) return from + " is a folder, not a file";
    // A link at the target is not tested as a folder: with followLink off the link itself is what
    // gets replaced.
    if (!fs::is_symlink(target, ec) && fs::is_directory(target, ec))
        return target.string() + " is a folder, not a file";
    auto read = readOrdinaryFile(fs::path(from), kCopyLimit);
    if (!read.bytes) return from + " could not be read: " + read.why;
    FileSink out;
    if (std::string why = out.open(scratchPath, FileSink::Mode::Fresh); !why.empty())
        return scratchPath.string() + " could not be written: " + why;
    // On the disk before it takes the name, so the name never stands for nothing.
    bool written = out.write(read.bytes->data(), read.bytes->size()) && out.sync();
    std::string why = written ? std::string() : out.why();
    // The close is checked even after a good write and sync, and its failure alone also counts as
    // a failed copy.
    if (!out.close() && written) {
        written = false;
        why = "writing it failed (is the disk full?)";
    }
    if (written) why = renameReplacing(scratchPath, target);
    // On any failure the scratch file is removed; an empty return means the copy took the target's
    // name.
    if (!written || !why.empty()) {
        fs::remove(scratchPath, ec);
        return why.empty() ? std::string("the copy failed") : why;
    }
    syncFolder(target.parent_path());
    return {};
}

std::vector<std::string> removeFilesStartingWith(const std::string& folder,
                                                 const std::string& prefix,
                                                 const std::string& keep) {
    std::vector<std::string> failed;
    // The file named keep is spared; the names that could not be removed are returned, none on
    // full success, and an empty prefix matches every file.
    for (const auto& name : listFiles(folder)) {
        if (name.compare(0, prefix.size(), prefix) != 0 || name == keep) continue;
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(folder + name), ec);
        if (ec) failed.push_back(name);
    }
    return failed;
}

// The bytes are hashed exactly as given, so a change of letter case or a trailing separator gives
// another tag.
std::string installTag(const std::string& installFolder) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : installFolder) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string tag(16, '0');
    // Four bits at a time fill the tag from its last digit back, giving the hash as zero-padded
    // hex, most significant digit first.
    for (int i = 15; i >= 0; --i, hash >>= 4) tag[static_cast<std::size_t>(i)] = digits[hash & 15];
    return tag;
}

std::string notepadCommandLine(const std::string& path) { return "notepad.exe " + path; }

} // namespace platform
