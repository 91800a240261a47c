// Where a copy installed for every user keeps each user's files on Windows: the
// known folders as Windows reports them, checked against the environment the
// same user session gives every program.
#include "platform/tool_folders.h"
#include "core/strings.h"
#include "support/fakes.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using core::lower;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

TEST(ToolFoldersWin32, InstalledCopyKeepsSettingsInAppDataAndReportsInDocuments) {
    testing_support::TempDir program;
    testing_support::writeFile(program.path() / platform::kSystemWideMarker, "x");
    ASSERT_FALSE(env("APPDATA").empty());
    ASSERT_FALSE(env("USERPROFILE").empty());

    auto f = platform::toolFoldersOf(program.folder());
    EXPECT_TRUE(f.systemWide);
    EXPECT_EQ(f.program, program.folder());
    // Documents is the profile's own folder here (Wine's, or Windows' without
    // redirection).
    EXPECT_EQ(lower(f.settings), lower(env("APPDATA") + "\\Framewise\\"));
    EXPECT_EQ(lower(f.data), lower(env("USERPROFILE") + "\\Documents\\Framewise\\"));
    EXPECT_TRUE(fs::is_directory(f.settings));
    EXPECT_TRUE(fs::is_directory(f.data + "User Results"));
    EXPECT_EQ(testing_support::namesIn(program.path()),
              std::vector<std::string>{platform::kSystemWideMarker});
}

} // namespace
