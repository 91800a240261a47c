#pragma once
// What the tool knows about one game, as plain data: which program it starts and
// watches, where the game keeps its data and writes its files, its configuration,
// its demos and console dumps, the lines it prints that the tool reads, and the
// settings of each detail level. The flows take every game fact from here.
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace core {

// One line of the Normal, High and Maximum files: the prefix as written (the
// quotes of the value are added) and the value of each of those levels.
struct LevelSetting {
    const char* prefix;
    std::array<const char*, 3> values; // Normal, High, Maximum
};

// The Custom Config tab's frames and tick boxes that a Custom file line can follow.
enum class CustomControl {
    Fixed,             // no control: values[0] always
    CharacterTextures, // chr_text: the value of the first selected option
    GeneralTextures,   // gen_text
    TextureFilter,     // values[0] when Bilinear is selected, else values[1]
    TextureBits,       // values[0] when 16 Bit Textures is selected, else values[1]
    WallMarks,         // values[0] unticked, values[1] ticked (with tickedPrefix)
    EjectingBrass,     // values[0] unticked, values[1] ticked
    DynamicLights,     // None, Models Only, Everything
    LightQuality,      // Fastest, Nicest
    ModelDetail,       // Minimum, Low, Normal, Maximum
    DrawBlood,         // values[0] unticked, values[1] ticked
};

// One line of the Custom file. A line that follows option buttons is left out
// when none of them is selected.
struct CustomSetting {
    CustomControl control;
    const char* prefix;
    std::array<const char*, 4> values;
    const char* tickedPrefix = nullptr; // WallMarks: the prefix of the ticked line
};

struct GameProfile {
    const char* key;      // "cod", "openarena": what --profile takes
    const char* gameName; // the name the window's title and messages use

    // The program started with the first level file, found in the program folder,
    // and the program that runs while the game plays (the first may start the
    // second and end). An empty watchedFolder means the program folder.
    const char* program;
    const char* watchedProgram;
    const char* watchedFolder;
    // Command-line words that name where the game writes, when the user gave
    // that folder ("+set fs_homepath "); empty when the game has no such option.
    // homePathCvar is the option's own word, as a running game's command line
    // shows it to the tool that looks for the game's home.
    const char* homePathOption;
    const char* homePathCvar;

    // Where an install is found: the machine registry's key whose install path
    // names it (empty: the game registers none); for a game the system's packages
    // install, the folder of its program and the line of that program (a starter
    // script) that names the folder holding the data (empty: none).
    const char* registryKey;
    const char* systemProgramFolder;
    const char* starterDataKey;
    // The file beside the tool that remembers the game folder (empty: the game
    // is remembered in that of the first profile, which stored files rely on).
    const char* pathFileName;

    // The game's data: the folder below the install folder that holds it, and
    // the file that shows the install is whole (found in that folder).
    const char* dataFolder;
    const char* installCheck;
    // Where the game reads and writes scripts, dumps and its configuration: the
    // data folder of the install (homeFolder empty), or of the folder homeFolder
    // names below the user's home folder.
    const char* homeFolder;
    // A folder holding dataFolder names this game, as its program does (false
    // for a data folder name as common as Call of Duty's MAIN).
    bool recognisedByDataFolder = false;
    // The system's packages install the game for every user: its program is
    // found on the PATH, else in systemProgramFolder, and may stand apart from
    // its data, whose folder the program's starter script names (starterDataKey).
    bool installedForEveryUser = false;

    const char* configFile;
    const char* configBackup;
    const char* demosFolder;   // below the write folder (and the data folder)
    const char* demoPattern;   // "*.dm_2"
    const char* dumpExtension; // added to a dump's name when the game writes it

    // The console lines the results are read from: the screen mode line starts
    // with modeMarker; a result line has the shape resultLine, where <fps> is the
    // figure, <...> any other number, and everything else is literal.
    const char* modeMarker;
    const char* resultLine;

    // What the engine tells of single frames: resultLineFrameTimes when its result
    // line ends with the shortest, mean and longest frame and their deviation
    // ("<min>/<avg>/<max>/<dev> ms"); frameLogCvar, when not empty, the cvar that
    // names the file it writes each frame's time into at the end of a timedemo.
    // A game with neither records no frame times.
    bool resultLineFrameTimes = false;
    const char* frameLogCvar = "";

    // True when the engine plays any screen size it is given: "r_mode -1" with
    // r_customwidth and r_customheight (Quake III engines). Such a game's runs may
    // add sizes of the player's own to the fixed modes.
    bool customMode = false;
    // The cvar that holds the engine's version line, when it has one: the scripts
    // print it into a dump of its own, since the console that showed the line at
    // start is cleared before the results are dumped.
    const char* versionCvar = "";

    std::vector<LevelSetting> levels;       // between "unbindall" and the final exec
    std::vector<CustomSetting> customLevel; // the same for the Custom file

    // The window's words for this game: what follows its caption in the title,
    // MAIN's two notes, the Custom Config tab's two menus and its preset button,
    // and the Results tab's heading.
    struct WindowWords {
        const char* titleSuffix;
        const char* versionNote;
        const char* demoNote;
        const char* graphicsMenu;
        const char* performanceMenu;
        const char* loadOptimized;
        const char* resultsHeading;
    };
    WindowWords window{};

    // The game's names in place of Call of Duty's, for texts written for that game.
    std::vector<std::pair<const char*, const char*>> names;
};

// True when the game's engine gives any frame-time figure.
bool recordsFrameTimes(const GameProfile& game);

const GameProfile& codProfile();
const GameProfile& openArenaProfile();

// Every profile, Call of Duty first.
std::vector<const GameProfile*> gameProfiles();
// The profile --profile names ("cod", "openarena"); nullptr for any other word.
const GameProfile* profileByKey(const std::string& key);
// Every profile's key in gameProfiles' order, joined by separator ("cod or openarena").
std::string profileKeys(const std::string& separator);
// The name of the file that remembers the game folder, whatever the game.
const char* pathFileName();

// A text written for Call of Duty, with this game's names.
std::string forGame(const GameProfile& game, std::string text);

} // namespace core
