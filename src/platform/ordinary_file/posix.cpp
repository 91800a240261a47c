/*
 * Carries out the ordinary-file rules with POSIX calls. A read checks the kind by name, opens
 * without waiting, checks the opened descriptor again, then hands 64 KiB blocks to take while
 * counting them against limit. FileSink keeps the descriptor in handle_: open must succeed before
 * write, sync or close do anything, and the destructor closes whatever is still open. Renames use
 * rename, or renameat2 with a hard-link fallback when nothing may be replaced. Every reason is a
 * lower-case phrase that reads inside a sentence.
 */
#include "platform/ordinary_file/ordinary_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// strerror's text with its first letter lowered, so that "No such file or directory" reads as "no
// such file or directory" after "because".
std::string errorText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Why a file of this kind is not read or written; empty for an ordinary file.
std::string kindProblem(mode_t mode) {
    // An ordinary file is the only kind that yields empty; every other kind gets its own wording,
    // and kinds not named here get the general one.
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO, not an ordinary file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not an ordinary file";
    if (S_ISSOCK(mode)) return "it is a socket, not an ordinary file";
    return "it is not an ordinary file";
}

// ENOTDIR counts as absent too: some part of the path is a file, so nothing can stand under the
// full name.
std::string openProblem(int error) {
    if (error == ENOENT || error == ENOTDIR) return "it does not exist";
    if (error == EACCES || error == EPERM) return "permission denied";
    return errorText(error);
}

} // namespace

std::string readOrdinaryFileInPieces(const std::filesystem::path& path, std::uintmax_t limit,
                                     const std::function<bool(const char*, std::size_t)>& take) {
    // The kind is checked before opening, so that no device is ever opened; the
    // open itself does not wait, should a FIFO have been put there in between.
    struct stat before {};
    // stat follows links, so a link to an ordinary file passes as one.
    if (::stat(path.c_str(), &before) != 0) return openProblem(errno);
    if (auto problem = kindProblem(before.st_mode); !problem.empty()) return problem;
    // O_NOCTTY keeps a terminal from becoming this process's controlling terminal should one be
    // opened.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return openProblem(errno);
    const std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
    std::string why;
    // The opened descriptor is checked again, since another thing may have been put under the name
    // between stat and open.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = errorText(errno);
    } else if (why = kindProblem(st.st_mode); why.empty()) {
        // A file already over limit is refused without reading. The count below also catches a
        // file that grows: with limit 100 and st_size 100, a read that brings handed to 101 stops
        // with tooLarge before take sees that block.
        if (static_cast<std::uintmax_t>(st.st_size) > limit) why = tooLarge;
        std::uintmax_t handed = 0;
        char block[1 << 16];
        while (why.empty()) {
            ssize_t n = ::read(fd, block, sizeof block);
            // A read broken by a signal is tried again rather than reported.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = errorText(errno);
                break;
            }
            if (n == 0) break;
            handed += static_cast<std::uintmax_t>(n);
            if (handed > limit) {
                why = tooLarge;
                break;
            }
            // Blocks already handed over stay with take; only the reason is set.
            if (!take(block, static_cast<std::size_t>(n))) why = "the reading was stopped";
        }
    }
    ::close(fd);
    return why;
}

FileSink::~FileSink() {
    if (isOpen()) ::close(static_cast<int>(handle_));
}

// Reopening a sink closes its current file first.
std::string FileSink::open(const std::filesystem::path& path, Mode mode) {
    if (isOpen()) close();
    int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    struct stat there {};
    if (mode == Mode::Fresh) {
        // lstat sees the link itself rather than its target; an unlink that finds the name already
        // gone is no error.
        if (::lstat(path.c_str(), &there) == 0) {
            if (S_ISLNK(there.st_mode)) return "a link stands under that name";
            if (auto why = kindProblem(there.st_mode); !why.empty()) return why;
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) return openProblem(errno);
        }
        // Exclusive creation never follows a link, even one planted just now.
        flags |= O_EXCL | O_NOFOLLOW;
    } else {
        // stat follows a link, so Replace writes through it into its target; a missing name is
        // created by O_CREAT.
        if (::stat(path.c_str(), &there) == 0)
            if (auto why = kindProblem(there.st_mode); !why.empty()) return why;
        flags |= O_TRUNC;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // ENXIO is what a non-blocking write-only open of a FIFO gives when no reader has it open.
        if (errno == ENOENT || errno == ENOTDIR) return "its folder does not exist";
        // EEXIST can only come from Fresh's O_EXCL: something took the name after the unlink.
        if (errno == EEXIST) return "something else was put under that name";
        if (errno == ENXIO) return "it is a FIFO, not an ordinary file";
        return openProblem(errno);
    }
    struct stat st {};
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = errorText(errno);
    else
        why = kindProblem(st.st_mode);
    if (!why.empty()) {
        ::close(fd);
        return why;
    }
    // Writes may block like any ordinary file's.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle_ = fd;
    return {};
}

// Partial writes are continued from where they stopped; a write of zero bytes ends the loop with a
// reason.
bool FileSink::write(const char* data, std::size_t size) {
    if (!isOpen()) return false;
    const int fd = static_cast<int>(handle_);
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why_ = n < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool FileSink::sync() {
    if (!isOpen()) return false;
    int rc;
    do
        rc = ::fsync(static_cast<int>(handle_));
    while (rc != 0 && errno == EINTR);
    if (rc != 0) why_ = std::strerror(errno);
    return rc == 0;
}

// handle_ is cleared before ::close, so a failed close still leaves the sink closed and the
// destructor does not close it again.
bool FileSink::close() {
    if (!isOpen()) return false;
    const int fd = static_cast<int>(handle_);
    handle_ = kClosed;
    return ::close(fd) == 0;
}

std::string replaceProblem(const std::filesystem::path& path) {
    struct stat there {};
    if (::stat(path.c_str(), &there) != 0) return {};
    return kindProblem(there.st_mode);
}

std::string renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    return errorText(errno);
}

std::string renameToFreeName(const std::filesystem::path& from, const std::filesystem::path& to,
                             bool& taken) {
    taken = false;
    // RENAME_NOREPLACE makes the check and the move one step, failing with EEXIST on a name in
    // use.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    int error = errno;
    // File systems without that flag: a hard link fails just as surely on a name in use.
    if (error == EINVAL || error == ENOSYS) {
        // Between link and unlink both names refer to the same file; the move only counts as
        // failed when link fails.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return {};
        }
        error = errno;
    }
    if (error == EEXIST) {
        taken = true;
        return "something else stands under that name";
    }
    return errorText(error);
}

void syncFolder(const std::filesystem::path& folder) {
    // An empty folder stands for the current one; a folder that cannot be opened is passed over
    // without a word.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace platform
