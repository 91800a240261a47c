/*
 * Tests how the spreadsheet program's path is found, checked and remembered. openSpreadsheetPanel
 * first reads the path kept in kExcelPathFile in the application folder. If that path is unusable,
 * it shows a message and then a file dialog, and checks the choice with spreadsheetAt. An accepted
 * choice is written back as one CRLF line. A refused choice brings a Yes/No retry question, where
 * No gives a panel with no path and leaves the file untouched. ScriptedDialogs holds the scripted
 * answers and logs each dialog shown, so the tests check both the order of dialogs and their
 * contents.
 */
#include "archive/excel_locator.h"

#include "platform/files.h"
#include "support/fakes.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace archive;
using testing_support::crlf;
using testing_support::readFile;
using testing_support::ScriptedDialogs;
using testing_support::writeFile;
namespace fs = std::filesystem;

namespace {

// An application folder and a folder holding a spreadsheet program.
struct Office {
    // Each Office owns its own temporary folder, so every case in a loop starts from an empty
    // disk.
    testing_support::TempDir tmp;
    // Ends with the folder separator, so file names can be appended to it directly.
    std::string app;
    std::string excel; // a valid path
    Office() {
        const char sep = platform::folderSeparator();
        fs::create_directories(tmp.path() / "app");
        app = (tmp.path() / "app").string() + sep;
        // The program sits in its own folder, beside the application folder rather than inside it.
        excel = (tmp.path() / "Office").string() + sep + "EXCEL.EXE";
        writeFile(excel, "program");
    }
    // The file where the chosen path is remembered.
    fs::path pathFile() const { return fs::path(app) / kExcelPathFile; }
};

} // namespace

