// The kill and fault walk: the installed command line, run with a shim that
// numbers every call that changes a file, is killed at each of those calls in
// turn, and made to fail at each one as a full disk and as a failing disk would,
// or from it on as a disk that stays full would. Call of Duty and OpenArena
// installs, and the spreadsheet export and the window's Generate Results in
// programs of their own. After each point the player frees the disk and
// carries on as a player would (Generate Results, then a new benchmark) and the
// same three rules are checked after every step.
//
// FRAMEWISE_WALK_CLI names another framewise-cli to walk (an older build, say).
// FRAMEWISE_WALK_ONLY walks only the scenarios whose name holds that text (a
// scenario tried alone while it is written; the test command walks them all),
// and FRAMEWISE_WALK_AT only the points that strike that call.
#include "core/textfile.h"
#include "platform/processes.h"
#include "platform/single_instance.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::waitFor;
using testing_support::writeFile;

// The window's Generate Results, pressed in the real window offscreen.
const std::string kWindowResults = "window: Generate Results";

// Two levels at one resolution: two dumps, two result lines per report.
const std::string kChoices = "--levels normal,high --res 640x480 --runs 3 --yes";
constexpr std::size_t kResultLines = 2;

std::string cliProgram() {
    const char* other = std::getenv("FRAMEWISE_WALK_CLI");
    return other && *other ? other : CLI_PROGRAM;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// One struck call: which one, and how.
struct Fault {
    long at = 0;               // 0: none
    std::string mode = "kill"; // kill, enospc, eio, full (the disk stays full after it)
};

// Which game the install is: Call of Duty in one folder, or OpenArena as Debian
// installs it, its program and data in one folder and the player's files in a
// home folder of their own.
enum class Game { CallOfDuty, OpenArena };

// A program folder with framewise-cli and its archive, and a game whose
// CoDMP.exe is the stand-in behind a small script that notes, outside the game's
// folders, the comment of every benchmark it starts and finishes.
class Install {
  public:
    explicit Install(const fs::path& root, Game g = Game::CallOfDuty) : root_(root), game_(g) {}

    bool openArena() const { return game_ == Game::OpenArena; }
    fs::path root() const { return root_; }
    fs::path program() const { return root_ / "Framewise" / "framewise-cli"; }
    fs::path archive() const { return root_ / "Framewise" / "User Results"; }
    fs::path game() const { return root_ / (openArena() ? "openarena" : "game"); }
    fs::path home() const { return root_ / "home"; }
    fs::path main() const { return openArena() ? home() / "baseoa" : game() / "MAIN"; }
    fs::path played() const { return root_ / "played.log"; }
    // The player's configuration and the tool's backup of it, in this game's names.
    fs::path config() const { return main() / (openArena() ? "q3config.cfg" : "config_mp.cfg"); }
    fs::path backup() const { return main() / (openArena() ? "q3config.bak" : "config_mp.bak"); }
    // A dump's file as the game writes it: the dump list names it without the
    // extension OpenArena's console adds.
    std::string dumpFile(const std::string& listed) const {
        return listed + (openArena() ? ".txt" : "");
    }
    // What every command is told of the game.
    std::string gameArgs() const {
        return " --game " + quoted(game()) +
               (openArena() ? " --profile openarena --fs-homepath " + quoted(home()) : "");
    }

    void create() {
        fs::create_directories(archive());
        fs::copy_file(cliProgram(), program());
        // The spreadsheet the export starts, remembered as the window remembers it.
        const fs::path sheet = root_ / "Office" / "EXCEL.EXE";
        writeFile(sheet, "the spreadsheet");
        writeFile(program().parent_path() / "e_path.ini", sheet.string() + "\r\n");
        std::string starter = "CoDMP.exe", record = "MAIN/FRWb_setup.ini";
        std::string gameOptions = "--exit-when-idle\n";
        if (openArena()) {
            writeFile(game() / "baseoa" / "pak0.pk3", "pak");
            writeFile(config(), "unbindall\nbind w \"+forward\"\nseta name \"Player\"\n");
            writeFile(main() / "demos" / "bench1.dm_71", std::string(4096, 'd'));
            starter = "openarena";
            record = "../home/baseoa/FRWb_setup.ini";
            gameOptions = "--profile=openarena\n" + gameOptions;
        } else {
            testing_support::makeGameInstall(game());
        }
        // A game left in its menu (scripts it cannot play) exits rather than waits
        // for ever, and is noted apart from one that played its benchmark through.
        writeFile(game() / "gamesim.ini", gameOptions);
        // The note is found from the script's own place, so a copy of this
        // install (every point starts from one) notes into its own log.
        writeFile(game() / starter, "#!/bin/sh\n"
                                    "here=\"$(dirname \"$0\")\"\n"
                                    "log=\"$here/../played.log\"\n"
                                    "c=$(tail -n 1 \"$here/" +
                                        record +
                                        "\" | tr -d '\\r')\n"
                                        "echo \"started $c\" >> \"$log\"\n" +
                                        quoted(GAMESIM_PROGRAM) +
                                        " \"$@\"\n"
                                        "s=$?\n"
                                        "if [ $s -eq 0 ]; then echo \"ended $c\"; "
                                        "else echo \"failed $s $c\"; fi >> \"$log\"\n");
        fs::permissions(game() / starter, fs::perms::owner_all);
    }

    struct Outcome {
        int status = -1;
        std::string err;
    };

    // framewise-cli with args, standard input closed, the fault struck when given.
    Outcome cli(const std::string& args, const Fault& fault = {}, const fs::path& log = {}) const {
        const fs::path err = root_ / "err.txt";
        std::string env;
        if (fault.at > 0 || !log.empty())
            env = "LD_PRELOAD=" + quoted(FAULT_SHIM) +
                  " FRAMEWISE_FAULT_AT=" + std::to_string(fault.at) +
                  " FRAMEWISE_FAULT_MODE=" + fault.mode +
                  (log.empty() ? "" : " FRAMEWISE_FAULT_LOG=" + quoted(log)) + " ";
        // The export and the window run in programs of their own: framewise-cli
        // has no export, and the window is the window.
        std::string invoked = quoted(program()) + " " + args + gameArgs();
        if (args == "export")
            invoked = quoted(EXPORT_DRIVER) + " " + quoted(program().parent_path()) + " " +
                      quoted(game());
#ifdef WINDOW_DRIVER
        if (args == kWindowResults) {
            // The game as the window remembers it (framewise-cli is told it on
            // its command line), and Qt's runtime folder made beforehand: the
            // window's own calls are the ones struck, not Qt's.
            writeFile(program().parent_path() / "CoD_path.ini", game().string() + "/\r\n");
            const fs::path runtime = root_ / "runtime";
            fs::create_directories(runtime);
            fs::permissions(runtime, fs::perms::owner_all);
            invoked = "XDG_RUNTIME_DIR=" + quoted(runtime) + " " + quoted(WINDOW_DRIVER) + " " +
                      quoted(program().parent_path());
        }
#endif
        // The shim goes into the program alone, not into the timeout around it.
        const std::string command = "cd " + quoted(root_) + " && timeout 120 env " + env + invoked +
                                    " >/dev/null 2>" + quoted(err) + " </dev/null";
        Outcome o;
        const int raw = std::system(command.c_str());
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.err = readFile(err);
        return o;
    }

    // Every benchmark the game started has ended.
    // A command that started the game may return, or be killed, before the game
    // has noted its start; so the game counts as running while any process
    // works in this install's folders (a process the command started is in one
    // from its first moment: it inherits the command's working folder), and
    // until a second look 10 ms later agrees.
    bool gameQuiet() const {
        int quietChecks = 0;
        return waitFor(
            [&] {
                const std::string log = readOrEmpty(played());
                const bool noted =
                    count(log, "started ") == count(log, "ended ") + count(log, "failed ");
                quietChecks = noted && !processInside() ? quietChecks + 1 : 0;
                return quietChecks >= 2;
            },
            std::chrono::seconds(60));
    }

    bool processInside() const {
        std::error_code ec;
        const std::string root = fs::weakly_canonical(root_, ec).string() + "/";
        for (const auto& e : fs::directory_iterator("/proc", ec)) {
            std::error_code ignored;
            const std::string cwd = fs::read_symlink(e.path() / "cwd", ignored).string() + "/";
            if (!ignored && cwd.rfind(root, 0) == 0) return true;
        }
        return false;
    }

    // Games that could not play what they were started on.
    std::string failedGames() const {
        std::string out;
        std::istringstream in(readOrEmpty(played()));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("failed ", 0) == 0) out += "a game stopped: " + line + "; ";
        return out;
    }

    // Comments of the benchmarks the game played to the end: each one's results
    // were measured and must never be lost.
    std::set<std::string> measured() const {
        std::set<std::string> out;
        std::istringstream in(readOrEmpty(played()));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("ended ", 0) == 0) out.insert(line.substr(6));
        return out;
    }

    static std::string readOrEmpty(const fs::path& p) {
        std::error_code ec;
        return fs::is_regular_file(p, ec) ? readFile(p) : std::string();
    }
    static std::size_t count(const std::string& text, const std::string& word) {
        std::size_t n = 0;
        for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    }

  private:
    fs::path root_;
    Game game_;
};

