/*
 * Simulates a game console engine for tests. A Game owns a cvar table, key binds, a CommandBuffer
 * and a console; start queues an exec of the config and then the "+" commands of the command line.
 * Each running frame executes the buffer twice, then advances any demo play, which prints chatter
 * lines and, when it ends, a timedemo line before it runs nextdemo. Commands such as exec, vstr,
 * set, demo, condump and quit act on that shared state, and quit writes the archived settings and
 * binds back to the config file. runFrames and run drive frames until the outcome leaves Running;
 * with a presenter, each frame is shown at its scripted time.
 */
#include "game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

namespace gamesim {

namespace fs = std::filesystem;

namespace {

// Names looked up through findEntry, so their case on disk need not match; kErrorRule frames the
// error a missing demo prints.
constexpr const char* kMainFolder = "MAIN";
constexpr const char* kDemosFolder = "demos";
constexpr const char* kFpsExtension = ".fps";
constexpr const char* kErrorRule = "********************\n";

// Indexed by r_mode. Index kFallbackMode is the 640 by 480 entry, used when the asked mode cannot
// be set.
constexpr VideoMode kModes[] = {{320, 240},   {400, 300},   {512, 384},   {640, 480},
                                {800, 600},   {960, 720},   {1024, 768},  {1152, 864},
                                {1280, 1024}, {1600, 1200}, {2048, 1536}, {856, 480}};
constexpr int kFallbackMode = 3;
constexpr const char* kVersionLine = "gamesim 1.2 sim-x86 win-x86 Dec  4 2026";

// The engine reads numbers the way atoi does: leading digits, 0 when there are none.
long leadingInt(const std::string& text) {
    // strtol skips leading blanks and takes a sign, so " -7x" gives -7; text out of range gives
    // LONG_MAX or LONG_MIN.
    return std::strtol(text.c_str(), nullptr, 10);
}

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           lowerAscii(text.substr(text.size() - end.size())) == lowerAscii(end);
}

// The stored entry of folder called name: exactly, else ignoring case as Windows would.
std::optional<fs::path> findEntry(const fs::path& folder, const std::string& name) {
    // fs::exists can succeed on a filesystem that ignores case, so the scan confirms the exact
    // spelling. The fallback returns whichever case-folded match the directory lists first, and an
    // unreadable folder gives nothing.
    std::error_code ec;
    if (fs::exists(folder / name, ec)) {
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().filename().string() == name) return e.path();
    }
    const std::string wanted = lowerAscii(name);
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (lowerAscii(e.path().filename().string()) == wanted) return e.path();
    return std::nullopt;
}

// The file's bytes unchanged, line ends included; nothing when it cannot be opened.
std::optional<std::string> readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// For {"set", "a", "b", "c"} from 2 this gives "b c"; from past the end it gives an empty string.
std::string joinWords(const std::vector<std::string>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

// A mixing step, used only to turn the seed, a demo name and a play count into a repeatable spread
// in modelFps.
std::uint64_t splitMix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Words of a play's own console traffic; none of them may look like a line the tool reads.
constexpr const char* kPlayers[] = {"Pvt.Adler", "Cpl.Brandt", "Sgt.Cole", "Lt.Dunn", "Pvt.Ellis"};

} // namespace

// FrameLimit and Running share one status; the return after the switch covers any value outside
// the listed outcomes.
int exitStatusOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Quit:
        return kExitQuit;
    case Outcome::Crashed:
        return kExitCrash;
    case Outcome::Idle:
        return kExitIdle;
    case Outcome::Hung:
        return kExitHung;
    case Outcome::FrameLimit:
    case Outcome::Running:
        return kExitFrameLimit;
    }
    return kExitFrameLimit;
}

// Only 0 to 11 name a mode; anything else, including -1, gives nothing here.
std::optional<VideoMode> videoMode(int mode) {
    if (mode < 0 || mode >= static_cast<int>(std::size(kModes))) return std::nullopt;
    return kModes[mode];
}

// For example, 2560 bytes give 100 + 10 = 110 frames and 2 lines of chatter.
DemoShape demoShape(std::uintmax_t bytes) {
    // One frame per 256 bytes on top of a short intro, one line of chatter per KiB.
    return {100 + static_cast<long>(bytes / 256), static_cast<int>(bytes / 1024)};
}

std::string timedemoLine(long frames, long milliseconds, double fps, bool openArena) {
    char text[160];
    if (openArena) {
        // The engine adds the shortest, mean and longest frame and their spread.
        const double mean = milliseconds / static_cast<double>(std::max(1L, frames));
        // With 110 frames in 2000 ms the mean is 18.18, so the figures read 9.0/18.2/55.0/7.3.
        std::snprintf(text, sizeof text,
                      "%ld frames %3.1f seconds %3.1f fps %d.0/%.1f/%d.0/%.1f ms\n", frames,
                      milliseconds / 1000.0, fps, static_cast<int>(mean * 0.5), mean,
                      static_cast<int>(mean * 3) + 1, mean * 0.4);
        return text;
    }
    std::snprintf(text, sizeof text, "%ld frames, %3.1f seconds: %3.1f fps\n", frames,
                  milliseconds / 1000.0, fps);
    return text;
}

