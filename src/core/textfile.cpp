/*
 * Reads and writes the tool's text files on top of platform::FileSink and the platform's
 * ordinary-file readers. A new file goes through placeNew: it is written to a hidden scratch
 * beside its name, synced, then renamed only onto a name still free. LineWriter gathers text in
 * pending_; for Replace it writes a scratch that close() renames over the target, so open() comes
 * first and only close() puts the file under its name. Reading goes through readAll with a size
 * bound, and splitLines cuts the text at CR or CR LF.
 */
#include "core/textfile.h"

#include <fstream>
#include <functional>
#include <limits>
#include <system_error>

namespace core {

// Appends ".tmp" to the whole name in the same folder, so "report.txt" becomes "report.txt.tmp";
// LineWriter's Replace path writes there.
std::filesystem::path scratchFor(const std::filesystem::path& file) {
    auto scratch = file;
    scratch += ".tmp";
    return scratch;
}

namespace {

const char* const kWriteFailed = "writing it failed (is the disk full?)";

// Writes a new file beside file through fill, onto the disk, then gives it the
// name file only when that name is free. fill says why it failed, or "".
Placed placeNew(const std::filesystem::path& file,
                const std::function<std::string(platform::FileSink&)>& fill, std::string* why) {
    auto say = [&](const std::string& text) {
        if (why) *why = text;
    };
    // Hidden where the system hides dot names, so a scratch left by a crash is
    // not listed among the reports.
    std::string scratchName = ".";
    scratchName += file.filename().string();
    scratchName += ".tmp";
    const auto scratch = file.parent_path() / scratchName;
    platform::FileSink out;
    if (auto problem = out.open(scratch, Creation::Fresh); !problem.empty()) {
        say(problem);
        return Placed::Failed;
    }
    // The sync runs only after a clean fill, but the close always runs; whichever problem is found
    // first is the one reported.
    std::string problem = fill(out);
    if (problem.empty() && !out.sync()) problem = kWriteFailed;
    if (!out.close() && problem.empty()) problem = kWriteFailed;
    std::error_code ignored;
    // A scratch that failed is removed, so no partial file is left beside the target.
    if (!problem.empty()) {
        std::filesystem::remove(scratch, ignored);
        say(problem);
        return Placed::Failed;
    }
    bool taken = false;
    // taken says whether the name was already in use; then the result is Taken rather than Failed,
    // and the scratch is removed either way.
    if (auto moved = platform::renameToFreeName(scratch, file, taken); !moved.empty()) {
        std::filesystem::remove(scratch, ignored);
        say(moved);
        return taken ? Placed::Taken : Placed::Failed;
    }
    platform::syncFolder(file.parent_path());
    return Placed::Written;
}

} // namespace

Placed writeNewFile(const std::filesystem::path& file, const std::string& bytes, std::string* why) {
    return placeNew(
        file,
        [&](platform::FileSink& out) {
            return out.write(bytes.data(), bytes.size()) ? std::string() : kWriteFailed;
        },
        why);
}

Placed copyNewFile(const std::filesystem::path& from, const std::filesystem::path& file,
                   std::string* why) {
    return placeNew(
        file,
        [&](platform::FileSink& out) {
            // written keeps the result of the last write, so a failed write is reported ahead of
            // any problem the reading had.
            bool written = true;
            auto problem = platform::readOrdinaryFileInPieces(
                from, std::numeric_limits<std::uintmax_t>::max(),
                [&](const char* data, std::size_t size) {
                    return written = out.write(data, size);
                });
            if (!written) return std::string(kWriteFailed);
            return problem.empty() ? problem : "reading it failed: " + problem;
        },
        why);
}

bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    // The sizes first: they also keep anything but two ordinary files (a FIFO
    // would never end) from being opened.
    std::error_code ea, eb;
    const auto size = std::filesystem::file_size(a, ea);
    // A size that cannot be read, or two sizes that differ, ends at false before either file is
    // opened.
    if (ea || std::filesystem::file_size(b, eb) != size || eb) return false;
    std::ifstream other(b, std::ios::binary);
    std::string theirs;
    // Reads a in pieces up to its size and reads the same count from b into theirs for each piece;
    // a short read of b or any differing byte fails the callback, and only a reader reporting no
    // problem counts as equal.
    return other &&
           platform::readOrdinaryFileInPieces(a, size, [&](const char* data, std::size_t n) {
               theirs.resize(n);
               return static_cast<bool>(other.read(theirs.data(), static_cast<std::streamsize>(n))) &&
                      theirs.compare(0, n, data, n) == 0;
           }).empty();
}

