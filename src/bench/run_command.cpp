#include "bench/run_command.h"

#include "bench/levels.h"
#include "bench/run_files.h"
#include "bench/run_record.h"
#include "core/textfile.h"
#include "platform/files.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace bench {

namespace {

constexpr const char* kNoLevels = "! NO CONFIG FILES SELECTED !";
constexpr const char* kNoResolutions = "! NO RESOLUTIONS SELECTED !";
constexpr const char* kGameMissing = "ERROR:  CallOfDuty Folder location invlaid!\r\n\r\n"
                                     "CLICK on the ADVANCED TAB and relocate CoDMP.exe.";
constexpr const char* kNoDemo = "ERROR: NO AVAILABLE DEMO TO RUN!";
constexpr const char* kNoDemoChosen = "ERROR: NO DEMO CHOSEN!\r\n\r\n"
                                      "Click a demo in the \"Demo To Run\" list on the MAIN tab, "
                                      "then press RUN again.";

constexpr const char* kWarningTitle = "COD CONFIG FILE WARNING";
constexpr const char* kWarningText =
    "WARNING:  Your CallOfDuty config file WILL BE OVERWRITTEN\r\n\r\n"
    "Framewise has made a backup of this file.  When the benchmarks\r\n"
    "finish, CallOfDuty will EXIT and you will need to RESTART Framewise\r\n"
    "to Generate results.\r\n\r\n"
    "When you press the GENERATE RESULTS button, your config\r\n"
    " file will be RESTORED AUTOMATICALLY.\r\n\r\n"
    "(The CODConfig.cfg backup file has been stored as CODconfig.bak)\r\n\r\n\r\n\r\n\r\n"
    "                 SHOW THIS WARNING AGAIN?";
constexpr const char* kWarningFlagLine = "E04F32BC300";
constexpr const char* kNotStartedLine = "CallOfDuty had not been started for this run yet.";

constexpr const char* kCommentPrompt = "Comment for the Result File?\r\n"
                                       "(ie: system settings and/or notes, etc.)";
constexpr const char* kCommentTitle = "RESULT FILE COMMENT / NOTE";
constexpr const char* kCommentDefault = "No Comment";

constexpr const char* kNothingStarted = "The game was not started.";
constexpr const char* kConfigUntouched = "\".\r\n\r\nYour config file was not touched. ";
// The leading words of the messages that name a file or a reason.
constexpr const char* kCouldNotDelete = "ERROR: Could not delete \"";
constexpr const char* kCouldNotWrite = "ERROR: Could not write \"";
constexpr const char* kConfigMissing = "ERROR: The game's config file \"";
constexpr const char* kCouldNotBackUp = "ERROR: Could not back up \"";
constexpr const char* kNotStarted = "ERROR: CallOfDuty could not be started.";
constexpr const char* kUnsafeDemo = "ERROR: The demo \"";

std::string unsafeDemoMessage(const std::string& entry) {
    return kUnsafeDemo + entry +
           "\" cannot be benchmarked.\r\n\r\n"
           "Its name must not be empty or hold blanks, quotes, semicolons or control "
           "characters.\r\nRename the demo file in the demos folder and restart Framewise.";
}

std::string demoReadAsAFileMessage(const std::string& entry, const std::string& demo) {
    return kUnsafeDemo + entry + "\" cannot be benchmarked.\r\n\r\nAsked for \"" + demo +
           "\", the game would open the demo file of that very name instead.\r\n"
           "Rename the demo file in the demos folder without its inner \"" +
           demo.substr(demo.rfind('.')) + "\" and restart Framewise.";
}

// The chosen DemoList entry; nothing when the list has no selection.
std::optional<std::string> selectedEntry(const RunChoices& choices) {
    if (choices.selectedDemo < 0 ||
        choices.selectedDemo >= static_cast<int>(choices.demoEntries.size()))
        return std::nullopt;
    return choices.demoEntries[static_cast<std::size_t>(choices.selectedDemo)];
}

// Tells the user why RUN stopped; the tool stays open.
RunOutcome refuse(core::Dialogs& dialogs, const std::string& text,
                  core::Outcome why = core::Outcome::Refused) {
    core::tell(dialogs, text);
    RunOutcome out;
    out.outcome = why;
    return out;
}

// A report of that name is archived, or kept in the main folder.
bool reportNameTaken(const core::GameFolders& folders, const std::string& name) {
    const std::string archive =
        folders.resultsHome() + core::kResultsFolderName + platform::folderSeparator();
    if (platform::findIgnoringCase(archive, name) ||
        platform::findIgnoringCase(folders.mainFolder, kKeptReportPrefix + name))
        return true;
    for (const auto& companion : reportCompanions(name))
        if (platform::findIgnoringCase(archive, companion)) return true;
    return false;
}

bool anyOf(const auto& ticks) {
    for (bool t : ticks)
        if (t) return true;
    return false;
}


// Sizes of the player's own reach the scripts only for an engine that takes a
// custom mode and only within its bounds; anything else is refused before any
// file is written, so the main folder and the configuration stay as they were.
std::optional<std::string> extraSizesFault(const RunChoices& choices,
                                           const core::GameProfile& game) {
    if (choices.extraSizes.empty()) return std::nullopt;
    if (!game.customMode)
        return std::string("ERROR: ") + game.gameName +
               " plays only the resolutions of its own list, not sizes of your own.\r\n" +
               kNothingStarted;
    if (choices.extraSizes.size() > static_cast<std::size_t>(kMaxExtraSizes))
        return "ERROR: at most " + std::to_string(kMaxExtraSizes) +
               " sizes of your own can be run at once.\r\n" + kNothingStarted;
    for (const auto& size : choices.extraSizes)
        if (!parseScreenSize(sizeText(size)))
            return "ERROR: the size " + sizeText(size) + " is outside " +
                   std::to_string(kMinWidth) + "x" + std::to_string(kMinHeight) + " to " +
                   std::to_string(kMaxWidth) + "x" + std::to_string(kMaxHeight) + ".\r\n" +
                   kNothingStarted;
    return std::nullopt;
}

} // namespace