// The frame log and the spread keep at most kLogCapacity times, each capped at kLogClamp
// milliseconds.
constexpr std::size_t kLogCapacity = 4096;
constexpr int kLogClamp = 255;

std::vector<int> playFrameTimes(long frames, long milliseconds) {
    std::vector<int> out;
    if (frames < 2) return out;
    const long timed = frames - 1;
    for (long k = 0; k < timed; ++k) {
        // Spreads milliseconds over frames - 1 intervals with no rounding drift: 4 frames in 10 ms
        // give 3, 3 and 4.
        long ms = (k + 1) * milliseconds / timed - k * milliseconds / timed;
        // Every 97th frame waits on something: a texture upload, a sound.
        if (k % 97 == 41) ms = ms * 4 + 3;
        out.push_back(static_cast<int>(ms));
    }
    return out;
}

std::string openArenaLine(long frames, long milliseconds, double fps,
                          const std::vector<int>& frameTimes) {
    // Shortest and longest come from all times, uncapped, while the spread uses only the kept,
    // capped ones; the mean column is milliseconds over frames.
    int shortest = frameTimes.empty() ? 0 : *std::min_element(frameTimes.begin(), frameTimes.end());
    int longest = frameTimes.empty() ? 0 : *std::max_element(frameTimes.begin(), frameTimes.end());
    const std::size_t kept = std::min(frameTimes.size(), kLogCapacity);
    std::vector<int> buffer(kept);
    for (std::size_t k = 0; k < frameTimes.size(); ++k)
        buffer[k % kLogCapacity] = std::min(frameTimes[k], kLogClamp);
    double mean = 0, variance = 0;
    for (int t : buffer)
        mean += t;
    mean /= std::max<double>(1, static_cast<double>(kept));
    for (int t : buffer)
        variance += (t - mean) * (t - mean);
    variance /= std::max<double>(1, static_cast<double>(kept));
    char text[200];
    std::snprintf(text, sizeof text, "%ld frames %3.1f seconds %3.1f fps %d.0/%.1f/%d.0/%.1f ms\n",
                  frames, milliseconds / 1000.0, fps, shortest,
                  milliseconds / static_cast<double>(std::max(1L, frames)), longest,
                  std::sqrt(variance));
    return text;
}

std::string frameLogText(const std::string& resultLine, const std::vector<int>& frameTimes) {
    // Same wrapping as openArenaLine: with 5000 times, the first 904 lines are times 4096 to 4999
    // and the rest are times 904 to 4095.
    std::vector<int> buffer(std::min(frameTimes.size(), kLogCapacity));
    for (std::size_t k = 0; k < frameTimes.size(); ++k)
        buffer[k % kLogCapacity] = std::min(frameTimes[k], kLogClamp);
    // resultLine already ends with a line end, so each time follows on a line of its own.
    std::string text = "# " + resultLine;
    for (int t : buffer)
        text += std::to_string(t) + "\n";
    return text;
}

// "16.7" gives 16.7 ms frames that never stall; "16.7 50 30" also makes every 30th frame take 50
// ms.
std::optional<FrameScript> parseFrameScript(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    auto number = [](const std::string& w, double& value) {
        char* end = nullptr;
        value = std::strtod(w.c_str(), &end);
        // A value must be the whole word and lie above 0 and at most 1000.
        return !w.empty() && end == w.c_str() + w.size() && value > 0 && value <= 1000;
    };
    FrameScript script;
    // Any other word count, including none, rejects the whole script.
    if (words.size() != 1 && words.size() != 3) return std::nullopt;
    if (!number(words[0], script.frameMs)) return std::nullopt;
    if (words.size() == 3) {
        double every = 0;
        if (!number(words[1], script.stallMs)) return std::nullopt;
        char* end = nullptr;
        every = static_cast<double>(std::strtol(words[2].c_str(), &end, 10));
        // every must be a whole integer of at least 2 written without trailing text; "30.5" is
        // refused.
        if (end != words[2].c_str() + words[2].size() || every < 2) return std::nullopt;
        script.every = static_cast<long>(every);
    }
    return script;
}

double scriptedFrameMs(const FrameScript& script, long frame) {
    // every is 0 for a one-word script, so no frame stalls; with every 30, frames 30, 60 and so on
    // get stallMs.
    return script.every > 0 && frame % script.every == 0 ? script.stallMs : script.frameMs;
}

