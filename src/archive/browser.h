#pragma once
// Looking at archived reports: the preview of the chosen entry and opening a
// report in the text editor. The list itself is results/archive_list.h.
#include "core/dialogs.h"
#include "platform/launcher.h"

#include <optional>
#include <string>
#include <vector>

namespace archive {

// The new preview for the archived report the results combo box shows, or
// nothing when the preview stays as it is (the placeholder, or a report that
// cannot be read, which is told).
std::optional<std::string> previewArchivedReport(const std::string& comboText,
                                                 core::Dialogs& dialogs);

// The archived report the results combo box shows, in the text editor; the
// placeholder does nothing.
void openArchivedReport(const std::string& comboText, platform::Launcher& launcher,
                        core::Dialogs& dialogs);

// The report generated in this run, in the text editor; nothing before the first one.
void openLatestReport(const std::string& resultsloc, platform::Launcher& launcher,
                      core::Dialogs& dialogs);

std::vector<std::string> messageCatalog();

} // namespace archive
