/*
 * Maps each detail level and fixed resolution mode to its names, file names and texts, and reads
 * the player's own screen sizes from text. The RUN choices are turned into ordered lists of
 * levels, mode numbers and screens, with fixed modes first and extra sizes after them. The
 * selected demo entry is reduced to the name the game is asked for, and that name is checked. All
 * tables here are indexed by the Level value or by the game's mode number, so their order must
 * follow those numbers.
 */
#include "bench/levels.h"

#include "core/game_profile.h"

#include <algorithm>
#include <array>

namespace bench {

namespace {
// Indexed by the Level value, so the rows must stay in enum order from Normal to Custom. The first
// field names the level's files and the second ends its console dump names.
constexpr std::array<LevelNames, kLevelCount> kLevels{{
    {"lo", ".lo", "Normal"},
    {"hi", ".hi", "High"},
    {"max", ".max", "Maximum"},
    {"custom", ".cus", "Custom"},
}};

// The index is the game's mode number, so mode 11 is 856x480 even though it breaks the size order.
constexpr std::array<const char*, kResolutionCount> kResolutionTexts{
    "320x240",  "400x300",  "512x384",   "640x480",   "800x600",   "960x720",
    "1024x768", "1152x864", "1280x1024", "1600x1200", "2048x1536", "856x480"};
} // namespace

// There is no range check, so level must be one of the four enum values.
const LevelNames& levelNames(Level level) {
    return kLevels[static_cast<std::size_t>(level)];
}

// The name must be longer than the suffix: "FRWb_a.lo" matches, while ".lo" alone does not.
bool isLevelDumpName(const std::string& name) {
    for (auto level : {Level::Normal, Level::High, Level::Maximum, Level::Custom}) {
        const std::string suffix = levelNames(level).dumpSuffix;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// For example, Level::High gives the tool prefix followed by "hi.cfg".
std::string levelFileName(Level level) {
    return std::string(kToolFilePrefix) + levelNames(level).code + ".cfg";
}

std::string continuationFileName(Level level) {
    return std::string(kToolFilePrefix) + "cont_" + levelNames(level).code + ".cfg";
}

// A mode outside 0 to 11 gives empty text instead of reading past the table.
const char* resolutionText(int mode) {
    if (mode < 0 || mode >= kResolutionCount) return "";
    return kResolutionTexts[static_cast<std::size_t>(mode)];
}

std::string resolutionsHelp() {
    std::string text = "resolutions as their texts: ";
    for (int mode = 0; mode < kResolutionCount; ++mode)
        text += (mode ? ", " : "") + std::string(resolutionText(mode));
    std::string games;
    // Only games whose profile takes a custom mode are named, joined by " or ".
    for (const core::GameProfile* game : core::gameProfiles())
        if (game->customMode) games += (games.empty() ? "" : " or ") + std::string(game->gameName);
    if (games.empty()) return text;
    // Spelled out, as the rest of the help counts in words.
    static constexpr std::array<const char*, 10> kWords{"no",   "one", "two",   "three", "four",
                                                        "five", "six", "seven", "eight", "nine"};
    // Only counts from 0 to 9 have a word, so kMaxExtraSizes of 4 gives "four" and larger counts
    // fall back to digits.
    const std::string count = kMaxExtraSizes >= 0 && kMaxExtraSizes < 10
                                  ? kWords[static_cast<std::size_t>(kMaxExtraSizes)]
                                  : std::to_string(kMaxExtraSizes);
    return text + "; for " + games + " also up to " + count +
           " sizes of your own, such as 1920x1080";
}

std::vector<Level> chosenLevels(const RunChoices& choices) {
    std::vector<Level> levels;
    for (int i = 0; i < kLevelCount; ++i)
        if (choices.levels[static_cast<std::size_t>(i)]) levels.push_back(static_cast<Level>(i));
    return levels;
}

std::vector<int> chosenModes(const RunChoices& choices) {
    std::vector<int> modes;
    for (int i = 0; i < kResolutionCount; ++i)
        if (choices.resolutions[static_cast<std::size_t>(i)]) modes.push_back(i);
    return modes;
}

std::string sizeText(const ScreenSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Spaces are dropped and 'X' becomes 'x', so "1920 X 1080" reads as 1920x1080. Only the first x
// splits the text, so "1920x1080x2" fails because its second part is not all digits.
std::optional<ScreenSize> parseScreenSize(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != ' ') t += c == 'X' ? 'x' : c;
    const auto x = t.find('x');
    auto number = [](const std::string& digits) -> std::optional<int> {
        // Five digits are more than any bound, so no figure can overflow.
        if (digits.empty() || digits.size() > 5 || digits[0] == '0') return std::nullopt;
        int n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    if (x == std::string::npos) return std::nullopt;
    const auto w = number(t.substr(0, x)), h = number(t.substr(x + 1));
    if (!w || !h || *w < kMinWidth || *w > kMaxWidth || *h < kMinHeight || *h > kMaxHeight)
        return std::nullopt;
    return ScreenSize{*w, *h};
}

std::string sizeBoundsText() {
    return std::to_string(kMinWidth) + "x" + std::to_string(kMinHeight) + " to " +
           std::to_string(kMaxWidth) + "x" + std::to_string(kMaxHeight);
}

// Stops at the first bad word and returns it, so without a custom mode the first word is the
// fault. Sizes read before that word stay in sizes. Duplicates are added once, and the limit is
// checked only after all words, counting sizes that were already in the vector.
ExtraSizesReading addExtraSizes(const std::vector<std::string>& words, bool customMode,
                                std::vector<ScreenSize>& sizes) {
    for (const auto& word : words) {
        if (!customMode) return {ExtraSizesFault::NoCustomMode, word};
        const auto size = parseScreenSize(word);
        if (!size) return {ExtraSizesFault::OutOfBounds, word};
        if (std::find(sizes.begin(), sizes.end(), *size) == sizes.end()) sizes.push_back(*size);
    }
    if (sizes.size() > static_cast<std::size_t>(kMaxExtraSizes))
        return {ExtraSizesFault::TooMany, {}};
    return {};
}

// Commas, spaces and tabs all separate words, and runs of separators give empty words that take
// skips. sizes is cleared first and filled only on success, so any error leaves it empty.
std::optional<std::string> readExtraSizes(const std::string& text, std::vector<ScreenSize>& sizes) {
    sizes.clear();
    std::vector<ScreenSize> read;
    std::string word;
    auto take = [&]() -> std::optional<std::string> {
        if (word.empty()) return std::nullopt;
        const auto size = parseScreenSize(word);
        if (!size)
            return "\"" + word + "\" is not a size from " + sizeBoundsText() +
                   ", such as 1920x1080.";
        if (std::find(read.begin(), read.end(), *size) == read.end()) read.push_back(*size);
        word.clear();
        return std::nullopt;
    };
    for (char c : text) {
        if (c == ',' || c == ' ' || c == '\t') {
            if (auto wrong = take()) return wrong;
        } else {
            word += c;
        }
    }
    if (auto wrong = take()) return wrong;
    if (read.size() > static_cast<std::size_t>(kMaxExtraSizes))
        return "At most " + std::to_string(kMaxExtraSizes) + " sizes of your own can be run at once.";
    sizes = std::move(read);
    return std::nullopt;
}

// Fixed modes come first in mode order, then extra sizes in their given order. An extra size whose
// text matches a record already listed is skipped.
std::vector<ChosenScreen> chosenScreens(const RunChoices& choices) {
    std::vector<ChosenScreen> screens;
    for (int m : chosenModes(choices))
        screens.push_back({std::to_string(m), resolutionText(m), "r_mode " + std::to_string(m)});
    for (const auto& size : choices.extraSizes) {
        const std::string text = sizeText(size);
        if (std::any_of(screens.begin(), screens.end(),
                        [&](const ChosenScreen& s) { return s.record == text; }))
            continue;
        screens.push_back({text, text,
                           "r_mode -1; r_customwidth " + std::to_string(size.width) +
                               "; r_customheight " + std::to_string(size.height)});
    }
    return screens;
}

// An out-of-range count is pulled into 1 to 3, so 0 gives 1 and 5 gives 3.
int runCount(const RunChoices& choices) {
    return std::clamp(choices.runs, 1, 3);
}

// Gives empty text when selectedDemo is -1 or past the end of the list.
std::string demoName(const RunChoices& choices) {
    if (choices.selectedDemo < 0 ||
        choices.selectedDemo >= static_cast<int>(choices.demoEntries.size()))
        return {};
    const std::string& entry = choices.demoEntries[static_cast<std::size_t>(choices.selectedDemo)];
    // The game is asked for the whole name without its extension: "bench1.old.dm_2"
    // plays as "bench1.old", never as "bench1".
    const auto dot = entry.rfind('.');
    return dot == std::string::npos ? entry : entry.substr(0, dot);
}

// True when the text after the last dot starts with "dm_" in any case. For example, "bench1.dm_2"
// is true and "bench1.old" is false.
bool demoNameReadAsAFile(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string inner = name.substr(dot + 1, 3);
    return inner.size() == 3 && (inner[0] == 'd' || inner[0] == 'D') &&
           (inner[1] == 'm' || inner[1] == 'M') && inner[2] == '_';
}

// Refuses control characters, DEL, spaces, quotes and semicolons, since a semicolon separates
// commands in lines such as the r_mode ones above.
bool demoNameIsSafe(const std::string& name) {
    if (name.empty()) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == ' ' || c == '"' || c == ';';
    });
}

} // namespace bench