long Game::Play::dueFrame(int line) const {
    // With 110 frames and 2 lines, the lines fall due at frames 36 and 73; the floor of 1 keeps a
    // line off frame 0.
    return std::max(1L, (line + 1) * shape.frames / (shape.messageLines + 1));
}

Game::Game(const fs::path& gameFolder, Options options)
    : options_(std::move(options)), game_(gameFolder) {
    // The folder is found case-insensitively under the game folder; when absent, the path is still
    // formed so later writes land there.
    main_ = findEntry(game_, kMainFolder).value_or(game_ / kMainFolder);
    if (options_.openArena) {
        // With openArena the game folder is not used: the home path's baseoa folder is created and
        // its config and demo extension apply.
        main_ = fs::path(options_.homePath) / "baseoa";
        configFile_ = "q3config.cfg";
        demoExtension_ = ".dm_71";
        std::error_code ec;
        fs::create_directories(main_, ec);
    }
    demos_ = findEntry(main_, kDemosFolder).value_or(main_ / kDemosFolder);
    // The order of registration is the order writeConfig writes; the last flag latches a variable
    // so it only changes at vid_restart or a demo load.
    registerVar("r_mode", "3", true, true);
    registerVar("r_picmip", "1", true, true);
    registerVar("r_picmip2", "1", true, true);
    registerVar("r_texturebits", "0", true, true);
    registerVar("r_textureMode", "GL_LINEAR_MIPMAP_NEAREST", true, false);
    registerVar("r_dynamiclight", "1", true, false);
    registerVar("cg_marks", "1", true, false);
    registerVar("cg_brass", "1", true, false);
    registerVar("com_maxfps", "85", true, false);
    registerVar("timedemo", "0", false, false);
    registerVar("nextdemo", "", false, false);
    // The engine archives it, so a log asked for stays asked for in the config.
    if (options_.openArena) registerVar("cl_timedemoLog", "", true, false);
    if (options_.openArena) {
        registerVar("r_customwidth", "1600", true, true);
        registerVar("r_customheight", "1024", true, true);
        // What the engine printed first at start, kept in a cvar that stays.
        registerVar("version", kVersionLine, false, false);
    }
}

// ---- variables ----

Game::Cvar* Game::findVar(const std::string& name) {
    // The index is keyed by the lowercased name, so R_MODE and r_mode find the same entry.
    auto it = varIndex_.find(lowerAscii(name));
    return it == varIndex_.end() ? nullptr : &vars_[it->second];
}

const Game::Cvar* Game::findVar(const std::string& name) const {
    auto it = varIndex_.find(lowerAscii(name));
    return it == varIndex_.end() ? nullptr : &vars_[it->second];
}

std::optional<std::string> Game::variable(const std::string& name) const {
    if (const Cvar* v = findVar(name)) return v->value;
    return std::nullopt;
}

// A missing variable reads as 0, as does one whose value has no leading digits.
long Game::varInt(const std::string& name) const {
    const Cvar* v = findVar(name);
    return v ? leadingInt(v->value) : 0;
}

Game::Cvar& Game::registerVar(const std::string& name, const std::string& value, bool archive,
                              bool latch) {
    // The value is also stored as the default; a name already indexed would be repointed to the
    // new entry.
    varIndex_[lowerAscii(name)] = vars_.size();
    vars_.push_back({name, value, value, std::nullopt, archive, latch});
    return vars_.back();
}

void Game::setVar(const std::string& name, const std::string& value) {
    Cvar* v = findVar(name);
    if (!v) {
        // An unknown name is created on the spot, neither archived nor latched.
        registerVar(name, value, false, false);
        return;
    }
    if (v->latch) {
        // A value equal to the pending one, or to the current one when none is pending, changes
        // nothing and prints nothing.
        if (v->latched ? *v->latched == value : v->value == value) return;
        console_.print(name + " will be changed upon restarting.\n");
        v->latched = value;
        return;
    }
    v->value = value;
}

void Game::applyLatched() {
    // Each pending value replaces the current one and is cleared, so a second call changes
    // nothing.
    for (auto& v : vars_)
        if (v.latched) v.value = *std::exchange(v.latched, std::nullopt);
}

// ---- the command buffer ----

void Game::start(const std::string& commandLine) {
    // The engine's first line: name, version, platform and build date.
    console_.print(std::string(kVersionLine) + "\n");
    // The config runs at once, before the command line, so the command line's settings win over
    // the saved ones.
    buffer_.append("exec " + configFile_ + "\n");
    execute();
    // "+" starts a command, outside quotes.
    std::vector<std::string> commands;
    bool quoted = false, started = false;
    // Text before the first "+" is dropped; +set a "x+y" +exec b gives the commands set a "x+y"
    // and exec b.
    for (char c : commandLine) {
        if (c == '"') quoted = !quoted;
        if ((c == '+' && !quoted) || c == '\n' || c == '\r') {
            commands.emplace_back();
            started = true;
        } else if (started) {
            commands.back() += c;
        }
    }
    for (const auto& c : commands)
        if (c.find_first_not_of(' ') != std::string::npos) addText(c + "\n");
}