// Goes through LineWriter with its default Replace, so the old file stays when any step fails; why
// is copied from the writer only then.
bool writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines,
                std::string* why) {
    LineWriter w;
    bool written = w.open(file);
    if (written) {
        for (const auto& l : lines) w.line(l);
        written = w.close();
    }
    if (!written && why) *why = w.why();
    return written;
}

std::optional<std::string> readAll(const std::filesystem::path& file, std::string* why,
                                   std::uintmax_t limit) {
    auto read = platform::readOrdinaryFile(file, limit);
    if (!read.bytes && why) *why = read.why;
    return std::move(read.bytes);
}

// Each LF becomes CR LF, and a last line without LF gets one too: "a\nb" gives "a\r\nb\r\n", and
// an empty text gives an empty result.
std::string withCrLf(const std::string& text) {
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const auto end = text.find('\n', at);
        bytes += text.substr(at, end - at) + "\r\n";
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return bytes;
}

// A line end at the very end adds no empty line: "a\r\nb\r" gives "a" and "b", while "a\r\r" gives
// "a" and "". An empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        auto cr = text.find('\r', start);
        if (cr == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, cr - start));
        start = cr + 1;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

std::optional<std::vector<std::string>> readLines(const std::filesystem::path& file,
                                                  std::string* why) {
    auto bytes = readAll(file, why);
    if (!bytes) return std::nullopt;
    return splitLines(*bytes);
}

// Reading is bounded by kFirstLineLimit. An empty file gives nothing with why untouched; otherwise
// the result is the text up to the first CR, or all of it when there is none.
std::optional<std::string> readFirstLine(const std::filesystem::path& file, std::string* why) {
    auto bytes = readAll(file, why, kFirstLineLimit);
    if (!bytes || bytes->empty()) return std::nullopt;
    return bytes->substr(0, bytes->find('\r'));
}

// Resets the writer's state, so it can be opened again. Replace first asks
// platform::replaceProblem whether the target may be replaced, then opens the scratch Fresh;
// scratch_ stays set only when that open worked, which is what close() and the destructor test.
bool LineWriter::open(const std::filesystem::path& file, Creation creation) {
    pending_.clear();
    target_ = file;
    scratch_.clear();
    if (creation == Creation::Replace) {
        why_ = platform::replaceProblem(file);
        if (why_.empty()) {
            scratch_ = scratchFor(file);
            why_ = out_.open(scratch_, Creation::Fresh);
            if (!why_.empty()) scratch_.clear();
        }
    } else {
        why_ = out_.open(file, creation);
    }
    ok_ = why_.empty();
    return ok_;
}

// Only a writer still open with a scratch does anything: the scratch is closed and removed, so the
// target keeps its old content.
LineWriter::~LineWriter() {
    if (!out_.isOpen() || scratch_.empty()) return;
    out_.close();
    std::error_code ignored;
    std::filesystem::remove(scratch_, ignored);
}

// Keeps the first reason given; later failures only clear ok_.
bool LineWriter::fail(const std::string& why) {
    ok_ = false;
    if (why_.empty()) why_ = why;
    return false;
}

// Does nothing when the writer is not open. Text gathers in pending_ and is written out once 64
// KiB (1u << 16) has built up; the rest waits for close().
void LineWriter::write(const std::string& text) {
    if (!out_.isOpen()) return;
    pending_ += text;
    if (pending_.size() >= (1u << 16)) flush();
}

void LineWriter::endLine() { write("\r\n"); }

// pending_ is cleared even after a failed write, so that piece is dropped, not tried again.
bool LineWriter::flush() {
    if (!pending_.empty() && !out_.write(pending_.data(), pending_.size())) {
        ok_ = false;
        if (why_.empty()) why_ = "writing it failed (is the disk full?)";
    }
    pending_.clear();
    return ok_;
}

// False on a writer never opened or already closed. Written in place, only the close can fail.
// With a scratch, the sync is skipped once something has failed, the close always runs, the rename
// happens only when all went well, and a scratch that did not take the name is removed.
bool LineWriter::close() {
    if (!out_.isOpen()) return false;
    flush();
    constexpr const char* kFull = "writing it failed (is the disk full?)";
    if (scratch_.empty()) {
        if (!out_.close()) fail(kFull);
        return ok_;
    }
    // The old file stays until the new one is whole on the disk.
    if (ok_ && !out_.sync()) fail(kFull);
    if (!out_.close()) fail(kFull);
    if (ok_) {
        if (auto why = platform::renameReplacing(scratch_, target_); !why.empty()) fail(why);
    }
    std::error_code ignored;
    if (!ok_) {
        std::filesystem::remove(scratch_, ignored);
    } else {
        platform::syncFolder(target_.parent_path());
    }
    // Together with the closed out_, this leaves the destructor nothing to do.
    scratch_.clear();
    return ok_;
}

} // namespace core