// A remembered path that still names a valid program is used as it stands, and no dialog is shown.
TEST(ExcelLocator, RememberedValidPathOpensThePanelWithoutAnyDialog) {
    Office s;
    writeFile(s.pathFile(), crlf({s.excel}));
    ScriptedDialogs dialogs;
    const auto panel = openSpreadsheetPanel(s.app, dialogs);
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(panel.pathText, s.excel);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(ExcelLocator, UnusablePathFileAsksAndRemembersTheChoice) {
    // A stale path, an empty first line, and a file of no bytes all mean "not known".
    for (const std::string& content : {crlf({"C:\\Gone\\EXCEL.EXE"}), crlf({""}), std::string()}) {
        SCOPED_TRACE(content);
        Office s;
        writeFile(s.pathFile(), content);
        ScriptedDialogs dialogs;
        // The scripted order is: the locate message first, then the file dialog answered with the
        // valid program.
        dialogs.expectMessage(kLocateExcel).expectFileChoice(s.excel);
        const auto panel = openSpreadsheetPanel(s.app, dialogs);
        EXPECT_EQ(panel.pathText, s.excel);
        // The choice replaces whatever the file held, as a single CRLF-ended line.
        EXPECT_EQ(readFile(s.pathFile()), crlf({s.excel}));
        ASSERT_EQ(dialogs.shown.size(), 2u);
        // The message carries the program's title, and the file dialog uses the spreadsheet filter
        // of this platform.
        EXPECT_EQ(dialogs.shown[0].message.title, core::kProgramTitle);
        EXPECT_EQ(dialogs.shown[1].which, core::FileDialog::CommonDialog3);
        EXPECT_EQ(dialogs.shown[1].filter, spreadsheetFilter());
    }
}

// Each case makes a choice that spreadsheetAt refuses and answers No to the retry question.
TEST(ExcelLocator, RefusedChoiceAsksToRetryAndNoLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        std::string (*choice)(const Office&);
    };
    // The refused choices are: a lower-case name, a folder that carries the program's name, a
    // wildcard pattern, a file that does not exist, and a name with no folder.
    const Case cases[] = {
        {"stored in lower case",
         [](const Office& s) {
             const std::string p = (s.tmp.path() / "Lower").string() + platform::folderSeparator();
             writeFile(p + "excel.exe", "program");
             return p + "excel.exe";
         }},
        {"a folder named EXCEL.EXE",
         [](const Office& s) {
             const auto dir = s.tmp.path() / "Dir" / "EXCEL.EXE";
             fs::create_directories(dir);
             return dir.string();
         }},
        {"a pattern",
         [](const Office& s) { return s.excel.substr(0, s.excel.size() - 9) + "*.EXE"; }},
        {"another program", [](const Office& s) { return s.app + "other.exe"; }},
        {"a bare name", [](const Office&) { return std::string(kExcelProgramName); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Office s;
        // Starts from a stale path, so the tests can show that a refused choice does not overwrite
        // it.
        const std::string before = crlf({"C:\\Gone\\EXCEL.EXE"});
        writeFile(s.pathFile(), before);
        ScriptedDialogs dialogs;
        dialogs.expectMessage(kLocateExcel)
            .expectFileChoice(c.choice(s))
            .expectMessage(invalidSpreadsheetText(), core::Answer::No);
        const auto panel = openSpreadsheetPanel(s.app, dialogs);
        EXPECT_TRUE(panel.visible);
        EXPECT_FALSE(panel.pathText.has_value());
        EXPECT_EQ(readFile(s.pathFile()), before);
        // Three dialogs are shown: the message, the file dialog, and the critical Yes/No retry
        // question, which defaults to No.
        ASSERT_EQ(dialogs.shown.size(), 3u);
        const auto& ask = dialogs.shown[2].message;
        EXPECT_EQ(ask.title, kInvalidExcelTitle);
        EXPECT_EQ(ask.buttons, core::Buttons::YesNo);
        EXPECT_EQ(ask.icon, core::Icon::Critical);
        EXPECT_EQ(ask.defaultButton, core::Answer::No);
    }
}

// With no path file at all, cancelling the file dialog counts like a refused choice, and answering
// No writes no file.
TEST(ExcelLocator, CancelTheFirstTimeFailsAndNoCreatesNoPathFile) {
    Office s;
    ScriptedDialogs dialogs;
    dialogs.expectMessage(kLocateExcel)
        .expectFileCancel()
        .expectMessage(invalidSpreadsheetText(), core::Answer::No);
    EXPECT_FALSE(openSpreadsheetPanel(s.app, dialogs).pathText.has_value());
    EXPECT_FALSE(fs::exists(s.pathFile()));
}

// Answering Yes starts again from the message locateExcel was given, here kExcelNotKnown. The
// ".bak" suffix names a file that does not exist, which makes the first choice fail.
TEST(ExcelLocator, YesShowsTheFirstMessageAgain) {
    Office s;
    ScriptedDialogs dialogs;
    dialogs.expectMessage(kExcelNotKnown)
        .expectFileChoice(s.excel + ".bak")
        .expectMessage(invalidSpreadsheetText(), core::Answer::Yes)
        .expectMessage(kExcelNotKnown)
        .expectFileChoice(s.excel);
    EXPECT_EQ(locateExcel(s.app, kExcelNotKnown, dialogs), s.excel);
    EXPECT_EQ(readFile(s.pathFile()), crlf({s.excel}));
}

// A folder stands where the path file should be, so the write fails. The message names the file
// and the reason, and the path is still returned for this one use.
TEST(ExcelLocator, PathFileThatCannotBeWrittenIsToldAndThePathStillUsed) {
    Office s;
    fs::create_directories(s.pathFile()); // in the way of the file
    ScriptedDialogs dialogs;
    dialogs.expectMessage(kLocateExcel)
        .expectFileChoice(s.excel)
        .expectMessage(std::string(kExcelPathNotSaved) + " in " + s.pathFile().string() +
                       " (it is a folder).\r\n\r\nIt is used this time only; e_path.ini was left as it was.");
    EXPECT_EQ(openSpreadsheetPanel(s.app, dialogs).pathText, s.excel);
}

TEST(ExcelLocator, TheStoredNameDecidesAndIsTheOneUsed) {
    // Windows takes EXCEL.EXE only; Linux also LibreOffice's Calc starters. The
    // name typed may differ in case: the name the folder returns must be exact.
    const bool windows = platform::folderSeparator() == '\\';
    // stored is the name on disk and typed is the name chosen. onWindows and onLinux say whether
    // it is accepted on each platform, and arguments lists the extra start arguments.
    struct Case {
        const char* stored;
        const char* typed;
        bool onWindows, onLinux;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"EXCEL.EXE", "EXCEL.EXE", true, true, {}},
        {"EXCEL.EXE", "excel.exe", true, true, {}},
        {"excel.exe", "EXCEL.EXE", false, false, {}},
        {"localc", "localc", false, true, {}},
        {"localc", "LOCALC", false, true, {}},
        {"libreoffice", "libreoffice", false, true, {"--calc"}},
        {"soffice", "soffice", false, true, {"--calc"}},
        {"Soffice", "Soffice", false, false, {}},
        {"scalc", "scalc", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " typed as " + c.typed);
        Office s;
        const std::string folder = (s.tmp.path() / "bin").string() + platform::folderSeparator();
        writeFile(folder + c.stored, "program");
        // spreadsheetAt answers with the name as it is stored in the folder, not as it was typed.
        const auto found = spreadsheetAt(folder + c.typed);
        if (windows ? c.onWindows : c.onLinux) {
            ASSERT_EQ(found, folder + c.stored);
            EXPECT_EQ(spreadsheetArguments(*found), c.arguments);
            // A choice in the dialog is remembered as stored, so it starts on any disk.
            writeFile(s.pathFile(), crlf({"gone"}));
            ScriptedDialogs dialogs;
            dialogs.expectMessage(kLocateExcel).expectFileChoice(folder + c.typed);
            EXPECT_EQ(openSpreadsheetPanel(s.app, dialogs).pathText, found);
            EXPECT_EQ(readFile(s.pathFile()), crlf({*found}));
        } else {
            EXPECT_FALSE(found.has_value());
        }
    }
}

// The filter and the retry text list every accepted program name for the platform.
TEST(ExcelLocator, FilterAndRetryQuestionNameEveryAcceptedProgram) {
    if (platform::folderSeparator() == '\\') {
        EXPECT_EQ(spreadsheetFilter(), "EXCEL.EXE");
        EXPECT_EQ(invalidSpreadsheetText(), kInvalidExcelPath);
    } else {
        EXPECT_EQ(spreadsheetFilter(),
                  "EXCEL.EXE or LibreOffice Calc (EXCEL.EXE localc libreoffice soffice)");
        EXPECT_EQ(invalidSpreadsheetText(),
                  "The path you have selected is invalid, try agin?\r\n\r\n"
                  "Pick EXCEL.EXE, or LibreOffice Calc: localc, libreoffice or soffice.");
    }
}
