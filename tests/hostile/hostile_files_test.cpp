// Whole flows meeting files that others put where the tool expects its own text
// files: each ends at once with a message naming the file and saying what it is,
// and writes nothing through a link planted in its way.
#include "archive/browser.h"
#include "archive/excel_locator.h"
#include "bench/run_record.h"
#include "core/textfile.h"
#include "locate/locate.h"
#include "platform/files.h"
#include "results/make_results.h"
#include "results/report.h"
#include "support/fakes.h"
#include "support/worked_example.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Install copies its fixtures from kData + "worked_con3", so kData must end with a separator; the
// second report case compares its output with the report kept here.
const std::string kData = FRAMEWISE_RESULTS_DATA;
using testing_support::worked::kReportName;
// These reasons are the words each expected message carries after the file name. The size reason
// is built in hostileKinds because it names the limit.
const std::string kFifo = "it is a FIFO, not an ordinary file";
const std::string kDevice = "it is a device, not an ordinary file";
const std::string kFolder = "it is a folder";

// Something other than an ordinary text file put under a name.
enum class Kind { Fifo, DeviceLink, Folder, Huge };

struct Hostile {
    Kind kind;
    std::string why;
};

// Pairs each Kind with its reason. Callers pass the bound for the file under test: kFirstLineLimit
// for one-line path files and kReadLimit otherwise. A limit of 100, for example, gives "it is
// larger than 100 bytes".
std::vector<Hostile> hostileKinds(std::uintmax_t limit) {
    return {{Kind::Fifo, kFifo},
            {Kind::DeviceLink, kDevice},
            {Kind::Folder, kFolder},
            {Kind::Huge, "it is larger than " + std::to_string(limit) + " bytes"}};
}

void plant(const fs::path& file, Kind kind) {
    // Clears whatever stands under the name first, so mkfifo, create_symlink or create_directory
    // cannot fail on a leftover.
    fs::remove_all(file);
    switch (kind) {
    case Kind::Fifo:
        // An ASSERT here ends only plant, not the calling test, which then goes on with nothing
        // planted.
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        break;
    case Kind::DeviceLink:
        // The link leads to a device that yields zeros without end, so a reader that followed it
        // unchecked would never finish.
        fs::create_symlink("/dev/zero", file);
        break;
    case Kind::Folder:
        fs::create_directory(file);
        break;
    case Kind::Huge:
        // One endless line, as a damaged file would have; sparse, so it costs no disk.
        writeFile(file, "");
        // One byte over kReadLimit, so only the size, never the content, can reject it.
        fs::resize_file(file, core::kReadLimit + 1);
        break;
    }
}

// What stands under the name afterwards: the planted thing, untouched.
bool stillThere(const fs::path& file, Kind kind) {
    switch (kind) {
    case Kind::Fifo:
        // symlink_status keeps a link that points at a FIFO from counting as the FIFO itself.
        return fs::is_fifo(fs::symlink_status(file));
    case Kind::DeviceLink:
        // Both the link and its target must be unchanged, so the link was neither replaced nor
        // redirected.
        return fs::is_symlink(file) && fs::read_symlink(file) == "/dev/zero";
    case Kind::Folder:
        return fs::is_directory(fs::symlink_status(file));
    case Kind::Huge:
        // Only the length is checked: a truncation or a rewrite to another size would show here.
        return fs::file_size(file) == core::kReadLimit + 1;
    }
    // Reached only by a Kind value outside the four cases.
    return false;
}

// A game install whose main folder holds a finished benchmark of the fixtures.
struct Install {
    TempDir tmp;
    // Members initialise in declaration order, so tmp must stay above game, which builds on
    // tmp.path().
    GameInstall game = makeGameInstall(tmp.path() / "game");
    core::GameFolders folders{core::codProfile()};
    Install() {
        // Each folder is kept as a string ending in the platform separator, for example
        // ".../app/".
        const char sep = platform::folderSeparator();
        fs::create_directories(tmp.path() / "app" / "User Results");
        folders.appFolder = (tmp.path() / "app").string() + sep;
        folders.gameFolder = game.root.string() + sep;
        folders.mainFolder = game.main().string() + sep;
        // The fixture benchmark is copied first; the two files written after it overwrite any
        // fixture of the same name.
        for (const auto& e : fs::directory_iterator(kData + "worked_con3"))
            fs::copy_file(e.path(), game.main() / e.path().filename());
        writeFile(game.main() / "config_mp.bak", "seta name \"Before\"\r\n");
        writeFile(game.main() / "FRWb_backup_pending.ini", "pending\r\n");
    }
    fs::path main() const { return game.main(); }
    // The folder made at construction, under the app folder given as folders.appFolder.
    fs::path results() const { return tmp.path() / "app" / "User Results"; }
};

} // namespace

