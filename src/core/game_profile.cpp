/*
 * Builds the game profiles as plain data and answers lookups over them. Each make function fills
 * one GameProfile field by field; codProfile and openArenaProfile keep the result in a
 * function-local static, built on the first call, and hand out references that stay valid for the
 * rest of the program. gameProfiles lists their addresses in a fixed order, and profileByKey,
 * profileKeys and pathFileName all walk that list, so its order decides which profile answers
 * first. forGame rewrites text written for the first profile's game, using the names pairs of the
 * profile it is given.
 */
#include "core/game_profile.h"

#include <string_view>

namespace core {

namespace {

using C = CustomControl;

// The first profile. It leaves resultLineFrameTimes and frameLogCvar at their defaults, so
// recordsFrameTimes is false for it, and it leaves customMode, recognisedByDataFolder and
// installedForEveryUser false. Its names list stays empty, so forGame hands its texts back
// unchanged.
GameProfile makeCod() {
    GameProfile p;
    p.key = "cod";
    p.gameName = "Call of Duty";
    p.program = "CoDMP.exe";
    p.watchedProgram = "CoDMP.exe";
    // Empty, so the watched program is looked for in the program folder.
    p.watchedFolder = "";
    p.homePathOption = "";
    p.homePathCvar = "";
    // This profile is found through the registry; systemProgramFolder and starterDataKey stay
    // empty.
    p.registryKey = "SOFTWARE\\Activision\\Call of Duty";
    p.systemProgramFolder = "";
    p.starterDataKey = "";
    // As the only non-empty path file name, this is the one pathFileName returns for every
    // profile.
    p.pathFileName = "CoD_path.ini";
    p.dataFolder = "MAIN";
    p.installCheck = "pak0.pk3";
    // Empty, so scripts, dumps and the configuration live in the install's data folder.
    p.homeFolder = "";
    p.configFile = "config_mp.cfg";
    p.configBackup = "config_mp.bak";
    p.demosFolder = "demos";
    p.demoPattern = "*.dm_2";
    p.dumpExtension = "";
    p.modeMarker = "MODE:";
    // The commas and the colon are literal, so a line without them is not this game's result line.
    p.resultLine = "<frames> frames, <time> seconds: <fps> fps";
    // The braces fill WindowWords in its field order: an empty title suffix, the two notes, the
    // two menus, the preset button and the results heading.
    p.window = {
        "",
        "*Framewise requires the 1.2 version of Call Of Duty Multiplay",
        "*only one demo comes with CoD.  You can record new demos, or download new "
        "demos others have recorded.  The single built in demo is not very long or "
        "graphically harsh (about = to average play).  Benchmark results are a "
        "product of the graphic intensity of the demo used.",
        "CoD Menu: Graphics",
        "CoD Menu: Performance",
        "Load CoD Optimized",
        "CoD Benchmark Results",
    };
    // "seta r_lodscale" has always been written without a blank before its quote.
    p.levels = {
        {"seta com_maxfps ", {"1000", "1000", "1000"}},
        {"seta com_introplayed ", {"1", "1", "1"}},
        {"seta mss_volume ", {"0.000000", "0.000000", "0.000000"}},
        {"seta r_picmip2 ", {"3", "2", "0"}},
        {"seta r_picmip ", {"3", "2", "0"}},
        {"seta r_textureMode ",
         {"GL_LINEAR_MIPMAP_NEAREST", "GL_LINEAR_MIPMAP_LINEAR", "GL_LINEAR_MIPMAP_LINEAR"}},
        {"seta r_texturebits ", {"16", "32", "32"}},
        {"seta cg_marks ", {"0", "1", "1"}},
        {"seta cg_brass ", {"0", "1", "1"}},
        {"seta r_dynamiclight ", {"0", "2", "1"}},
        {"seta r_dlightQuality ", {"0", "0", "1"}},
        {"seta r_lodbias ", {"-200", "0", "0"}},
        {"seta r_lodscale", {"4", "1", "0"}},
        {"seta cg_blood ", {"0", "1", "1"}},
        {"seta r_swapDelay ", {"0", "0", "0"}},
        {"seta r_swapInterval ", {"0", "0", "0"}},
    };
    // The ticked wall-marks line has always carried two blanks in the Custom file.
    p.customLevel = {
        {C::Fixed, "seta com_maxfps ", {"1000"}},
        {C::Fixed, "seta com_introplayed ", {"1"}},
        {C::Fixed, "seta mss_volume ", {"0.000000"}},
        {C::Fixed, "seta r_swapDelay ", {"0"}},
        {C::Fixed, "seta r_swapInterval ", {"0"}},
        {C::CharacterTextures, "seta r_picmip2 ", {"0", "1", "2", "3"}},
        {C::GeneralTextures, "seta r_picmip ", {"0", "1", "2", "3"}},
        {C::TextureFilter,
         "seta r_textureMode ",
         {"GL_LINEAR_MIPMAP_NEAREST", "GL_LINEAR_MIPMAP_LINEAR"}},
        {C::TextureBits, "seta r_texturebits ", {"16", "32"}},
        {C::WallMarks, "seta cg_marks ", {"0", "1"}, "seta cg_marks  "},
        {C::EjectingBrass, "seta cg_brass ", {"0", "1"}},
        {C::DynamicLights, "seta r_dynamiclight ", {"0", "2", "1"}},
        {C::LightQuality, "seta r_dlightQuality ", {"0", "1"}},
        {C::ModelDetail, "seta r_lodbias ", {"-200", "-100", "0", "0"}},
        {C::ModelDetail, "seta r_lodscale", {"4", "2", "1", "0"}},
        {C::DrawBlood, "seta cg_blood ", {"0", "1"}},
    };
    // Each customLevel row lists its values in the order of its control's choices; the two
    // ModelDetail rows set both model cvars from the one choice.
    return p;
}

// Debian's openarena: a script in /usr/games that starts ioquake3 on the data
// in /usr/lib/openarena/baseoa and writes in ~/.openarena/baseoa.
GameProfile makeOpenArena() {
    GameProfile p;
    p.key = "openarena";
    p.gameName = "OpenArena";
    p.program = "openarena";
    // The program started is a script that starts another program and ends, so the tool watches
    // that one, in a folder of its own.
    p.watchedProgram = "ioquake3";
    p.watchedFolder = "/usr/lib/ioquake3/";
    // homePathCvar below is the same option without "+set " and the trailing blank.
    p.homePathOption = "+set fs_homepath ";
    p.homePathCvar = "fs_homepath";
    // No registry key: with installedForEveryUser set, the program is looked for on the PATH or in
    // systemProgramFolder, and the data folder is read from the starter script's line that begins
    // with starterDataKey.
    p.registryKey = "";
    p.systemProgramFolder = "/usr/games/";
    p.starterDataKey = "FS_BASEPATH=";
    // Empty, so the game folder is remembered in the first profile's file, through pathFileName.
    p.pathFileName = "";
    p.dataFolder = "baseoa";
    p.installCheck = "pak0.pk3";
    // Non-empty, so the game writes below the user's home folder, not in the install.
    p.homeFolder = ".openarena";
    p.recognisedByDataFolder = true;
    p.installedForEveryUser = true;
    p.configFile = "q3config.cfg";
    p.configBackup = "q3config.bak";
    p.demosFolder = "demos";
    p.demoPattern = "*.dm_71";
    // The engine's condump refuses any other name.
    p.dumpExtension = ".txt";
    p.modeMarker = "MODE:";
    // This shape ends with the four frame-time figures, the same shape parseEngineFigures reads.
    p.resultLine = "<frames> frames <time> seconds <fps> fps <min>/<avg>/<max>/<dev> ms";
    // Together with frameLogCvar below, this gives two separate grounds for recordsFrameTimes to
    // be true.
    p.resultLineFrameTimes = true;
    p.window = {
        "- OpenArena",
        "*Framewise plays the demos with OpenArena's own engine, as it is installed",
        "*the demos are those of OpenArena's install and of the folder it writes in.  You can "
        "record new demos, or download new demos others have recorded.  Benchmark results are "
        "a product of the graphic intensity of the demo used.",
        "OpenArena Menu: Graphics",
        "OpenArena Menu: Performance",
        "Load OpenArena Optimized",
        "OpenArena Benchmark Results",
    };
    // Archived into q3config.cfg by the engine: the configuration the tool gives
    // back afterwards drops it again.
    p.frameLogCvar = "cl_timedemoLog";
    // Runs for this game may add screen sizes of the player's own to the fixed modes.
    p.customMode = true;
    p.versionCvar = "version";
    // Normal is the game's own "Normal" graphics choice without the frills, High
    // its "High Quality", Maximum everything at its finest.
    p.levels = {
        {"seta com_maxfps ", {"1000", "1000", "1000"}},
        {"seta r_swapInterval ", {"0", "0", "0"}},
        {"seta r_picmip ", {"1", "0", "0"}},
        {"seta r_texturebits ", {"16", "32", "32"}},
        {"seta r_textureMode ",
         {"GL_LINEAR_MIPMAP_NEAREST", "GL_LINEAR_MIPMAP_LINEAR", "GL_LINEAR_MIPMAP_LINEAR"}},
        {"seta r_ext_texture_filter_anisotropic ", {"0", "1", "1"}},
        {"seta r_ext_max_anisotropy ", {"2", "4", "16"}},
        {"seta r_vertexLight ", {"0", "0", "0"}},
        {"seta r_subdivisions ", {"12", "4", "1"}},
        {"seta r_lodCurveError ", {"250", "250", "10000"}},
        {"seta r_lodbias ", {"1", "0", "-2"}},
        {"seta r_detailtextures ", {"0", "1", "1"}},
        {"seta r_fastsky ", {"1", "0", "0"}},
        {"seta r_flares ", {"0", "0", "1"}},
        {"seta r_dynamiclight ", {"0", "1", "1"}},
        {"seta cg_shadows ", {"0", "1", "1"}},
        {"seta cg_marks ", {"0", "1", "1"}},
        {"seta cg_brassTime ", {"0", "2500", "2500"}},
        {"seta cg_gibs ", {"0", "1", "1"}},
        {"seta com_blood ", {"0", "1", "1"}},
    };
    // The Custom Config tab in this engine's cvars: the engine has one texture
    // detail (general textures), no separate light quality (vertex lighting is
    // the fastest world lighting), and model detail is r_lodbias with the curve.
    p.customLevel = {
        {C::Fixed, "seta com_maxfps ", {"1000"}},
        {C::Fixed, "seta r_swapInterval ", {"0"}},
        {C::GeneralTextures, "seta r_picmip ", {"0", "0", "1", "2"}},
        {C::TextureFilter,
         "seta r_textureMode ",
         {"GL_LINEAR_MIPMAP_NEAREST", "GL_LINEAR_MIPMAP_LINEAR"}},
        {C::TextureBits, "seta r_texturebits ", {"16", "32"}},
        {C::WallMarks, "seta cg_marks ", {"0", "1"}},
        {C::EjectingBrass, "seta cg_brassTime ", {"0", "2500"}},
        {C::DynamicLights, "seta r_dynamiclight ", {"0", "1", "1"}},
        {C::LightQuality, "seta r_vertexLight ", {"1", "0"}},
        {C::ModelDetail, "seta r_lodbias ", {"2", "1", "0", "-2"}},
        {C::ModelDetail, "seta r_subdivisions ", {"20", "12", "4", "1"}},
        {C::DrawBlood, "seta com_blood ", {"0", "1"}},
    };
    // forGame compares case-sensitively, so each spelling that differs in case needs its own pair;
    // at each position the first matching pair wins, so a longer name must come before any shorter
    // name it begins with.
    p.names = {
        {"CallOfDuty PAK Files", "OpenArena PAK Files"},
        {"CODconfig.cfg", "q3config.cfg"},
        {"CODconfig.bak", "q3config.bak"},
        {"CODConfig.cfg", "q3config.cfg"},
        {"config_mp.cfg", "q3config.cfg"},
        {"config_mp.bak", "q3config.bak"},
        {"CoDMP.exe", "openarena"},
        {"Call Of Duty", "OpenArena"},
        {"Call of Duty", "OpenArena"},
        {"CallOfDuty", "OpenArena"},
        {"COD ARENA", "OPENARENA"},
        {"COD CONFIG", "OPENARENA CONFIG"},
        {".dm_2", ".dm_71"},
    };
    return p;
}

} // namespace

bool recordsFrameTimes(const GameProfile& game) {
    // A cvar name counts as given when its first character is not the terminating zero, the
    // default "" having none.
    return game.resultLineFrameTimes || *game.frameLogCvar;
}

const GameProfile& codProfile() {
    // A function-local static is built once, on the first call, even when several threads call at
    // once.
    static const GameProfile p = makeCod();
    return p;
}

const GameProfile& openArenaProfile() {
    static const GameProfile p = makeOpenArena();
    return p;
}

// Builds a new vector on each call; the order fixes which profile the lookups below meet first.
std::vector<const GameProfile*> gameProfiles() {
    return {&codProfile(), &openArenaProfile()};
}

// Exact, case-sensitive comparison: "COD" or " cod" gives nullptr.
const GameProfile* profileByKey(const std::string& key) {
    for (const GameProfile* p : gameProfiles())
        if (key == p->key) return p;
    return nullptr;
}

// The separator goes only between keys: " or " gives "cod or openarena".
std::string profileKeys(const std::string& separator) {
    std::string keys;
    for (const GameProfile* p : gameProfiles())
        keys += (keys.empty() ? "" : separator) + p->key;
    return keys;
}

// The first non-empty name in list order wins; "" only if no profile has one.
const char* pathFileName() {
    for (const GameProfile* p : gameProfiles())
        if (*p->pathFileName) return p->pathFileName;
    return "";
}

std::string forGame(const GameProfile& game, std::string text) {
    // One pass over the text, so that a new name is never renamed again.
    std::string out;
    out.reserve(text.size());
    // At each position every pair is tried; on a match the replacement is appended and the
    // position jumps past the old name, otherwise one character is copied. "Call of Duty
    // config_mp.cfg" becomes "OpenArena q3config.cfg", and the appended replacements are never
    // scanned again.
    for (std::size_t at = 0; at < text.size();) {
        bool renamed = false;
        for (const auto& [from, to] : game.names) {
            const std::string_view f(from);
            // Near the end of the text the compared stretch is cut short, so it never equals a
            // longer name.
            if (text.compare(at, f.size(), f) == 0) {
                out += to;
                at += f.size();
                renamed = true;
                break;
            }
        }
        if (!renamed) out += text[at++];
    }
    return out;
}

} // namespace core