// The reports the player has: every file of the archive, and those kept in the
// game's main folder when the archive could not take them.
std::map<std::string, std::string> reports(const Install& in) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // A report is a .txt file; what measured it (.system.json) and hidden
    // scratch files are not reports.
    for (const auto& e : fs::directory_iterator(in.archive(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.front() != '.' && e.path().extension() == ".txt")
            out[e.path().string()] = readFile(e.path());
    }
    for (const auto& e : fs::directory_iterator(in.main(), ec))
        if (e.path().filename().string().rfind("Framewise_", 0) == 0 && e.is_regular_file())
            out[e.path().string()] = readFile(e.path());
    return out;
}

std::string commentOf(const std::string& report) {
    for (const auto& line : core::splitLines(report))
        if (line.rfind("   COMMENT:  ", 0) == 0) return line.substr(13);
    return {};
}

std::size_t resultLines(const std::string& report) {
    std::size_t n = 0;
    for (const auto& line : core::splitLines(report))
        if (has(line, "AVERAGE FPS:")) ++n;
    return n;
}

// The run waiting in the main folder can still be compiled whole: its record,
// and every dump its list names.
std::optional<std::string> compilableRun(const Install& in) {
    std::string why;
    auto record = core::readLines(in.main() / "FRWb_setup.ini", &why);
    auto list = core::readLines(in.main() / "FRWb_condump_list.ini", &why);
    if (!record || record->empty() || !list) return std::nullopt;
    for (const auto& dump : *list) {
        std::error_code ec;
        if (dump.empty() || !fs::is_regular_file(in.main() / in.dumpFile(dump), ec))
            return std::nullopt;
    }
    return record->back();
}