void Game::addText(const std::string& text) {
    // Text that does not fit is dropped whole, with the engine's overflow message.
    if (!buffer_.append(text)) console_.print("Cbuf_AddText: overflow\n");
}

void Game::execute() {
    // Stops on an empty buffer, on any outcome other than Running, or when a failed demo aborted
    // the frame.
    while (!buffer_.empty() && outcome_ == Outcome::Running && !frameAborted_) {
        if (wait_ > 0) {
            // The rest waits for the next pass.
            --wait_;
            break;
        }
        // The count is reset only by frame(), so a script that keeps execing itself within one
        // frame ends the game as Hung.
        if (++commandsThisFrame_ > kMaxCommandsPerFrame) {
            outcome_ = Outcome::Hung;
            break;
        }
        executeCommand(buffer_.takeCommand());
    }
}

void Game::executeCommand(const std::string& command) {
    const auto args = tokenize(command);
    if (args.empty()) return;
    const std::string name = lowerAscii(args[0]);
    // Built-in names are matched first, ignoring case; only then is the first word tried as a
    // variable name.
    if (name == "exec") return cmdExec(args);
    if (name == "vstr") return cmdVstr(args);
    if (name == "wait") {
        // Each wait count skips one execute pass, and frame() makes two passes; a negative count
        // becomes 1, and text such as "x" becomes 0.
        wait_ = args.size() == 2 ? leadingInt(args[1]) : 1;
        if (wait_ < 0) wait_ = 1;
        return;
    }
    if (name == "echo") {
        std::string line;
        for (std::size_t i = 1; i < args.size(); ++i)
            line += args[i] + " ";
        return console_.print(line + "\n");
    }
    if (name == "set") return cmdSet(args, false);
    if (name == "seta") return cmdSet(args, true);
    if (name == "bind") return cmdBind(args);
    if (name == "unbindall") return binds_.clear();
    if (name == "vid_restart") {
        applyLatched();
        return startRenderer();
    }
    if (name == "demo") return cmdDemo(args);
    if (name == "clear") return console_.clear();
    if (name == "condump") return cmdCondump(args);
    if (name == "quit") return cmdQuit();
    // A lone name prints the value and default; otherwise only the second word is set, and further
    // words are ignored.
    if (Cvar* v = findVar(args[0])) {
        if (args.size() == 1) {
            console_.print("\"" + v->name + "\" is:\"" + v->value + "^7\" default:\"" +
                           v->defaultValue + "^7\"\n");
            return;
        }
        return setVar(args[0], args[1]);
    }
    console_.print("Unknown command \"" + args[0] + "\"\n");
}

void Game::cmdExec(const std::vector<std::string>& args) {
    if (args.size() != 2) return console_.print("exec <filename> : execute a script file\n");
    std::string file = args[1];
    // A name without an extension gets ".cfg", so "autoexec" reads autoexec.cfg; the message still
    // shows the name as typed.
    if (fs::path(file).extension().empty()) file += ".cfg";
    std::optional<std::string> text;
    if (auto found = findEntry(main_, file)) text = readWhole(*found);
    if (!text) return console_.print("couldn't exec " + args[1] + "\n");
    console_.print("execing " + args[1] + "\n");
    // Inserted in front, so the script runs before whatever was already queued; a script too large
    // for the buffer is dropped whole.
    if (!buffer_.insertFront(*text)) console_.print("Cbuf_InsertText overflowed\n");
}

void Game::cmdVstr(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return console_.print("vstr <variablename> : execute a variable command\n");
    const Cvar* v = findVar(args[1]);
    // An unknown variable inserts an empty line, which runs as nothing.
    if (!buffer_.insertFront((v ? v->value : std::string()) + "\n"))
        console_.print("Cbuf_InsertText overflowed\n");
}

void Game::cmdSet(const std::vector<std::string>& args, bool archive) {
    // seta takes exactly one value word, while set joins every word after the name with single
    // blanks.
    if (archive ? args.size() != 3 : args.size() < 3)
        return console_.print(archive ? "usage: seta <variable> <value>\n"
                                      : "usage: set <variable> <value>\n");
    setVar(args[1], joinWords(args, 2));
    // setVar has created the variable if it was missing, so the lookup cannot come back empty.
    if (archive) findVar(args[1])->archive = true;
}

