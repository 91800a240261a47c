/*
 * Previews or opens archived reports named by the results combo box, and opens the report
 * generated in this run. Each entry point first drops its do-nothing case (the placeholder entry
 * or an empty resultsloc), then either reads the whole file or passes the path to the launcher. A
 * failure is told through the dialogs with the path and the reason, and the preview then stays as
 * it was.
 */
#include "archive/browser.h"

#include "core/folders.h"
#include "core/textfile.h"
#include "results/archive_list.h"

namespace archive {

using results::kPlaceholder;

namespace {

constexpr const char* kCannotRead = "Error - The report could not be read: ";
constexpr const char* kCannotOpen = "Error - The report could not be opened in the text editor: ";

void openReport(const std::string& path, platform::Launcher& launcher, core::Dialogs& dialogs) {
    auto started = launcher.openTextFile(path);
    // The launcher's error text follows the path after a blank line; a successful start tells
    // nothing.
    if (!started.started) core::tell(dialogs, kCannotOpen + path + "\r\n\r\n" + started.error);
}

} // namespace

// The two error prefixes the messages of this file begin with.
std::vector<std::string> messageCatalog() { return {kCannotRead, kCannotOpen}; }

std::optional<std::string> previewArchivedReport(const std::string& comboText,
                                                 core::Dialogs& dialogs) {
    if (comboText == kPlaceholder) return std::nullopt;
    std::string why;
    // On failure why receives the reason, shown in parentheses after the path.
    auto bytes = core::readAll(core::fsPath(comboText), &why);
    if (!bytes) {
        // The entry may have been removed since the list was built, or typed by hand.
        core::tell(dialogs, kCannotRead + comboText + " (" + why + ")");
        return std::nullopt;
    }
    // Only a successful read yields a new preview.
    return results::previewText(*bytes);
}

void openArchivedReport(const std::string& comboText, platform::Launcher& launcher,
                        core::Dialogs& dialogs) {
    if (comboText == kPlaceholder) return;
    openReport(comboText, launcher, dialogs);
}

void openLatestReport(const std::string& resultsloc, platform::Launcher& launcher,
                      core::Dialogs& dialogs) {
    if (resultsloc.empty()) return;
    openReport(resultsloc, launcher, dialogs);
}

} // namespace archive
