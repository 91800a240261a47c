/*
 * Writes one run's files into the main folder in a fixed order: a level file per chosen level,
 * then a continuation script per level, then the master script. The dump list file is filled with
 * each continuation script's dump names as that script is written. The first write that fails
 * stops everything and its full path goes into failedFile. Files already written stay on disk.
 * writeRunScripts is the same call and keeps only the dump names.
 */
#include "bench/run_files.h"

#include "bench/level_files.h"
#include "bench/levels.h"
#include "bench/run_record.h"
#include "bench/script_chain.h"
#include "core/folders.h"
#include "core/textfile.h"

namespace bench {

ScriptFiles writeScriptFiles(const std::string& mainFolder, const RunChoices& choices,
                             const CustomSettings& custom, const core::GameProfile& game) {
    ScriptFiles result;
    const auto levels = chosenLevels(choices);
    for (Level level : levels) {
        const std::string file = mainFolder + levelFileName(level);
        if (!core::writeLines(core::fsPath(file), levelFileLines(level, custom, game))) {
            result.failedFile = file;
            return result;
        }
    }

    // The dump list is filled while the continuation scripts are written.
    const std::string listFile = mainFolder + kDumpListFile;
    // The list is opened before any continuation script, so a list that cannot be created stops
    // the run before those scripts are written.
    core::LineWriter list;
    if (!list.open(core::fsPath(listFile))) {
        result.failedFile = listFile;
        return result;
    }
    for (Level level : levels) {
        const std::string file = mainFolder + continuationFileName(level);
        ContinuationScript script = continuationScript(level, choices, game.dumpExtension, game.frameLogCvar,
                                                       game.versionCvar);
        if (!core::writeLines(core::fsPath(file), script.lines)) {
            result.failedFile = file;
            // Closed on this path too; its own result does not matter once a failure is reported.
            list.close();
            return result;
        }
        for (auto& name : script.dumpFiles) {
            // Each name goes to the list file and then into the result, so both hold the same
            // names in the same order.
            list.line(name);
            result.dumpFiles.push_back(std::move(name));
        }
    }
    // A write that failed may only show when the list is closed, and it is reported against the
    // list file.
    if (!list.close()) {
        result.failedFile = listFile;
        return result;
    }

    const std::string master = mainFolder + kMasterScriptFile;
    // The master script is last; its failure is recorded, and the result is returned either way.
    if (!core::writeLines(core::fsPath(master), masterScriptLines(choices, game.frameLogCvar)))
        result.failedFile = master;
    return result;
}

std::vector<std::string> writeRunScripts(const std::string& mainFolder, const RunChoices& choices,
                                         const CustomSettings& custom,
                                         const core::GameProfile& game) {
    return writeScriptFiles(mainFolder, choices, custom, game).dumpFiles;
}

} // namespace bench