void Game::cmdBind(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return console_.print("bind <key> [command] : attach a command to a key\n");
    auto it = std::find_if(binds_.begin(), binds_.end(),
                           [&](const Bind& b) { return lowerAscii(b.key) == lowerAscii(args[1]); });
    if (args.size() == 2) {
        if (it == binds_.end()) return console_.print("\"" + args[1] + "\" is not bound\n");
        return console_.print("\"" + args[1] + "\" = \"" + it->command + "\"\n");
    }
    // New binds go at the end, so writeConfig writes them in the order they were first made.
    if (it == binds_.end()) it = binds_.insert(binds_.end(), Bind{args[1], {}});
    it->command = joinWords(args, 2);
}

// ---- video and demos ----

// The size r_mode asks for: a mode of the table, or, where the engine takes a
// custom mode (OpenArena's), -1 for r_customwidth by r_customheight.
std::optional<VideoMode> Game::askedMode(int mode) const {
    if (mode == -1 && options_.openArena) {
        const long w = varInt("r_customwidth"), h = varInt("r_customheight");
        // Either side outside 1 to 16384 makes the custom mode unusable.
        if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
        return VideoMode{static_cast<int>(w), static_cast<int>(h)};
    }
    return videoMode(mode);
}

void Game::startRenderer() {
    int mode = static_cast<int>(varInt("r_mode"));
    const auto asked = askedMode(mode);
    // A zero largestWidth means no size limit is applied.
    const bool tooLarge =
        asked && options_.largestWidth > 0 &&
        (asked->width > options_.largestWidth || asked->height > options_.largestHeight);
    if (!asked || tooLarge) {
        console_.print("...WARNING: could not set the given mode (" + std::to_string(mode) + ")\n");
        mode = kFallbackMode;
        // Written straight to the value, bypassing the latch, so the fallback mode is also what
        // the config saves.
        findVar("r_mode")->value = std::to_string(mode);
    }
    // Either the asked mode was usable or mode is now the fallback, which the table always holds.
    const VideoMode m = *askedMode(mode);
    const char* screen = options_.windowed ? "windowed" : "fullscreen";
    const std::string w = std::to_string(m.width), h = std::to_string(m.height);
    // The lines around the mode line as the engine prints them at every renderer
    // start; "finished" after a windowed mode line is what a reader must not run into.
    console_.print("----- R_Init -----\n");
    console_.print("...setting mode " + std::to_string(mode) + ": " + w + " " + h + "\n");
    // The renderer block as the engine prints it, with values of the stand-in's own.
    console_.print("GL_VENDOR: stand-in renderer\n");
    console_.print("GL_RENDERER: gamesim software rasteriser\n");
    console_.print("GL_VERSION: 1.1 gamesim\n");
    console_.print("GL_EXTENSIONS: GL_ARB_multitexture GL_EXT_texture_env_add "
                   "GL_EXT_compiled_vertex_array GL_SGIS_texture_edge_clamp \n");
    console_.print("MODE: " + std::to_string(mode) + ", " + w + " x " + h + " " + screen +
                   " hz:N/A\n");
    console_.print("picmip: " + std::to_string(varInt("r_picmip")) + "\n");
    console_.print("texture bits: " + std::to_string(varInt("r_texturebits")) + "\n");
    console_.print("----- finished R_Init -----\n");
}

void Game::cmdDemo(const std::vector<std::string>& args) {
    if (args.size() != 2) return console_.print("playdemo <demoname>\n");
    // A new play ends the one that runs.
    play_.reset();
    // As the engine reads a name: one whose last extension starts with "dm_" names
    // a demo file, opened as it is when it is the game's own extension and cut off
    // otherwise; any other name, dots and all, gets the extension added.
    std::string file = args[1];
    // With demoExtension_ ".dm_71", "intro.dm_68" becomes "intro.dm_71", "intro.DM_71" stays, and
    // "my.demo" becomes "my.demo.dm_71".
    const auto dot = file.rfind('.');
    if (dot != std::string::npos && lowerAscii(file.substr(dot + 1, 3)) == "dm_") {
        if (!endsWithIgnoringCase(file, demoExtension_))
            file = file.substr(0, dot) + demoExtension_;
    } else {
        file += demoExtension_;
    }
    std::optional<fs::path> found = findEntry(demos_, file);
    std::error_code ec;
    // A missing file, or a folder under that name, sets ec or fails the regular-file test and
    // leads to the not-found branch.
    const std::uintmax_t bytes = found ? fs::file_size(*found, ec) : 0;
    if (!found || ec || !fs::is_regular_file(*found, ec)) {
        const std::string path = std::string(kDemosFolder) + "/" + file;
        console_.print("Not found: " + path + "\n" + kErrorRule + "ERROR: couldn't open " + path +
                       "\n" + kErrorRule);
        // The engine drops to its menu: the rest of the buffer waits for the next
        // frame, and with no play nothing ever runs nextdemo.
        frameAborted_ = true;
        return;
    }
    // The name without the extension keys the .fps list, the .frametimes script and the fps model.
    const std::string demo = file.substr(0, file.size() - demoExtension_.size());
    Play play;
    play.name = demo;
    play.shape = demoShape(bytes);
    play.bytes = bytes;
    // fixedFps counts this play before the renderer starts; modelFps comes after startRenderer, so
    // it sees the mode actually set, fallback included.
    play.fps = fixedFps(*found, demo);
    // The map loads and the renderer starts at once, before the next command of
    // the line runs; so a dump taken right after "demo" holds the loading block.
    console_.print("Demo file: " + std::string(kDemosFolder) + "/" + file + "\n");
    applyLatched();
    startRenderer();
    if (!play.fps) play.fps = modelFps(demo, bytes);
    if (presenter_) {
        if (auto f = findEntry(demos_, demo + ".frametimes"))
            if (auto text = readWhole(*f)) play.script = parseFrameScript(*text);
        // Without a usable script, frames are paced at the play's own rate: 50 fps gives 20 ms
        // each, and rates under 1 are treated as 1.
        if (!play.script) play.script = FrameScript{1000.0 / std::max(1.0, *play.fps), 0, 0};
        // The loading frame is shown at its own fixed time before any demo frame.
        frameMs_ = kLoadFrameMs;
    }
    play_ = play;
}