std::vector<std::string> messageCatalog() {
    return {kNoLevels,       kNoResolutions,   kGameMissing,    kNoDemo,        kNoDemoChosen,
            kUnsafeDemo,     kCouldNotDelete,  kCouldNotWrite,  kConfigMissing, kWarningText,
            kCommentPrompt,  kCouldNotBackUp,  kNotStarted,     kGameStillRunning, kAlreadyYours};
}

std::string gameCommandLine(const RunChoices& choices, const core::GameFolders& folders) {
    const core::GameProfile& game = folders.profile();
    auto levels = chosenLevels(choices);
    std::string line = game.program;
    if (!folders.homePath.empty() && *game.homePathOption)
        line += std::string(" ") + game.homePathOption + folders.homePath;
    if (!levels.empty()) line += " +exec " + levelFileName(levels.front());
    return line;
}

RunPlan planRun(const core::GameFolders& folders, const RunChoices& choices,
                core::Dialogs& dialogs) {
    const std::string& main = folders.mainFolder;
    const core::GameProfile& game = folders.profile();
    RunPlan plan;
    auto stop = [&](const std::string& text) {
        plan.refusal = refuse(dialogs, text);
        return plan;
    };
    if (!anyOf(choices.levels)) return stop(kNoLevels);
    if (auto wrong = extraSizesFault(choices, game)) return stop(*wrong);
    if (!anyOf(choices.resolutions) && choices.extraSizes.empty()) return stop(kNoResolutions);
    if (!platform::exactNamePresent(folders.startFolder(), game.program)) return stop(kGameMissing);

    if (gameRunning(folders)) return stop(gameRunningMessage(main, "RUN", game));

    // Every check comes before the first change: a RUN that does not go ahead
    // leaves the main folder, and an earlier run waiting for its results, as they were.
    if (choices.demoEntries.empty()) return stop(kNoDemo);
    // Ctrl+click can take the selection away from the only chosen entry.
    const auto entry = selectedEntry(choices);
    if (!entry) return stop(kNoDemoChosen);
    if (!demoNameIsSafe(demoName(choices))) return stop(unsafeDemoMessage(*entry));
    if (demoNameReadAsAFile(demoName(choices)))
        return stop(demoReadAsAFileMessage(*entry, demoName(choices)));

    // Without a configuration there is nothing to restore after the benchmark.
    if (!platform::exactNamePresent(main, game.configFile)) {
        return stop(kConfigMissing + main + game.configFile +
                    "\" was not found.\r\n\r\n"
                    "Start CallOfDuty once so that it creates its config file, "
                    "then press RUN again.\r\n" +
                    kNothingStarted +
                    (backupPending(main) ? " " + whereYourConfigIs(main, game) : ""));
    }

    if (!platform::exactNamePresent(folders.appFolder, kWarningFlagFile)) {
        core::Message warning;
        warning.text = kWarningText;
        warning.title = kWarningTitle;
        warning.buttons = core::Buttons::YesNoCancel;
        warning.icon = core::Icon::Critical;
        warning.defaultButton = core::Answer::Yes;
        warning.question = core::Question::OverwriteConfig;
        auto answer = dialogs.message(warning);
        if (answer == core::Answer::Cancel) return plan;
        // Failing to store the flag only means the warning shows again next time.
        if (answer == core::Answer::No)
            core::writeLines(core::fsPath(folders.appFolder + kWarningFlagFile),
                             {kWarningFlagLine});
    }

    plan.comment = dialogs.inputBox(kCommentPrompt, kCommentTitle, kCommentDefault);
    plan.go = true;
    return plan;
}

