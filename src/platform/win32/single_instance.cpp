#include "platform/single_instance.h"
#include "platform/win32/win32_calls.h"

#include <windows.h>

namespace platform {

namespace {
class NamedMutex : public SingleInstance {
  public:
    explicit NamedMutex(HANDLE h, HANDLE said = nullptr) : handle_(h), said_(said) {}
    ~NamedMutex() override {
        if (said_) ::CloseHandle(said_);
        ::CloseHandle(handle_);
    }

  private:
    HANDLE handle_;
    HANDLE said_; // the shared memory that says who holds the guard; gone with its holder
};

constexpr DWORD kHolderSize = 64;

// What the holder says of itself, in a named piece of shared memory beside
// the mutex; nullptr when it says nothing.
HANDLE sayWhoHolds(const std::string& name, const std::string& holder) {
    const std::string text =
        holderText(holder, static_cast<long>(::GetCurrentProcessId()));
    if (text.empty()) return nullptr;
    HANDLE h = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kHolderSize,
                                    name.c_str());
    if (!h) return nullptr;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) { // not ours to write
        ::CloseHandle(h);
        return nullptr;
    }
    void* view = ::MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, kHolderSize);
    if (!view) {
        ::CloseHandle(h);
        return nullptr;
    }
    ::CopyMemory(view, text.data(), text.size());
    ::UnmapViewOfFile(view);
    return h;
}

void readWhoHolds(const std::string& name, SingleCopy& out) {
    HANDLE h = ::OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    if (!h) return;
    if (const void* view = ::MapViewOfFile(h, FILE_MAP_READ, 0, 0, kHolderSize)) {
        std::string text(static_cast<const char*>(view), kHolderSize);
        ::UnmapViewOfFile(view);
        std::string word;
        long process = 0;
        if (readHolderText(text.substr(0, text.find('\0')), word, process)) {
            out.holder = word;
            out.holderProcess = process;
        }
    }
    ::CloseHandle(h);
}

std::string userName() {
    char name[257] = {};
    DWORD size = sizeof name;
    return ::GetUserNameA(name, &size) ? std::string(name) : std::string("user");
}
} // namespace

std::string singleCopyFolder() { return {}; }

namespace {

// Held when this process made the named mutex; another holder means elsewhere.
SingleCopy holdMutex(const std::string& full, const std::string& holder = {}) {
    SingleCopy out;
    HANDLE h = ::CreateMutexA(nullptr, FALSE, full.c_str());
    if (!h) {
        out.why = full + ": " + win32::errorText(::GetLastError());
        return out;
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(h);
        SingleCopy elsewhere{SingleCopy::State::Elsewhere, nullptr, {}, {}, 0};
        readWhoHolds(full + "-holder", elsewhere);
        return elsewhere;
    }
    HANDLE said = sayWhoHolds(full + "-holder", holder);
    return {SingleCopy::State::Held, std::make_unique<NamedMutex>(h, said), {}, {}, 0};
}

} // namespace

SingleCopy acquireSingleInstanceIn(const std::string& lockFolder, const std::string& name,
                                   const std::string& installFolder, const std::string& holder) {
    // The session's own namespace, named after the user and the install; a
    // backslash would name another namespace, so none is kept.
    std::string plain = name + "-" + userName() + "-" + installTag(installFolder);
    if (!lockFolder.empty()) plain += "-" + installTag(lockFolder);
    for (auto& c : plain)
        if (c == '\\') c = '_';
    const std::string full = "Local\\" + plain;
    return holdMutex(full, holder);
}

SingleCopy acquireGameFolderGuard(const std::string& gameFolder) {
    // A folder cannot be locked, so the guard is a mutex named after the folder's
    // final path (links and junctions resolved), in one letter case as the file
    // system compares it.
    SingleCopy out;
    HANDLE folder = ::CreateFileA(gameFolder.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        out.why = gameFolder + ": " + win32::errorText(::GetLastError());
        return out;
    }
    char path[MAX_PATH * 4] = {};
    const DWORD length =
        ::GetFinalPathNameByHandleA(folder, path, sizeof path, FILE_NAME_NORMALIZED);
    const DWORD error = ::GetLastError();
    ::CloseHandle(folder);
    if (length == 0 || length >= sizeof path) {
        out.why = gameFolder + ": " + win32::errorText(error);
        return out;
    }
    std::string final(path, length);
    for (auto& c : final)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::string full = "Local\\framewise-game-" + installTag(final);
    return holdMutex(full);
}

SingleCopy acquireSingleInstance(const std::string& name, const std::string& installFolder,
                                 const std::string& holder) {
    return acquireSingleInstanceIn({}, name, installFolder, holder);
}

} // namespace platform