// The dumps of a report that it could not hold, kept beside it.
std::size_t unreportedBeside(const std::string& reportPath) {
    fs::path folder = reportPath;
    folder.replace_extension();
    folder += "_unreported";
    std::error_code ec;
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) ++n;
    return n;
}

// A report accounts for its run's measured results: it holds every result line,
// or the dumps of the lines it lacks stand beside it.
bool accountsForItsRun(const std::string& path, const std::string& text) {
    const std::size_t lines = resultLines(text);
    return lines == kResultLines ||
           (lines < kResultLines && unreportedBeside(path) >= kResultLines - lines);
}

// A run whose record the player deleted: its comment and the dumps it had, noted
// outside the game's folders when it was deleted. Nothing when none was.
struct Orphan {
    std::string comment;
    std::vector<std::string> dumps; // file names
};
std::optional<Orphan> orphanOf(const Install& in) {
    auto lines = core::readLines(in.root() / "orphan.txt");
    if (!lines || lines->empty()) return std::nullopt;
    return Orphan{lines->front(), {lines->begin() + 1, lines->end()}};
}

// Every dump of the orphan stands in folder.
bool holdsOrphan(const Orphan& o, const fs::path& folder) {
    std::error_code ec;
    for (const auto& d : o.dumps)
        if (!fs::is_regular_file(folder / d, ec)) return false;
    return true;
}

// Runs no report could be made of, set aside whole: their comments, when every
// dump their list names is there.
std::set<std::string> setAside(const Install& in) {
    std::set<std::string> out;
    std::error_code ec;
    const auto orphan = orphanOf(in);
    for (const auto& e : fs::directory_iterator(in.archive(), ec)) {
        if (!e.is_directory() || e.path().filename().string().rfind("FRWb_damaged_run_", 0) != 0)
            continue;
        if (orphan && !fs::exists(e.path() / "FRWb_setup.ini", ec) && holdsOrphan(*orphan, e.path()))
            out.insert(orphan->comment);
        auto record = core::readLines(e.path() / "FRWb_setup.ini");
        auto list = core::readLines(e.path() / "FRWb_condump_list.ini");
        if (!record || record->empty() || !list) continue;
        bool whole = true;
        for (const auto& dump : *list)
            whole = whole && fs::is_regular_file(e.path() / in.dumpFile(dump), ec);
        if (whole) out.insert(record->back());
    }
    return out;
}

