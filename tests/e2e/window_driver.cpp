// The window's Generate Results in a program of its own, so that the fault walk
// can strike its calls: the real window, offscreen, on the game the program
// folder's path file names, its button pressed as a player presses it.
//
//   window_driver PROGRAM_FOLDER
//
// Every message goes to standard error. The status is what the window then
// shows the player: 0 when no benchmark waits any more, 1 when the window says
// one still waits or could not start, so that a struck window which claims the
// run was compiled is held to it.
#include "app/framewise_form1.h"
#include "driver_dialogs.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/fakes.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: window_driver PROGRAM_FOLDER\n";
        return 2;
    }
    const std::string appFolder = std::string(argv[1]) + platform::folderSeparator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    walk_driver::ToStandardError dialogs;
    testing_support::FakeRegistry registry;
    testing_support::RecordingLauncher launcher;
    testing_support::RecordingShell shell;
    testing_support::RecordingKeySender keys;
    auto clock = platform::systemClock();
    Framewise_Form1 window({dialogs, registry, launcher, shell, *clock, keys, appFolder});
    if (!window.Form_Load()) return 1;
    auto* button = window.findChild<QPushButton*>(QStringLiteral("MakeResults"));
    auto* waiting = window.findChild<QLabel*>(QStringLiteral("WaitingResults"));
    if (!button || !waiting) {
        std::cerr << "the window has no Generate Results button or waiting line\n";
        return 2;
    }
    button->click();
    // Hidden or shown by the window itself; the page it sits on is not on show.
    return waiting->isHidden() ? 0 : 1;
}