RunOutcome startRun(const core::GameFolders& folders, const RunChoices& choices,
                    const CustomSettings& custom, const RunPlan& plan, core::Dialogs& dialogs,
                    platform::Launcher& launcher, platform::Clock& clock, core::Outcome earlier) {
    const std::string& main = folders.mainFolder;
    const core::GameProfile& game = folders.profile();
    // What RUN did from here on, with what became of the earlier run.
    auto stop = [&](const std::string& text, core::Outcome why) {
        RunOutcome out = refuse(dialogs, text, why);
        out.earlier = earlier;
        return out;
    };
    // Still pending here, the backup is the player's own and is kept; the clean-up
    // spares an earlier version's mark of it.
    const bool keepBackup =
        backupPending(main) && platform::exactNamePresent(main, game.configBackup);
    if (auto stuck = platform::removeFilesStartingWith(main, kToolFilePrefix,
                                                       keepBackup ? kBackupPendingFile : "");
        !stuck.empty()) {
        return stop(kCouldNotDelete + main + stuck.front() + kConfigUntouched +
                        whereYourConfigIs(main, game) + " " + kNothingStarted,
                    core::Outcome::Failed);
    }

    if (auto files = writeScriptFiles(main, choices, custom, game); !files.ok()) {
        return stop(kCouldNotWrite + files.failedFile + kConfigUntouched +
                                   whereYourConfigIs(main, game) + " " + kNothingStarted,
                    core::Outcome::Failed);
    }

    // The backup is whole on the disk before the record that makes it pending.
    BackupResult backup;
    if (!keepBackup)
        backup = secureBackup(main, game,
                              folders.resultsHome() + core::kResultsFolderName +
                                  platform::folderSeparator() + kKeptConfigsFolder +
                                  platform::folderSeparator());
    if (!backup.error.empty()) {
        return stop(kCouldNotBackUp + main + game.configFile + "\" to \"" +
                                   game.configBackup + "\" (" + backup.error +
                                   ").\r\n\r\nYour config file was not touched. " +
                                   whereYourConfigIs(main, game) + " " + kNothingStarted,
                    core::Outcome::Failed);
    }
    // Until the game has started, config_mp.cfg is the player's own: a record
    // left by a RUN stopped before the start is told from a game that stopped early.
    const std::string notStarted = main + kNotStartedFile;
    if (backup.renewed && !core::writeLines(core::fsPath(notStarted), {kNotStartedLine})) {
        return stop(kCouldNotWrite + notStarted + kConfigUntouched +
                                   whereYourConfigIs(main, game) + " " + kNothingStarted,
                    core::Outcome::Failed);
    }

    const auto now = clock.now();
    const std::string reportName =
        freeReportName(reportFileName(now),
                       [&](const std::string& name) { return reportNameTaken(folders, name); });
    if (!writeRunRecord(main, choices, plan.comment, now, reportName)) {
        std::error_code ignored;
        std::filesystem::remove(core::fsPath(notStarted), ignored);
        return stop(kCouldNotWrite + main + kRunRecordFile + kConfigUntouched +
                                   whereYourConfigIs(main, game) + " " + kNothingStarted,
                    core::Outcome::Failed);
    }

    auto started = launcher.startGame(folders.startFolder(), gameCommandLine(choices, folders));
    if (!started.started) {
        // The record stays with its mark: the game never ran, so config_mp.cfg is
        // still the player's own and Generate Results will say so.
        return stop(std::string(kNotStarted) + "\r\n\r\n" + started.error +
                                   "\r\n\r\nYour config file and its backup \"" +
                                   game.configBackup + "\" were kept. " +
                                   whereYourConfigIs(main, game) +
                                   " Press RUN again once the game can be started.",
                    core::Outcome::GameNotStarted);
    }
    std::error_code ignored;
    std::filesystem::remove(core::fsPath(notStarted), ignored);
    RunOutcome out;
    out.closeTool = true;
    out.outcome = core::Outcome::Done;
    out.earlier = earlier;
    out.keptBackup = backup.keptAside;
    return out;
}

} // namespace bench