TEST(HostileFiles, RememberedPathFileThatIsNoTextFileIsToldAndLeftAlone) {
    // The one-line file has a bound of its own: a 10 MB line is no path.
    for (const auto& h : hostileKinds(core::kFirstLineLimit)) {
        SCOPED_TRACE(h.why);
        TempDir tmp;
        const std::string app = tmp.folder();
        const fs::path pathFile = tmp.path() / "CoD_path.ini";
        // Huge is written as 10 << 20 = 10,485,760 bytes of 'x' rather than planted, because the
        // bound checked here is kFirstLineLimit, not kReadLimit.
        if (h.kind == Kind::Huge) {
            writeFile(pathFile, std::string(10 << 20, 'x'));
        } else {
            plant(pathFile, h.kind);
        }
        ScriptedDialogs dialogs;
        dialogs.expectMessage("Framewise could not read " + pathFile.string() + ": " +
                              h.why +
                              ".\r\nNothing was changed; repair or remove that file and start "
                              "Framewise again.");
        FakeRegistry registry;
        EXPECT_FALSE(locate::startUp(app, dialogs, registry).proceed);
        // Zero reads proves that start-up stops on the bad file before it looks anything up in the
        // registry.
        EXPECT_EQ(registry.reads, 0);
        // An unchanged size shows the huge file was neither truncated nor rewritten.
        if (h.kind == Kind::Huge)
            EXPECT_EQ(fs::file_size(pathFile), std::uintmax_t{10} << 20);
        else
            EXPECT_TRUE(stillThere(pathFile, h.kind));
    }
}

TEST(HostileFiles, RunRecordOrDumpListThatIsNoTextFileStopsTheReportWithItsName) {
    for (const auto& h : hostileKinds(core::kReadLimit)) {
        SCOPED_TRACE(h.why);
        {
            Install in;
            // A fresh Install for each of the two files, so the run record and the dump list are
            // tested apart.
            plant(in.main() / bench::kRunRecordFile, h.kind);
            ScriptedDialogs dialogs;
            const auto report = results::compileReport(in.folders.mainFolder, dialogs, core::codProfile());
            // An empty name means no report was made; cannotCompile carries the reason instead of
            // a dialog.
            EXPECT_TRUE(report.name.empty());
            EXPECT_EQ(report.cannotCompile,
                      "Error - The run record FRWb_setup.ini is damaged: " + h.why + ".");
            EXPECT_TRUE(stillThere(in.main() / bench::kRunRecordFile, h.kind));
        }
        {
            Install in;
            plant(in.main() / bench::kDumpListFile, h.kind);
            ScriptedDialogs dialogs;
            const auto report = results::compileReport(in.folders.mainFolder, dialogs, core::codProfile());
            EXPECT_TRUE(report.name.empty());
            EXPECT_EQ(report.cannotCompile,
                      "Error - The dump list FRWb_condump_list.ini could not be read (" + h.why +
                          "), so no console dump could be found.");
        }
    }
}

// Opening a FIFO for reading with no writer blocks, and the device link reads without end, so
// simply returning shows neither was read blindly.
TEST(HostileFiles, DumpThatIsNoTextFileIsNamedAndNeverHangsTheReport) {
    for (const auto& h : hostileKinds(core::kReadLimit)) {
        SCOPED_TRACE(h.why);
        Install in;
        plant(in.main() / "FRWb_3.lo", h.kind);
        ScriptedDialogs dialogs;
        dialogs.expectMessage("Error - The console dump FRWb_3.lo could not be read: " + h.why +
                              ".\r\n\r\nWhat it holds was left out of the report; every other "
                              "console dump was compiled.");
        // Only the bad dump is dropped: the report is still made under its usual name from the
        // other dumps.
        EXPECT_EQ(results::compileReport(in.folders.mainFolder, dialogs, core::codProfile()).name,
                  kReportName);
        EXPECT_TRUE(stillThere(in.main() / "FRWb_3.lo", h.kind));
    }
}

TEST(HostileFiles, ArchivedReportThatIsNoTextFileIsNotPreviewed) {
    for (const auto& h : hostileKinds(core::kReadLimit)) {
        SCOPED_TRACE(h.why);
        TempDir tmp;
        const fs::path report = tmp.path() / kReportName;
        plant(report, h.kind);
        ScriptedDialogs dialogs;
        dialogs.expectMessage("Error - The report could not be read: " + report.string() + " (" +
                              h.why + ")");
        // A false return means no preview; the expected message names the path and puts the reason
        // in parentheses.
        EXPECT_FALSE(archive::previewArchivedReport(report.string(), dialogs));
    }
}

// The remembered spreadsheet path: the user is asked, and the failure to keep the
// answer names the file and what it is.
TEST(HostileFiles, SpreadsheetPathFileThatIsNoTextFileIsToldAndLeftAlone) {
    for (const auto& h : hostileKinds(core::kFirstLineLimit)) {
        if (h.kind == Kind::Huge) continue; // an ordinary file: replaced by the answer
        SCOPED_TRACE(h.why);
        TempDir tmp;
        const std::string excel = (tmp.path() / "Office" / "EXCEL.EXE").string();
        writeFile(excel, "program");
        const fs::path pathFile = tmp.path() / "e_path.ini";
        plant(pathFile, h.kind);
        ScriptedDialogs dialogs;
        // In order: the user is asked to locate the spreadsheet program, chooses the file written
        // above, and is told why the answer could not be kept.
        dialogs.expectMessage(archive::kLocateExcel)
            .expectFileChoice(excel)
            .expectMessage(std::string(archive::kExcelPathNotSaved) + " in " + pathFile.string() +
                           " (" + h.why +
                           ").\r\n\r\nIt is used this time only; e_path.ini was left as it was.");
        // The chosen path is still used for this session even though it could not be saved.
        EXPECT_EQ(archive::openSpreadsheetPanel(tmp.folder(), dialogs).pathText, excel);
        EXPECT_TRUE(stillThere(pathFile, h.kind));
    }
}