// The three rules, checked after every step. Each returns what broke, or nothing.
struct Rules {
    const Install& in;
    std::string player; // the player's own configuration (config_mp.cfg, q3config.cfg)

    // 1. Every measured result is in an archived report (or, when its dump is
    //    damaged, kept beside it), still compilable, or set aside whole.
    std::string results(bool mustBeArchived) const {
        std::set<std::string> archived = setAside(in);
        for (const auto& [path, text] : reports(in))
            if (accountsForItsRun(path, text)) archived.insert(commentOf(text));
        const auto waiting = mustBeArchived ? std::nullopt : compilableRun(in);
        // A run without its record waits whole while every dump of it is there.
        const auto orphan = orphanOf(in);
        const bool orphanWaits = !mustBeArchived && orphan && holdsOrphan(*orphan, in.main());
        std::string broken;
        for (const auto& c : in.measured())
            if (!archived.count(c) && waiting != c && !(orphanWaits && orphan->comment == c))
                broken += "the results of \"" + c + "\" are neither archived nor compilable; ";
        return broken;
    }

    // 2. No report was replaced or emptied, and none is partial or doubled.
    std::string archive(const std::map<std::string, std::string>& before) const {
        const auto now = reports(in);
        std::string broken;
        for (const auto& [path, text] : before) {
            auto it = now.find(path);
            if (it == now.end())
                broken += path + " disappeared; ";
            else if (it->second != text)
                broken += path + " was replaced; ";
        }
        std::map<std::string, int> perRun;
        const auto measured = in.measured();
        for (const auto& [path, text] : now) {
            // A run whose game quit before its first dump measured nothing: its
            // report holds the header alone, as Generate Results makes it.
            const bool measuredNothing = !measured.count(commentOf(text)) && resultLines(text) == 0;
            // Until the dumps it lacks stand beside it, its run must still wait whole.
            if (!measuredNothing && !accountsForItsRun(path, text) &&
                compilableRun(in) != commentOf(text))
                broken += path + " holds " + std::to_string(resultLines(text)) +
                          " result lines and the dumps of the others are not beside it; ";
            if (++perRun[commentOf(text)] == 2)
                broken += "the run \"" + commentOf(text) + "\" was archived twice; ";
        }
        return broken;
    }

    // 3. The player's configuration is in config_mp.cfg, or in config_mp.bak with
    //    a run record beside it, which is the sign that Generate Results gives it back
    //    (q3config.cfg and q3config.bak for OpenArena).
    std::string configuration(bool mustBeBack) const {
        const std::string cfg = Install::readOrEmpty(in.config());
        const std::string cfgName = in.config().filename().string();
        const std::string bakName = in.backup().filename().string();
        if (cfg == player) return {};
        if (mustBeBack) return cfgName + " is not the player's; ";
        const std::string bak = Install::readOrEmpty(in.backup());
        std::error_code ec;
        if (bak == player && fs::exists(in.main() / "FRWb_setup.ini", ec)) return {};
        // A run whose record was deleted is still marked by what it measured.
        if (const auto orphan = orphanOf(in); bak == player && orphan) {
            for (const auto& d : orphan->dumps)
                if (fs::exists(in.main() / d, ec)) return {};
        }
        return bak == player ? "the player's config is in " + bakName + " with no run record; "
                             : "the player's config is lost; ";
    }
};

// What became of the waiting run before the struck command.
enum class Waiting { Sound, DamagedDumps, DamagedRecord, NoDump, RecordDeleted, RunListDeleted };

struct Scenario {
    const char* name;
    std::string args; // the struck command
    Waiting waiting = Waiting::Sound;
    Game game = Game::CallOfDuty;
    // How each call is struck; none given: killed, ENOSPC, and for a sound run EIO.
    std::vector<std::string> modes = {};
};