std::optional<double> Game::fixedFps(const fs::path& demoFile, const std::string& demo) {
    // The count grows even when there is no list, so plays of one demo name are numbered from its
    // first.
    const int index = playsOf_[lowerAscii(demo)]++;
    auto listFile = findEntry(demoFile.parent_path(), demo + kFpsExtension);
    if (!listFile) return std::nullopt;
    auto text = readWhole(*listFile);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::vector<double> figures;
    for (std::string word; in >> word;) {
        char* end = nullptr;
        double value = std::strtod(word.c_str(), &end);
        // Only whole positive numbers count; with figures "50 60", plays 0, 1 and 2 get 50, 60 and
        // 50.
        if (*end == '\0' && value > 0) figures.push_back(value);
    }
    if (figures.empty()) return std::nullopt;
    return figures[index % figures.size()];
}

double Game::modelFps(const std::string& demo, std::uintmax_t bytes) const {
    const VideoMode m =
        askedMode(static_cast<int>(varInt("r_mode"))).value_or(kModes[kFallbackMode]);
    // The base is 160 fps at 640 by 480, scaled by the pixel ratio to the power 0.55: 1024 by 768
    // gives about 95.4.
    double fps = 160.0 * std::pow(640.0 * 480.0 / (double(m.width) * m.height), 0.55);
    fps *= 1.0 + 0.07 * std::clamp(varInt("r_picmip"), 0L, 3L);
    if (varInt("r_texturebits") == 16) fps *= 1.06;
    const long light = varInt("r_dynamiclight");
    fps *= light == 0 ? 1.10 : light == 2 ? 1.05 : 1.0;
    if (varInt("cg_marks") == 0) fps *= 1.02;
    if (varInt("cg_brass") == 0) fps *= 1.02;
    // bytes mod 1000 gives a factor from 0.85 to about 1.15, so demos of different sizes differ.
    fps *= 0.85 + static_cast<double>(bytes % 1000) / 1000.0 * 0.3;
    std::uint64_t h = options_.seed;
    for (char c : lowerAscii(demo))
        h = splitMix(h ^ static_cast<unsigned char>(c));
    h = splitMix(h ^ static_cast<std::uint64_t>(playsEnded_));
    // The seed, the folded demo name and the count of ended plays give a spread within plus or
    // minus 1.5 percent, repeatable for the same inputs.
    fps *= 1.0 + (static_cast<double>(h % 2001) - 1000.0) / 1000.0 * 0.015;
    return fps;
}

void Game::clientFrame() {
    if (!play_) return;
    Play& p = *play_;
    if (!p.loaded) {
        // The frame the demo loaded in plays none of it.
        p.loaded = true;
        return;
    }
    ++p.played;
    if (presenter_) {
        // The timing starts at the first played frame, not the loading frame, as the comment in
        // endPlay states.
        if (p.played == 1) p.started = std::chrono::steady_clock::now();
        frameMs_ = scriptedFrameMs(*p.script, p.played);
        // Plays are numbered from 1 in the frame log, and 0 means a frame of no play.
        framePlay_ = playsEnded_ + 1;
    }
    // Several lines can fall due on one frame, such as after runFrames skips ahead; all of them
    // print before the play can end.
    while (p.printed < p.shape.messageLines && p.played >= p.dueFrame(p.printed)) {
        const int i = p.printed++;
        console_.print(std::string(kPlayers[i % 5]) + " was shot by " + kPlayers[(i + 2) % 5] +
                       "\n");
    }
    if (p.played >= p.shape.frames) endPlay();
}

