/*
 * Carries out the ordinary-file rules with Win32 calls on wide paths. win32::errorText gives the
 * system's own text for a code; the local errorText turns the commonest codes into the same short
 * phrases as the POSIX side and drops the system's full stop. A read rejects a folder by its
 * attributes, opens the file shared with every other program, rejects anything that is not a disk
 * file, then hands 64 KiB blocks to take against limit. FileSink keeps the HANDLE in handle_.
 * Moves write through, so syncFolder has nothing to do.
 */
#include "platform/ordinary_file/ordinary_file.h"
#include "platform/ordinary_file/win32_error.h"

#include <windows.h>

namespace platform {

namespace win32 {

// FormatMessageA allocates the text, which LocalFree releases; a code it cannot describe gives
// "Windows error" and the number. The line ending and trailing spaces the system appends are cut
// off.
std::string errorText(DWORD code) {
    char* text = nullptr;
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string out = n && text ? std::string(text, n) : "Windows error " + std::to_string(code);
    if (text) ::LocalFree(text);
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace win32

namespace {

// The same wide path the standard streams open, so names keep their meaning.
std::wstring wide(const std::filesystem::path& path) { return path.wstring(); }

// These four codes get the same wording the POSIX side uses; every other code gets the system
// text.
std::string errorText(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "it does not exist";
    case ERROR_ACCESS_DENIED:
        return "permission denied";
    case ERROR_SHARING_VIOLATION:
        return "another program has it open";
    default:
        break;
    }
    // A file's reason is said inside a sentence: without the system's full stop.
    std::string out = win32::errorText(code);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

// Names such as "CON" or "\\.\pipe\x" open devices and pipes; only a disk file passes.
std::string kindProblem(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    // GetFileType is asked first: only a disk file goes on to the folder check.
    if (::GetFileType(h) != FILE_TYPE_DISK) return "it is a device or pipe, not an ordinary file";
    if (::GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return "it is a folder";
    return {};
}

// While the tool reads a file, other programs may still read, write or delete it, so a file
// another program keeps open can still be read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

std::string readOrdinaryFileInPieces(const std::filesystem::path& path, std::uintmax_t limit,
                                     const std::function<bool(const char*, std::size_t)>& take) {
    const std::wstring name = wide(path);
    DWORD attributes = ::GetFileAttributesW(name.c_str());
    // A folder is caught by its attributes before the open, so it gets this wording rather than
    // whatever error the open gives.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "it is a folder";
    // OPEN_EXISTING never creates a file that is only being read.
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return errorText(::GetLastError());
    const std::string tooLarge = "it is larger than " + std::to_string(limit) + " bytes";
    LARGE_INTEGER size{};
    std::string why = kindProblem(h);
    if (why.empty()) {
        // A file already over limit is refused before reading; the running count also catches one
        // that grows while it is read, as on the POSIX side.
        if (!::GetFileSizeEx(h, &size))
            why = errorText(::GetLastError());
        else if (static_cast<std::uintmax_t>(size.QuadPart) > limit)
            why = tooLarge;
        std::uintmax_t handed = 0;
        char block[1 << 16];
        while (why.empty()) {
            DWORD n = 0;
            if (!::ReadFile(h, block, sizeof block, &n, nullptr)) {
                why = errorText(::GetLastError());
                break;
            }
            // ReadFile succeeds with zero bytes at the end of the file.
            if (n == 0) break;
            handed += n;
            if (handed > limit) {
                why = tooLarge;
                break;
            }
            if (!take(block, n)) why = "the reading was stopped";
        }
    }
    ::CloseHandle(h);
    return why;
}

FileSink::~FileSink() {
    if (isOpen()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::string FileSink::open(const std::filesystem::path& path, Mode mode) {
    if (isOpen()) close();
    const std::wstring name = wide(path);
    DWORD attributes = ::GetFileAttributesW(name.c_str());
    DWORD disposition = CREATE_ALWAYS;
    // INVALID_FILE_ATTRIBUTES means nothing readable stands there, and creation goes ahead.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "it is a folder";
        if (mode == Mode::Fresh) {
            // Fresh treats any reparse point as a link and refuses it; an ordinary file is deleted
            // so that CREATE_NEW can succeed.
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "a link stands under that name";
            if (!::DeleteFileW(name.c_str())) return errorText(::GetLastError());
        }
    }
    // CREATE_NEW fails on any name already there, a link included, and never follows one.
    if (mode == Mode::Fresh) disposition = CREATE_NEW;
    // Other programs may read the file while it is written, but not write or delete it.
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        // ERROR_FILE_EXISTS comes from CREATE_NEW when something took the name after the deletion.
        if (error == ERROR_FILE_EXISTS) return "something else was put under that name";
        if (error == ERROR_PATH_NOT_FOUND) return "its folder does not exist";
        return errorText(error);
    }
    if (auto why = kindProblem(h); !why.empty()) {
        ::CloseHandle(h);
        return why;
    }
    handle_ = reinterpret_cast<std::intptr_t>(h);
    return {};
}

bool FileSink::write(const char* data, std::size_t size) {
    if (!isOpen()) return false;
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    while (size > 0) {
        // WriteFile takes a DWORD length, so large writes go in pieces of at most 1 GiB: 3 GiB
        // takes three calls.
        DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!::WriteFile(h, data, chunk, &n, nullptr) || n == 0) {
            why_ = errorText(::GetLastError());
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool FileSink::sync() {
    if (!isOpen()) return false;
    if (::FlushFileBuffers(reinterpret_cast<HANDLE>(handle_))) return true;
    why_ = errorText(::GetLastError());
    return false;
}

// handle_ is cleared before CloseHandle, so a failed close still leaves the sink closed and the
// destructor does not close it again.
bool FileSink::close() {
    if (!isOpen()) return false;
    HANDLE h = reinterpret_cast<HANDLE>(handle_);
    handle_ = kClosed;
    return ::CloseHandle(h) != 0;
}

// Only a folder is reported here; anything else, or nothing, gives empty.
std::string replaceProblem(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "it is a folder";
    return {};
}

std::string renameReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Write-through: the move is on the disk when the call returns.
    if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return errorText(::GetLastError());
}

std::string renameToFreeName(const std::filesystem::path& from, const std::filesystem::path& to,
                             bool& taken) {
    taken = false;
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a name in use; both codes Windows may
    // give for that set taken.
    if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return {};
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        taken = true;
        return "something else stands under that name";
    }
    return errorText(error);
}

// The moves above write through; a folder needs nothing more on this system.
void syncFolder(const std::filesystem::path&) {}

} // namespace platform