struct Point {
    std::string scenario, mode, call;
    long at = 0;
    std::string broken;
};

// Where a part's time went, summed over its points: the fresh copy of the
// starting state, the commands (the struck one, then the player's two), the
// waits for the game to be seen quiet, and the three rules.
struct Spent {
    using clock = std::chrono::steady_clock;
    clock::duration reset{}, struck{}, results{}, runWait{}, quiet{}, rules{};
    static double s(clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 1000.0;
    }
    std::string text() const {
        std::ostringstream out;
        out << "copy " << s(reset) << " s, struck command " << s(struck) << " s, results "
            << s(results) << " s, run --wait " << s(runWait) << " s, waits for quiet "
            << s(quiet) << " s, rules " << s(rules) << " s";
        return out.str();
    }
};

// Every scenario the walk strikes, in the order the test command lists them.
const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all = {
        {"RUN over a run not yet compiled", "run " + kChoices + " --comment struck"},
        {"Generate Results", "results"},
        {"run --wait over a run not yet compiled", "run " + kChoices + " --wait --comment struck"},
        {"Generate Results of a run with damaged dumps", "results", Waiting::DamagedDumps},
        {"RUN over a run with damaged dumps", "run " + kChoices + " --comment struck",
         Waiting::DamagedDumps},
        {"Generate Results of a run with a damaged record", "results", Waiting::DamagedRecord},
        {"RUN over a run with a damaged record", "run " + kChoices + " --comment struck",
         Waiting::DamagedRecord},
        {"RUN over a run whose game wrote no dump", "run " + kChoices + " --comment struck",
         Waiting::NoDump},
        // The player deleted files of the waiting run; what it measured and the
        // player's config still stay.
        {"Generate Results of a run whose record was deleted", "results", Waiting::RecordDeleted},
        {"RUN over a run whose record and dump list were deleted",
         "run " + kChoices + " --comment struck", Waiting::RunListDeleted},
        // The disk stays full from the struck call on; the player then frees it.
        {"Generate Results on a disk that stays full",
         "results",
         Waiting::Sound,
         Game::CallOfDuty,
         {"full"}},
        {"RUN over a run not yet compiled on a disk that stays full",
         "run " + kChoices + " --comment struck",
         Waiting::Sound,
         Game::CallOfDuty,
         {"full"}},
        // Keeping damaged dumps beside the report, and setting a run aside whole,
        // write more than a sound run does.
        {"Generate Results of a run with damaged dumps on a disk that stays full",
         "results",
         Waiting::DamagedDumps,
         Game::CallOfDuty,
         {"full"}},
        {"Generate Results of a run with a damaged record on a disk that stays full",
         "results",
         Waiting::DamagedRecord,
         Game::CallOfDuty,
         {"full"}},
        // OpenArena: its own files (q3config.cfg) in a home folder apart from the
        // program; the failing disk takes the same write paths as the full one.
        {"Generate Results for OpenArena",
         "results",
         Waiting::Sound,
         Game::OpenArena,
         {"kill", "enospc"}},
        // The export of the waiting run into the spreadsheet, then the player goes on.
        {"Export of a run not yet compiled",
         "export",
         Waiting::Sound,
         Game::CallOfDuty,
         {"kill", "enospc", "full"}},
#ifdef WINDOW_DRIVER
        // The window's own Generate Results: its dialogs and what it then shows.
        {"The window's Generate Results", kWindowResults},
        {"The window's Generate Results of a run with damaged dumps", kWindowResults,
         Waiting::DamagedDumps},
#endif
        {"RUN over a run not yet compiled for OpenArena",
         "run " + kChoices + " --comment struck",
         Waiting::Sound,
         Game::OpenArena,
         {"kill", "enospc"}},
    };
    return all;
}

// How each call of a scenario is struck: as it says, or killed, ENOSPC and, for
// a sound run, EIO. The damaged runs take the same write paths as the sound one:
// a failing disk there is a full disk's twin, and the walk's time is kept.
std::vector<std::string> modesOf(const Scenario& s) {
    if (!s.modes.empty()) return s.modes;
    return s.waiting == Waiting::Sound ? std::vector<std::string>{"kill", "enospc", "eio"}
                                       : std::vector<std::string>{"kill", "enospc"};
}