void Game::endPlay() {
    // Copied before the reset, because play_ is emptied first so a nextdemo can start a new play.
    const Play p = *play_;
    play_.reset();
    if (varInt("timedemo")) {
        double fps = *p.fps;
        // Without a presenter the time follows the fps figure: 110 frames at 55 fps give 2000 ms,
        // and never less than 1.
        long ms = std::max(1L, std::lround(p.shape.frames * 1000.0 / fps));
        if (presenter_) {
            // As the engine times a play: from its first frame to its last.
            const auto took = std::chrono::steady_clock::now() - p.started;
            ms = std::max(1L, static_cast<long>(
                                  std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
            // With a presenter, the fps is derived back from the measured time, so the line
            // reports what was really shown.
            fps = p.shape.frames * 1000.0 / static_cast<double>(ms);
        }
        if (options_.openArena) {
            const auto times = playFrameTimes(p.shape.frames, ms);
            const std::string line = openArenaLine(p.shape.frames, ms, fps, times);
            console_.print(line);
            writeFrameLog(line, times);
        } else {
            console_.print(timedemoLine(p.shape.frames, ms, fps, false));
        }
    }
    // Counted before the crash test, so crashAfterPlays of 2 crashes as the second play ends.
    ++playsEnded_;
    if (presenter_) {
        // The play's last frame is shown as it ends; a demo the next line loads
        // at once is shown as a frame of its own, as a loading screen is.
        presenter_->present(frameMs_, framePlay_);
        frameMs_ = 0;
        framePlay_ = 0;
    }
    if (options_.crashAfterPlays && playsEnded_ >= *options_.crashAfterPlays) {
        outcome_ = Outcome::Crashed;
        return;
    }
    // A crash skips nextdemo; otherwise the next demo is queued and run within this frame.
    runNextDemo();
}

void Game::runNextDemo() {
    Cvar* next = findVar("nextdemo");
    // A missing or empty nextdemo ends the chain of plays.
    if (!next || next->value.empty()) return;
    // Emptied before it runs, so the text may set the next one.
    const std::string text = std::exchange(next->value, std::string());
    addText(text + "\n");
    // Runs at once, nested inside the frame that ended the play, so a demo named there loads in
    // the same frame.
    execute();
}

// ---- console dumps and the end ----

void Game::cmdCondump(const std::vector<std::string>& args) {
    if (args.size() != 2) return console_.print("usage: condump <filename>\n");
    const std::string& name = args[1];
    if (options_.openArena && !endsWithIgnoringCase(name, ".txt"))
        return console_.print("Con_Dump_f: Only the \".txt\" extension is supported by this "
                              "command!\n");
    const fs::path relative(name);
    // Empty, absolute or rooted names are refused, as is any name with a ".." part, so dumps stay
    // under main_.
    bool refused = name.empty() || relative.is_absolute() || relative.has_root_name() ||
                   relative.has_root_directory();
    for (const auto& part : relative)
        if (part == "..") refused = true;
    for (const auto& failing : options_.failDumps)
        if (failing == "*" || failing == name) refused = true;
    std::ofstream out;
    if (!refused) {
        fs::path target = main_ / relative;
        // Only a plain file name reuses an existing file found ignoring case; a name with folders
        // is used as written, its folders created.
        if (!relative.has_parent_path())
            if (auto existing = findEntry(main_, name)) target = *existing;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        out.open(target, std::ios::binary | std::ios::trunc);
    }
    if (!out.is_open()) return console_.print("ERROR: couldn't open " + name + ".\n");
    // Printed once the file is open, so the dump ends with it.
    console_.print("Dumped console text to " + name + ".\n");
    // Taken after the message is printed, so the dump includes that message.
    const std::string text = console_.dumpText();
    if (!(out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush()))
        console_.print("ERROR: couldn't write " + name + ".\n");
}

void Game::writeFrameLog(const std::string& resultLine, const std::vector<int>& frameTimes) {
    const Cvar* named = findVar("cl_timedemoLog");
    // The log is written only when cl_timedemoLog names a file.
    if (!named || named->value.empty()) return;
    const std::string& name = named->value;
    const fs::path relative(name);
    bool refused = relative.is_absolute() || relative.has_root_name() || relative.has_root_directory();
    for (const auto& part : relative)
        if (part == "..") refused = true;
    std::ofstream out;
    // Unlike condump, no folders are created and no case-insensitive lookup is made, so a name in
    // a missing folder fails to open.
    if (!refused) out.open(main_ / relative, std::ios::binary | std::ios::trunc);
    const std::string text = frameLogText(resultLine, frameTimes);
    if (!out.is_open() || !(out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush()))
        return console_.print("Couldn't open " + name + " for writing\n");
    console_.print(name + " written\n");
}

bool Game::writeConfig() {
    std::ostringstream text;
    text << "// generated by the game, do not modify\n";
    text << "unbindall\n";
    // unbindall comes first, so reading the file back rebuilds exactly these binds in their order.
    for (const auto& b : binds_)
        text << "bind " << b.key << " \"" << b.command << "\"\n";
    for (const auto& v : vars_)
        if (v.archive) text << "seta " << v.name << " \"" << v.latched.value_or(v.value) << "\"\n";
    fs::path target = findEntry(main_, configFile_).value_or(main_ / configFile_);
    // Like the engine's own file writes, a linked configuration is written where it points.
    std::error_code linkError;
    // The link's target is resolved and written; if it cannot be resolved, the path is used as
    // found.
    if (fs::is_symlink(target, linkError)) {
        const fs::path real = fs::canonical(target, linkError);
        if (!linkError) target = real;
    }
    // Written beside it and renamed into place, so whoever watches for the game's
    // quit never reads a half-written configuration.
    fs::path scratch = target;
    scratch += ".tmp";
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        const std::string bytes = text.str();
        if (!(out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) &&
              out.flush()))
            return false;
    }
    std::error_code ec;
    // When the rename fails the scratch file is removed and the caller reports that the config was
    // not written.
    fs::rename(scratch, target, ec);
    if (!ec) return true;
    fs::remove(scratch, ec);
    return false;
}

