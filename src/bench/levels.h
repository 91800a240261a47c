#pragma once
// What each detail level is called in file names, dump names and the run record.
#include "bench/choices.h"

#include <optional>
#include <string>

namespace bench {

// Every file the tool owns in the main folder starts with this (exact case).
inline constexpr const char* kToolFilePrefix = "FRWb_";

struct LevelNames {
    const char* code;       // "lo": FRWb_lo.cfg, FRWb_cont_lo.cfg
    const char* dumpSuffix; // ".lo"
    const char* recordName; // "Normal"
};

const LevelNames& levelNames(Level level);

// The name ends with a level's dump suffix (".lo", ".hi", ".max", ".cus").
bool isLevelDumpName(const std::string& name);

std::string levelFileName(Level level);        // "FRWb_lo.cfg"
std::string continuationFileName(Level level); // "FRWb_cont_lo.cfg"

// The run record's text for a resolution, by mode number 0..11 ("320x240" .. "856x480").
const char* resolutionText(int mode);

// What the command line's --res takes, as its help says it: every fixed mode's
// text in mode order, then, when some game's engine plays sizes of the player's
// own (its profile's customMode), that those games take up to kMaxExtraSizes.
std::string resolutionsHelp();

// The chosen levels and modes, in their fixed order.
std::vector<Level> chosenLevels(const RunChoices& choices);
std::vector<int> chosenModes(const RunChoices& choices);

// "1920x1080": how a size of the player's own is named in the run record, and
// in the scripts' variables and the dumps' names where a fixed mode stands by its
// number ("FRWb_1920x1080.lo" beside "FRWb_6.lo").
std::string sizeText(const ScreenSize& size);

// "1920x1080" (blanks and letter case aside) as a size within the bounds a custom
// mode is asked for; nothing for any other text.
std::optional<ScreenSize> parseScreenSize(const std::string& text);

// The sizes of a text such as "1920x1080, 2560x1440" (commas or blanks between
// them), each once, into sizes; what is wrong with the text when a word is no size
// within the bounds or there are more than kMaxExtraSizes (sizes is then left empty).
std::optional<std::string> readExtraSizes(const std::string& text, std::vector<ScreenSize>& sizes);

// "320x200 to 7680x4320": the bounds a custom mode is asked for.
std::string sizeBoundsText();

// Why sizes of the player's own cannot be run, by RUN's rule for them: only on
// an engine that takes a custom mode, each within the bounds, each once, at
// most kMaxExtraSizes.
enum class ExtraSizesFault { None, NoCustomMode, OutOfBounds, TooMany };
struct ExtraSizesReading {
    ExtraSizesFault fault = ExtraSizesFault::None;
    std::string word; // the word at fault (NoCustomMode, OutOfBounds)
};
// Adds the size each word names to sizes, each once, checking them by that rule
// word by word, then their count; stops at the first fault.
ExtraSizesReading addExtraSizes(const std::vector<std::string>& words, bool customMode,
                                std::vector<ScreenSize>& sizes);

// A chosen setting of the screen: a fixed mode or a size of the player's own.
struct ChosenScreen {
    std::string token;   // "6" or "1920x1080": names its variables and dumps
    std::string record;  // "1024x768": the run record's text
    std::string command; // what sets it: "r_mode 6", "r_mode -1; r_customwidth 1920; ..."
};
// The fixed modes in their order, then the extra sizes that are not already
// among them (each once).
std::vector<ChosenScreen> chosenScreens(const RunChoices& choices);

// run1..run3 as 1..3; anything else is held to that range.
int runCount(const RunChoices& choices);

// The selected demo entry without its extension (the part from its last "."), so
// "bench1.old.dm_2" gives "bench1.old"; empty when none is selected.
std::string demoName(const RunChoices& choices);

// True for a name that itself ends in a demo extension ("x.dm_2" of "x.dm_2.dm_2"):
// the game takes such a name for a file name of its own and plays another demo.
bool demoNameReadAsAFile(const std::string& name);

// False for a name the scripts cannot carry: empty, or holding a blank, a double
// quote, a semicolon or a control character (the game would read the rest as commands).
bool demoNameIsSafe(const std::string& name);

} // namespace bench
