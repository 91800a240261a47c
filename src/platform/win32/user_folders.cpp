#include "platform/tool_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace platform {

namespace {

// The tool names files in the ANSI code page. A folder whose name that code page
// cannot spell (a user name in another script) is given by its short 8.3 name,
// which is plain ASCII, rather than with '?' in place of the letters.
std::string ansiPath(const std::wstring& wide) {
    auto convert = [](const std::wstring& w, BOOL* lossy) {
        int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, nullptr, 0,
                                    nullptr, lossy);
        if (n <= 1) return std::string();
        std::string out(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w.c_str(), -1, out.data(), n, nullptr,
                            lossy);
        out.resize(static_cast<size_t>(n) - 1);
        return out;
    };
    BOOL lossy = FALSE;
    std::string path = convert(wide, &lossy);
    if (!lossy) return path;
    DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (n == 0) return {};
    std::wstring shortName(n, L'\0');
    n = GetShortPathNameW(wide.c_str(), shortName.data(), n);
    if (n == 0) return {};
    shortName.resize(n);
    lossy = FALSE;
    path = convert(shortName, &lossy);
    return lossy ? std::string() : path;
}

// The known folder + "Framewise\"; empty when Windows gives none, so that the
// files are then looked for where they cannot be written and the user is told.
std::string knownFolder(REFKNOWNFOLDERID id) {
    PWSTR wide = nullptr;
    HRESULT got = SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &wide);
    std::wstring value = SUCCEEDED(got) && wide ? std::wstring(wide) : std::wstring();
    CoTaskMemFree(wide);
    std::string folder = value.empty() ? std::string() : ansiPath(value);
    if (folder.empty()) return {};
    if (folder.back() != '\\') folder += '\\';
    return folder + "Framewise\\";
}

} // namespace

// The small files roam with the user's profile; the reports are documents the
// player opens, keeps and sends, so they go where the player looks for documents.
std::string userSettingsFolder() {
    return knownFolder(FOLDERID_RoamingAppData);
}

std::string userDataFolder() {
    return knownFolder(FOLDERID_Documents);
}

} // namespace platform