// One part of the walk: a scenario struck in one way at each of its calls. The
// parts share nothing (each has its own install, home and program folder, in
// its own temporary folder), so ctest runs them side by side.
struct Part {
    std::size_t scenario = 0;
    std::string mode;
};

// Shown by its scenario and mode where gtest names the value a test ran with.
void PrintTo(const Part& p, std::ostream* out) {
    *out << scenarios()[p.scenario].name << ", " << p.mode;
}

std::vector<Part> parts() {
    std::vector<Part> out;
    for (std::size_t i = 0; i < scenarios().size(); ++i)
        for (const auto& mode : modesOf(scenarios()[i]))
            out.push_back({i, mode});
    return out;
}

// "RUN over a run not yet compiled", "kill": RunOverARunNotYetCompiled_kill.
std::string partName(const ::testing::TestParamInfo<Part>& info) {
    std::string name;
    bool upper = true;
    for (char c : std::string(scenarios()[info.param.scenario].name)) {
        const bool word = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (word) name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = !word;
    }
    return name + "_" + info.param.mode;
}

class FaultWalk : public ::testing::TestWithParam<Part> {
  public:
    // The installs live in memory where the system has a memory file system: a
    // point's calls are struck by the shim, not by the disk, so the disk's syncs
    // (about 30 in every RUN and Generate Results) only cost time there. Set
    // before the fixture makes its temporary folder; the commands inherit it.
    static void SetUpTestSuite() {
        std::error_code ec;
        if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0)
            ::setenv("TMPDIR", "/dev/shm", 1);
    }

  protected:
    testing_support::TempDir tmp;
    fs::path work = tmp.path() / "work";
    std::map<Game, std::string> player; // each game's player configuration

    fs::path templateRoot(Game g) const {
        return tmp.path() / (g == Game::OpenArena ? "template-openarena" : "template");
    }

    // The starting state of every point: a benchmark played and not yet
    // compiled, and one report archived before it. Made once per game.
    void makeTemplate(Game g) {
        if (player.count(g)) return;
        Install first(templateRoot(g), g);
        first.create();
        player[g] = readFile(first.config());
        ASSERT_EQ(first.cli("run " + kChoices + " --wait --comment archived").status, 0);
        ASSERT_EQ(first.cli("run " + kChoices + " --comment waiting").status, 0);
        ASSERT_TRUE(first.gameQuiet());
    }

    // The waiting run as the scenario wants it: a dump emptied and one cut to two
    // of its three results, or a record whose report name is broken.
    void damage(Waiting waiting) {
        const fs::path main = Install(work).main();
        if (waiting == Waiting::DamagedDumps) {
            writeFile(main / "FRWb_3.lo", "");
            std::istringstream dump(readFile(main / "FRWb_3.hi"));
            std::string cut;
            int results = 0;
            for (std::string line; std::getline(dump, line);)
                if (!has(line, " fps") || ++results <= 2) cut += line + "\n";
            writeFile(main / "FRWb_3.hi", cut);
        } else if (waiting == Waiting::NoDump) {
            // Its game quit before it wrote a dump: nothing of it was measured.
            for (const char* dump : {"FRWb_3.lo", "FRWb_3.hi"})
                fs::remove(main / dump);
            std::istringstream log(readFile(work / "played.log"));
            std::string kept;
            for (std::string line; std::getline(log, line);)
                if (!has(line, " waiting")) kept += line + "\n";
            writeFile(work / "played.log", kept);
        } else if (waiting == Waiting::RecordDeleted || waiting == Waiting::RunListDeleted) {
            // The player deletes the record (and the dump list) of the waiting run;
            // what it was is noted outside the game's folders for the rules.
            auto record = *core::readLines(main / "FRWb_setup.ini");
            std::vector<std::string> note{record.back()};
            const auto list = core::readLines(main / "FRWb_condump_list.ini");
            for (const auto& dump : list.value_or(std::vector<std::string>{}))
                note.push_back(dump + (fs::exists(main / (dump + ".txt")) ? ".txt" : ""));
            core::writeLines(work / "orphan.txt", note);
            fs::remove(main / "FRWb_setup.ini");
            if (waiting == Waiting::RunListDeleted) fs::remove(main / "FRWb_condump_list.ini");
        } else if (waiting == Waiting::DamagedRecord) {
            auto record = *core::readLines(main / "FRWb_setup.ini");
            record[record.size() - 3] = "not a report's name";
            core::writeLines(main / "FRWb_setup.ini", record);
        }
    }

    // The waiting run's files and the backup, by name; a file gone is missing.
    static std::map<std::string, std::string> runFiles(const Install& in) {
        std::map<std::string, std::string> out;
        std::vector<std::string> names = {"FRWb_setup.ini", "FRWb_condump_list.ini",
                                          in.backup().filename().string()};
        if (auto list = core::readLines(in.main() / "FRWb_condump_list.ini"))
            for (const auto& dump : *list)
                names.push_back(in.dumpFile(dump));
        for (const auto& name : names) {
            std::error_code ec;
            if (fs::is_regular_file(in.main() / name, ec)) out[name] = readFile(in.main() / name);
        }
        return out;
    }
    static std::string changed(const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& after) {
        std::string out;
        for (const auto& [name, bytes] : before) {
            auto it = after.find(name);
            if (it == after.end())
                out += name + " is gone ";
            else if (it->second != bytes)
                out += name + " was changed ";
        }
        for (const auto& [name, bytes] : after)
            if (!before.count(name)) out += name + " appeared ";
        return out;
    }

    void TearDown() override {
        // One guard file serves every point: all run from the same program folder.
        std::error_code ec;
        const std::string folder = fs::weakly_canonical((work / "Framewise"), ec).string() + "/";
        fs::remove(platform::guardFile(platform::singleCopyFolder(), "framewise", folder), ec);
        for (Game g : {Game::CallOfDuty, Game::OpenArena}) {
            const std::string first =
                fs::weakly_canonical((templateRoot(g) / "Framewise"), ec).string() + "/";
            fs::remove(platform::guardFile(platform::singleCopyFolder(), "framewise", first), ec);
        }
    }

    // Every point starts from a fresh copy of the starting state. The program
    // (38 MB with its debugging data) is only ever run, never written, so it is
    // linked instead of copied: the copy was most of a point's set-up.
    void reset(Game g) {
        fs::remove_all(work);
        const fs::path from = templateRoot(g);
        const fs::path program = Install(from, g).program();
        fs::create_directory(work, from);
        for (auto it = fs::recursive_directory_iterator(from);
             it != fs::recursive_directory_iterator(); ++it) {
            const fs::path to = work / fs::relative(it->path(), from);
            std::error_code ec;
            if (it->is_symlink())
                fs::copy_symlink(it->path(), to);
            else if (it->is_directory())
                fs::create_directory(to, it->path());
            else if (it->path() != program || (fs::create_hard_link(it->path(), to, ec), ec))
                fs::copy_file(it->path(), to);
        }
    }

    // The calls the command makes that change a file, by number.
    std::vector<std::string> calls(const Scenario& s) {
        const std::string& args = s.args;
        reset(s.game);
        damage(s.waiting);
        Install in(work, s.game);
        const fs::path log = tmp.path() / "calls.log";
        fs::remove(log);
        in.cli(args, {}, log);
        EXPECT_TRUE(in.gameQuiet());
        std::vector<std::string> out;
        std::istringstream text(Install::readOrEmpty(log));
        for (std::string line; std::getline(text, line);)
            out.push_back(line.substr(line.find(' ') + 1));
        return out;
    }

    // One point: strike, then carry on as a player, checking after every step.
    std::string walkPoint(const Scenario& s, const Fault& fault, Spent& spent) {
        using clock = std::chrono::steady_clock;
        auto mark = clock::now();
        // Adds the time since the last mark to one of spent's sums.
        auto lap = [&](clock::duration& into) {
            const auto now = clock::now();
            into += now - mark;
            mark = now;
        };
        reset(s.game);
        damage(s.waiting);
        Install in(work, s.game);
        lap(spent.reset);
        const Rules rules{in, player.at(s.game)};
        std::string broken;
        // What each step said goes with a broken rule, to tell why.
        auto step = [&](const std::string& what, const std::function<Install::Outcome()>& act,
                        bool last, clock::duration& commandTime) {
            const auto before = reports(in);
            lap(spent.rules);
            const Install::Outcome o = act();
            lap(commandTime);
            if (!in.gameQuiet()) broken += what + ": the game did not end; ";
            lap(spent.quiet);
            std::string b = rules.results(last) + rules.archive(before) + rules.configuration(last);
            lap(spent.rules);
            if (!b.empty())
                broken += "after " + what + " (status " + std::to_string(o.status) + ", \"" +
                          o.err + "\"): " + b;
        };
        // The export reads the run and gives the configuration back; it never
        // changes a dump, the run record or the backup.
        std::map<std::string, std::string> kept;
        if (s.args == "export") kept = runFiles(in);
        Install::Outcome struck;
        step(
            s.args, [&] { return struck = in.cli(s.args, fault); }, false, spent.struck);
        if (s.args == "export" && runFiles(in) != kept)
            broken += "the export changed the run's files: " + changed(kept, runFiles(in)) + "; ";
        // A command that was struck and still says it succeeded must have done its work.
        if (struck.status == 0) {
            std::error_code ec;
            if ((s.args == "results" || s.args == kWindowResults) &&
                fs::exists(in.main() / "FRWb_setup.ini", ec))
                broken += "results exited 0 and left the run waiting: " + struck.err + "; ";
            if (s.args == "export" && Install::readOrEmpty(in.config()) != player.at(s.game))
                broken +=
                    "export exited 0 and the configuration was not given back: " + struck.err +
                    "; ";
            if (s.args.rfind("run ", 0) == 0 &&
                !has(Install::readOrEmpty(in.played()), "started struck"))
                broken += "run exited 0 and the game was not started: " + struck.err + "; ";
        }
        // A disk that stays full cannot be written to for the message's sake, but
        // standard error still reaches the player: a failure is never silent.
        if (fault.mode == "full" && struck.status != 0 && struck.err.empty())
            broken += "exited with status " + std::to_string(struck.status) +
                      " (-1: killed by a signal) and said nothing on standard error; ";
        step(
            "results", [&] { return in.cli("results"); }, false, spent.results);
        step(
            "run --wait", [&] { return in.cli("run " + kChoices + " --wait --comment after"); },
            true, spent.runWait);
        return broken + in.failedGames();
    }
};

