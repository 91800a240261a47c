/*
 * Turns the program's arguments and the options file into Options and runs the game. runProgram
 * reads gamesim.ini from the game folder through readOptionsFile, then hands those options to
 * parseArguments as defaults, so command-line options are applied after the file's. Single values
 * from the command line replace the file's, while --fail-dump names add up. Both paths apply each
 * option through applyOption. Arguments that are not options are joined into the game's command
 * line, which goes to Game::start, and the run's Outcome picks the messages on err and the exit
 * status.
 */
#include "options.h"

#include "draw.h"
#include "game.h"
#include "core/game_profile.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>

namespace gamesim {

namespace {

// True only when the whole text is a base-10 long: from_chars takes no leading blanks or '+', so
// "12" and "-3" pass while "", " 12", "+5", "12x" and values beyond long's range fail.
bool toNumber(const std::string& text, long& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

bool applyOption(Options& options, const std::string& option, std::string& error) {
    // Splits at the first '=': "--seed=7" gives name "--seed" and value "7", and "--draw-log=a=b"
    // keeps "a=b" as value. hasValue tells "--draw" (no value) from "--draw=" (empty value), so
    // the plain flags below reject any "=", even an empty one, and fall through to unknown option.
    const auto eq = option.find('=');
    const std::string name = option.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : option.substr(eq + 1);
    const bool hasValue = eq != std::string::npos;
    long number = 0;
    // Shared check for numeric options: the value must be present, a whole number and at least
    // minimum, else error names the option, e.g. "--idle-frames=0" gives "--idle-frames needs a
    // whole number of at least 1". The parsed result is left in number.
    auto needNumber = [&](long minimum) {
        if (hasValue && toNumber(value, number) && number >= minimum) return true;
        error = name + " needs a whole number of at least " + std::to_string(minimum);
        return false;
    };
    // Unlike the flags below, --help and -h also match with a value, which is ignored.
    if (name == "--help" || name == "-h") {
        options.help = true;
    } else if (name == "--windowed" && !hasValue) {
        options.windowed = true;
    } else if (name == "--profile") {
        // Any game the tool knows: one writing below the home folder plays as
        // OpenArena's engine, any other as Call of Duty's.
        const core::GameProfile* game = core::profileByKey(value);
        if (!game) {
            error = "--profile needs " + core::profileKeys(" or ");
            return false;
        }
        // Assigned rather than or-ed, so a later --profile replaces an earlier one in either
        // direction.
        options.openArena = *game->homeFolder != '\0';
    } else if (name == "--draw" && !hasValue) {
        options.draw = true;
    } else if (name == "--draw-log") {
        if (value.empty()) {
            error = "--draw-log needs a file name";
            return false;
        }
        options.drawLog = value;
    } else if (name == "--exit-when-idle" && !hasValue) {
        options.exitWhenIdle = true;
    } else if (name == "--largest-mode") {
        // Width and height split at the first lowercase 'x': "1600x1200" gives 1600 and 1200,
        // while "1600X1200", "1600x" or "0x480" fail. The 100000 cap keeps both casts to int in
        // range.
        const auto x = value.find('x');
        long w = 0, h = 0;
        if (x == std::string::npos || !toNumber(value.substr(0, x), w) ||
            !toNumber(value.substr(x + 1), h) || w < 1 || h < 1 || w > 100000 || h > 100000) {
            error = "--largest-mode needs a size such as 1600x1200";
            return false;
        }
        options.largestWidth = static_cast<int>(w);
        options.largestHeight = static_cast<int>(h);
    } else if (name == "--crash-after-plays") {
        if (!needNumber(1)) return false;
        options.crashAfterPlays = static_cast<int>(number);
    } else if (name == "--fail-dump") {
        if (value.empty()) {
            error = "--fail-dump needs a dump name or *";
            return false;
        }
        // Each --fail-dump adds a name instead of replacing, so names from the file and the
        // command line accumulate, duplicates included.
        options.failDumps.push_back(value);
    } else if (name == "--max-frames") {
        // Minimum 0 here, unlike --idle-frames, since 0 stands for no frame limit.
        if (!needNumber(0)) return false;
        options.maxFrames = number;
    } else if (name == "--idle-frames") {
        if (!needNumber(1)) return false;
        options.idleFrames = number;
    } else if (name == "--hold-quit") {
        if (value.empty()) {
            error = "--hold-quit needs a file name";
            return false;
        }
        options.holdQuit = value;
    } else if (name == "--seed") {
        // The minimum of 0 keeps negative numbers out of the unsigned cast; seeds above long's
        // maximum cannot be given.
        if (!needNumber(0)) return false;
        options.seed = static_cast<std::uint64_t>(number);
    } else {
        // Known names used wrongly, like "--windowed=1", also end here, and the message quotes the
        // whole option.
        error = "unknown option " + option;
        return false;
    }
    return true;
}

Arguments parseArguments(const std::vector<std::string>& args, Options defaults) {
    // Starts from the defaults (the options file's values in runProgram) and applies each option
    // in argument order on top of them.
    Arguments a{std::move(defaults), {}, {}};
    for (const auto& arg : args) {
        // Anything starting with "--", or exactly "-h", is an option; every other word, "-x"
        // included, joins the command line with one blank: {"--windowed", "+exec", "a.cfg"} gives
        // commandLine "+exec a.cfg".
        if (arg.rfind("--", 0) == 0 || arg == "-h") {
            // Stops at the first bad option: a comes back with error set and the options and
            // command line only partly filled.
            if (!applyOption(a.options, arg, a.error)) return a;
        } else {
            if (!a.commandLine.empty()) a.commandLine += ' ';
            a.commandLine += arg;
        }
    }
    return a;
}

bool readOptionsFile(const std::string& content, Options& options, std::string& error) {
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        // '#' cuts the rest of the line, even inside a value, so a value cannot hold '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        // Trimming blanks, tabs and carriage returns lets CRLF files and indented lines through;
        // lines left empty are skipped.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        const auto last = line.find_last_not_of(" \t\r");
        // Each line goes to applyOption whole, so it needs the leading dashes, e.g. "--seed=5".
        // The first bad line stops reading, with the earlier lines already applied to options.
        if (!applyOption(options, line.substr(first, last - first + 1), error)) return false;
    }
    return true;
}

// Printed by runProgram for --help; it is plain text, so the option names and defaults in it are
// not checked against applyOption or Options.
std::string helpText() {
    return R"(gamesim - stand-in for the game, installed as CoDMP.exe

Usage: CoDMP.exe [options] [+command ...]   e.g.  CoDMP.exe +exec FRWb_lo.cfg

Run it with the game folder as working folder. It loads MAIN/config_mp.cfg, then
runs the "+" commands and the scripts they start, in simulated time (no waiting),
plays demos from MAIN/demos and writes console dumps into MAIN. It ends on "quit"
(saving MAIN/config_mp.cfg). When it has nothing left to run (the scripts ended
without "quit", or a demo could not be opened) it stays in its menu like the
game, doing nothing until it is ended; --exit-when-idle makes it exit instead.

Commands: exec vstr wait echo set seta bind unbindall r_mode vid_restart timedemo
          demo clear condump quit, and any variable name.

Options (also read from gamesim.ini in the game folder, one per line, "#" starts
a comment; options given on the command line come after the file's):
  --crash-after-plays=N  exit at once with status 1 when the N-th demo play has
                         ended (its result line printed, its dump not written)
  --profile=openarena    play OpenArena as Debian installs it: MAIN is
                         <home>/baseoa, home being "+set fs_homepath DIR" of the
                         command line or ~/.openarena; q3config.cfg, demos
                         *.dm_71, condump only to .txt names, and the engine's
                         "<frames> frames <s> seconds <fps> fps <ms> ms" results
  --windowed             the mode line says "windowed" instead of "fullscreen"
  --largest-mode=WxH     a display that shows no mode wider or taller than WxH:
                         setting a larger one prints the engine's warning and
                         falls back to mode 3 (640x480), whose figures the dump
                         then holds under that mode line
  --fail-dump=NAME       "condump NAME" cannot open its file and prints
                         "ERROR: couldn't open NAME."; NAME * fails every dump;
                         may be given more than once
  --exit-when-idle       with nothing left to run, exit with status 2 instead of
                         staying in the menu
  --idle-frames=N        frames with nothing to run before it counts as having
                         nothing left to run (default 1000)
  --max-frames=N         give up after N simulated frames with status 3
                         (default 2000000, enough for the largest chain with
                         a 2 MB demo; 0 = no limit)
  --hold-quit=NAME       at "quit", write NAME.waiting into the game folder and
                         keep running (in real time) until a file NAME appears
                         there, at most 120 s; then save MAIN/config_mp.cfg and
                         exit as usual
  --seed=N               seed of the run-to-run spread of the figures (default 1)
  --draw                 open a window and present every frame through OpenGL
                         in real time (Linux only): a play's frames are paced by
                         MAIN/demos/<name>.frametimes, "F [S N]": frames of F ms
                         with a frame of S ms in place of every N-th (e.g.
                         "4 40 150"); without it, evenly at the play's figure.
                         Frames outside plays take 10 ms, a demo's load 50 ms.
                         The result line then holds the play's measured time.
  --draw-log=FILE        with --draw, write FILE as the window closes: a line
                         per frame shown, "<us since the last swap> <play>",
                         play counted from 1 as plays end, 0 outside plays
  --help                 this text

Demos: "demo <name>" loads MAIN/demos/<name>.dm_2 at once, before the next
command of its line runs: it prints a loading block (with the mode line), so a
condump right after it holds that block. A play of B bytes then takes
100 + B/256 frames and prints B/1024 further lines; with timedemo 1 it ends
with "<frames> frames, <seconds> seconds: <fps> fps", then runs nextdemo.
A demo that cannot be opened prints
  Not found: demos/<name>.dm_2
  ********************
  ERROR: couldn't open demos/<name>.dm_2
  ********************
and drops to the menu: the rest of the line runs in the next frame, nextdemo
never runs.

Figures: fps follow from the screen mode, r_picmip, r_texturebits,
r_dynamiclight, cg_marks, cg_brass, the demo's size and the seed. To fix them,
put <name>.fps beside <name>.dm_2: numbers separated by blanks or line ends,
one per play of that demo in the order the plays start (warm-up plays count),
starting over from the first when the list is used up. The result line shows
the figure with one decimal.

Exit status: 0 quit, 1 crash on demand, 2 nothing left to run (with
--exit-when-idle), 3 frame limit, 4 scripts that never let a frame end (vstr
feeding itself), 64 bad option.
)";
}

int runProgram(const std::vector<std::string>& args, const std::string& gameFolder,
               std::ostream& out, std::ostream& err, const std::function<void()>& stayInMenu) {
    Options options;
    std::string error;
    {
        // A missing or unreadable file is skipped without a message; only a file that reads but
        // holds a bad line ends the program with kExitUsage.
        std::ifstream in(std::filesystem::path(gameFolder) / kOptionsFile, std::ios::binary);
        if (in &&
            !readOptionsFile(std::string(std::istreambuf_iterator<char>(in), {}), options, error)) {
            err << "gamesim: " << kOptionsFile << ": " << error << "\n";
            return kExitUsage;
        }
    }
    Arguments parsed = parseArguments(args, options);
    // Errors are checked before --help, so a bad option in the file or on the command line wins
    // even when --help is given.
    if (!parsed.error.empty()) {
        err << "gamesim: " << parsed.error << " (try --help)\n";
        return kExitUsage;
    }
    if (parsed.options.help) {
        out << helpText();
        return kExitQuit;
    }
    if (parsed.options.openArena) {
        // The engine takes its home folder from the command line before any script runs.
        std::istringstream words(parsed.commandLine);
        // The word after the last "fs_homepath" wins: "+set fs_homepath /tmp/h +exec a.cfg" gives
        // "/tmp/h". No option sets homePath, so it is only filled here.
        for (std::string w, previous; words >> w; previous = w)
            if (previous == "fs_homepath") parsed.options.homePath = w;
        if (parsed.options.homePath.empty()) {
            // Without fs_homepath the home is $HOME/.openarena, or ./.openarena when HOME is
            // unset.
            const char* home = std::getenv("HOME");
            parsed.options.homePath = std::string(home ? home : ".") + "/.openarena";
        }
    }
    Game game(gameFolder, parsed.options);
    std::unique_ptr<Presenter> window;
    if (parsed.options.draw) {
        // A window that cannot open ends the run before the game starts, with
        // openWindowPresenter's message and kExitUsage.
        window = openWindowPresenter(error, parsed.options.drawLog);
        if (!window) {
            err << "gamesim: " << error << "\n";
            return kExitUsage;
        }
        // The game gets a raw pointer; window keeps ownership in this function.
        game.setPresenter(window.get());
    }
    game.start(parsed.commandLine);
    const Outcome outcome = game.run();
    if (outcome == Outcome::Idle && !parsed.options.exitWhenIdle) {
        // Flushed because stayInMenu is expected not to return, so the message must be out before
        // it is called.
        err << "gamesim: nothing left to run; staying in the menu until ended\n" << std::flush;
        stayInMenu();
    } else if (outcome == Outcome::Idle) {
        err << "gamesim: nothing left to run; exiting\n";
    }
    if (outcome == Outcome::FrameLimit)
        err << "gamesim: still running after " << game.frames() << " frames; exiting\n";
    if (outcome == Outcome::Hung)
        err << "gamesim: the scripts ran " << Game::kMaxCommandsPerFrame
            << " commands without letting a frame end; exiting\n";
    if (outcome == Outcome::Crashed)
        err << "gamesim: crashing on demand after " << game.playsEnded() << " demo plays\n";
    // The status comes from the outcome alone; the messages above only explain it, and a quit
    // prints none.
    return exitStatusOf(outcome);
}

} // namespace gamesim