// A link planted under the coming report's name, in the results folder or in the
// game's main folder, is never written through.
TEST(HostileFiles, ReportIsNeverWrittenThroughAPlantedLink) {
    {
        Install in;
        const fs::path victim = in.tmp.path() / "victim.cfg";
        writeFile(victim, "precious\r\n");
        // The link stands where the results folder should receive the report and points at a file
        // outside every tool folder.
        fs::create_symlink(victim, in.results() / kReportName);
        ScriptedDialogs dialogs;
        // The run waits whole for the link to be taken away.
        dialogs
            .expectMessage("Error - The report " + kReportName +
                           " could not be saved in the results folder " + in.results().string() +
                           "/ (a link stands under that name).")
            .expectMessage(std::string("CODconfig.bak has been restored to CODconfig.cfg\r\n\r\n") +
                           results::kRunKeptNotArchived);
        // The run is not archived, the victim keeps its text, the link stays, and the run record
        // stays in the main folder, so the run can be made again.
        auto out = results::makeResults(in.folders, dialogs);
        EXPECT_FALSE(out.archived);
        EXPECT_EQ(readFile(victim), "precious\r\n");
        EXPECT_TRUE(fs::is_symlink(in.results() / kReportName));
        EXPECT_TRUE(fs::exists(in.main() / "FRWb_setup.ini"));
    }
    {
        Install in;
        const fs::path victim = in.tmp.path() / "victim.cfg";
        writeFile(victim, "precious\r\n");
        // Here the link stands in the game's main folder instead; the run still ends normally.
        fs::create_symlink(victim, in.main() / kReportName);
        ScriptedDialogs dialogs;
        dialogs.expectMessage("CODconfig.bak has been restored to CODconfig.cfg\r\n\r\nAll "
                              "Framewise related files have been removed from your CallOfDuty "
                              "Directory.");
        auto out = results::makeResults(in.folders, dialogs);
        EXPECT_TRUE(out.archived);
        EXPECT_EQ(readFile(victim), "precious\r\n");
        // The report in the results folder matches the fixture, so it was written afresh rather
        // than taken from or through the link.
        EXPECT_EQ(readFile(in.results() / kReportName), readFile(kData + kReportName));
    }
}

// A dump planted as a link is no file the game wrote: setting the run's files
// aside never follows it, names it, and copies nothing it points at.
TEST(HostileFiles, DumpThatIsALinkIsNamedAndNeverCopiedAside) {
    struct Case {
        const char* what;
        std::function<void(Install&)> prepare;
        const char* folder; // where the run's files go
    };
    // Each case reaches the step that sets the run's files aside by a different path and names the
    // folder they go to.
    const Case cases[] = {
        {"a dump in no report", [](Install& in) { writeFile(in.main() / "FRWb_3.lo", ""); },
         "FRWb_120426_193005_unreported"},
        {"a run no report can be made of",
         [](Install& in) { writeFile(in.main() / "FRWb_condump_list.ini", "FRWb_3.lo\nFRWb_6.lo\n"); },
         "FRWb_damaged_run_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install in;
        const fs::path victim = in.tmp.path() / "passwd";
        writeFile(victim, "root:x:0:0\n");
        // The link poses as one more dump in the main folder and points at the victim file.
        fs::create_symlink(victim, in.main() / "FRWb_9.lo");
        c.prepare(in);
        // Collects every message, answers Ok, and returns empty text to each input or file choice,
        // so the run goes on whatever it asks.
        struct Told : core::Dialogs {
            std::string all;
            core::Answer message(const core::Message& m) override {
                all += m.text + "\n";
                return core::Answer::Ok;
            }
            std::string inputBox(const std::string&, const std::string&,
                                 const std::string&) override {
                return {};
            }
            std::string openFile(core::FileDialog, const std::string&) override { return {}; }
        } told;
        // The result is ignored: only the messages shown and the files left behind are checked.
        results::makeResults(in.folders, told);
        EXPECT_NE(told.all.find("FRWb_9.lo is a link, not a file the game wrote, so it was not "
                                "followed or copied."),
                  std::string::npos)
            << told.all;
        EXPECT_TRUE(fs::is_directory(in.results() / c.folder)) << told.all;
        // The folder for the run's files is made, yet the link is not copied into it, and the
        // victim keeps its text.
        EXPECT_FALSE(fs::exists(in.results() / c.folder / "FRWb_9.lo"));
        EXPECT_EQ(readFile(victim), "root:x:0:0\n");
    }
}