void Game::cmdQuit() {
    // A game still running while the player switches to another program: held in
    // real time until told to go on.
    if (!options_.holdQuit.empty()) {
        // Writes the name with ".waiting" as a sign that it is holding, then polls every 10 ms for
        // up to 120 seconds for a file named holdQuit.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::error_code ec;
        std::ofstream(game_ / (options_.holdQuit + ".waiting")) << "waiting\n";
        while (!fs::exists(game_ / options_.holdQuit, ec) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The game quits even when the config cannot be written; only a message records the failure.
    if (!writeConfig()) console_.print("couldn't write " + configFile_ + "\n");
    outcome_ = Outcome::Quit;
}

// ---- frames ----

Outcome Game::frame() {
    // Once the outcome leaves Running, further calls change nothing and return it.
    if (outcome_ != Outcome::Running) return outcome_;
    ++frame_;
    // Both are per frame: an aborted demo and the runaway command count only affect the frame they
    // occur in.
    frameAborted_ = false;
    commandsThisFrame_ = 0;
    // The engine runs the buffer twice per frame, then the client.
    execute();
    execute();
    if (!frameAborted_ && outcome_ == Outcome::Running) clientFrame();
    if (presenter_ && outcome_ == Outcome::Running) {
        // frameMs_ is 0 when endPlay has already shown this frame, so it is not shown twice; the
        // next frame defaults to a menu frame.
        if (frameMs_ > 0) presenter_->present(frameMs_, framePlay_);
        frameMs_ = kMenuFrameMs;
        framePlay_ = 0;
    }
    if (outcome_ != Outcome::Running) return outcome_;
    // Idle needs idleFrames frames in a row with an empty buffer and no play; any queued text or
    // play resets the count.
    if (buffer_.empty() && !play_) {
        if (++idle_ >= options_.idleFrames) outcome_ = Outcome::Idle;
    } else {
        idle_ = 0;
    }
    return outcome_;
}

Outcome Game::runFrames(long count) {
    const long limit = frame_ + count;
    while (outcome_ == Outcome::Running && frame_ < limit) {
        // Nothing to run while a demo plays: jump to the frame before its next line.
        if (!presenter_ && buffer_.empty() && play_ && play_->loaded) {
            const Play& p = *play_;
            long next = p.printed < p.shape.messageLines ? p.dueFrame(p.printed) : p.shape.frames;
            // Playing frame 10 with the next line due at 36, 25 frames are skipped, so the next
            // frame() plays frame 36 and prints the line.
            long skip = std::min(next - p.played - 1, limit - frame_ - 1);
            if (skip > 0) {
                play_->played += skip;
                frame_ += skip;
            }
        }
        frame();
    }
    return outcome_;
}

Outcome Game::run() {
    if (options_.maxFrames <= 0) {
        // No limit: frames run in chunks of a million until the game quits, crashes, hangs or goes
        // idle.
        while (runFrames(1'000'000) == Outcome::Running) {
        }
        return outcome_;
    }
    // Still running at the limit: the caller may go on with runFrames.
    if (runFrames(options_.maxFrames - frame_) == Outcome::Running) return Outcome::FrameLimit;
    return outcome_;
}

} // namespace gamesim
