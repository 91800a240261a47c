/*
 * Tests of the archive browser's preview and open actions, using a temporary folder, scripted
 * dialogs that expect only the messages named in each test, and a launcher that records calls
 * instead of starting programs. Preview reads a report and returns its lines joined by CRLF after
 * a leading line break. The placeholder entry and an empty latest-report path open nothing. A
 * missing file, or an editor that cannot start, is reported through one message dialog.
 */
#include "results/archive_list.h"
#include "archive/browser.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(ArchiveBrowser, PreviewStartsWithAnEmptyLineThenTheReportLines) {
    TempDir dir;
    struct Case {
        std::string bytes;
        std::string preview;
    } cases[] = {
        {crlf({"one", "two", "three"}), "\r\none\r\ntwo\r\nthree"},
        {"", ""},
        {"no line end", "\r\nno line end"},
        {"lone\nLF\r\n", "\r\nlone\nLF"},
    };
    // Each case rewrites the same file. An empty file gives an empty preview with no leading CRLF.
    // A missing final line end adds nothing. Lines split only at CRLF, so "lone\nLF\r\n" keeps its
    // inner LF and drops the trailing CRLF.
    for (const auto& c : cases) {
        writeFile(dir.path() / "FRWb_r.txt", c.bytes);
        ScriptedDialogs dialogs;
        EXPECT_EQ(archive::previewArchivedReport((dir.path() / "FRWb_r.txt").string(), dialogs),
                  c.preview)
            << c.bytes;
    }
}

TEST(ArchiveBrowser, PlaceholderKeepsThePreviewAndOpensNothing) {
    ScriptedDialogs dialogs; // any dialog fails the test
    RecordingLauncher launcher;
    // No value here means the preview already shown stays as it is. The two open calls after it
    // must reach neither the launcher nor a dialog.
    EXPECT_FALSE(archive::previewArchivedReport(results::kPlaceholder, dialogs));
    archive::openArchivedReport(results::kPlaceholder, launcher, dialogs);
    archive::openLatestReport("", launcher, dialogs);
    EXPECT_TRUE(launcher.calls.empty());
}

TEST(ArchiveBrowser, AReportThatIsGoneIsToldAndThePreviewKept) {
    TempDir dir;
    const std::string gone = (dir.path() / "FRWb_gone.txt").string();
    ScriptedDialogs dialogs;
    // The message gives the full path and then the reason in parentheses.
    dialogs.expectMessage("Error - The report could not be read: " + gone + " (it does not exist)");
    EXPECT_FALSE(archive::previewArchivedReport(gone, dialogs));
}

TEST(ArchiveBrowser, OpenButtonsHandTheReportPathToTheEditorAsItStands) {
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    const std::string path = "C:\\Program Files\\Framewise\\User Results\\FRWb_120426_193005.txt";
    archive::openArchivedReport(path, launcher, dialogs);
    archive::openLatestReport(path, launcher, dialogs);
    ASSERT_EQ(launcher.calls.size(), 2u);
    for (const auto& call : launcher.calls) {
        EXPECT_EQ(call.kind, "text");
        EXPECT_EQ(call.commandLine, path);
    }
    // The path follows "notepad.exe " unquoted, blanks included.
    EXPECT_EQ(platform::notepadCommandLine(path), "notepad.exe " + path);
}

TEST(ArchiveBrowser, AnEditorThatCannotStartIsTold) {
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    // The result pairs a started flag with a reason. The reason is shown after a blank line, below
    // the path that could not be opened.
    launcher.result = {false, "No program to open text files was found (xdg-open)."};
    dialogs.expectMessage("Error - The report could not be opened in the text editor: /r/FRWb_a.txt"
                          "\r\n\r\nNo program to open text files was found (xdg-open).");
    archive::openArchivedReport("/r/FRWb_a.txt", launcher, dialogs);
}