TEST_P(FaultWalk, NoResultNoReportAndNoConfigurationIsLostAtAnyPoint) {
    const Scenario& s = scenarios()[GetParam().scenario];
    const std::string& mode = GetParam().mode;
    const char* only = std::getenv("FRAMEWISE_WALK_ONLY");
    if (only && *only && !has(s.name, only)) GTEST_SKIP() << "FRAMEWISE_WALK_ONLY leaves it out";
    const char* at = std::getenv("FRAMEWISE_WALK_AT");
    const long onlyAt = at ? std::atol(at) : 0;
    const auto start = std::chrono::steady_clock::now();
    makeTemplate(s.game);
    if (HasFatalFailure()) return;
    const auto numbered = calls(s);
    ASSERT_FALSE(numbered.empty()) << s.name << ": the shim counted no call";
    std::vector<Point> failed;
    std::size_t points = 0;
    Spent spent;
    for (std::size_t at = 1; at <= numbered.size(); ++at) {
        if (onlyAt > 0 && static_cast<long>(at) != onlyAt) continue;
        ++points;
        Point p{s.name, mode, numbered[at - 1], static_cast<long>(at), {}};
        const auto pointStart = std::chrono::steady_clock::now();
        p.broken = walkPoint(s, {p.at, mode}, spent);
        const auto took = std::chrono::steady_clock::now() - pointStart;
        if (took > std::chrono::seconds(5))
            std::cout << "[ slow     ] " << s.name << ", " << mode << " at call " << at << " ("
                      << p.call << "): "
                      << std::chrono::duration_cast<std::chrono::seconds>(took).count() << " s"
                      << std::endl;
        if (!p.broken.empty()) failed.push_back(p);
    }
    // One line per part; the points of the whole walk are the sum of these lines.
    std::cout << "[ walk     ] " << s.name << ", " << mode << ": " << numbered.size()
              << " calls, " << points << " points in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                         .count() /
                     1000.0
              << " s (" << spent.text() << ")" << std::endl;
    for (const auto& p : failed)
        ADD_FAILURE() << p.scenario << ", " << p.mode << " at call " << p.at << " (" << p.call
                      << "): " << p.broken;
    EXPECT_TRUE(failed.empty()) << failed.size() << " of " << points << " points broke a rule";
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, FaultWalk, ::testing::ValuesIn(parts()), partName);

} // namespace
