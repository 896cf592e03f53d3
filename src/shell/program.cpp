#include "shell/program.h"

#include <string>

#include "core/beep.h"
#include "core/settings.h"
#include "core/settings_file.h"
#include "core/startup_state.h"
#include "help/title_screen.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "screen/mouse.h"
#include "screen/screen_writer.h"
#include "shell/command_loop.h"
#include "shell/settings_path_error.h"
#include "shell/shell_commands.h"

namespace kd {
namespace {

constexpr int TITLE_POINTER_ROW = 5;
constexpr int TITLE_POINTER_COLUMN = 13;
constexpr int BANNER_ROW = 4;
constexpr int BANNER_COLUMN = 7;

// Makes the start-up drive current and enters its start-up directory from the root.
bool returnToStartDirectory() {
    const StartupState& start = startupState();
    dos::selectDrive(start.startDrive);
    const std::string path = std::string(1, char('A' + start.startDrive)) + ":\\" + start.startDirectory;
    return dos::changeDirectory(path).ok();
}

void recordStartDirectory() {
    StartupState& start = startupState();
    start.startDrive = dos::currentDrive();
    dos::selectDrive(start.startDrive);
    const dos::DosResult<std::string> directory = dos::getCurrentDirectory(dos::DEFAULT_DRIVE_CODE);
    start.startDirectory = directory.ok() ? directory.value : std::string();
}

// Everything the program learns and sets up before the first full pass.
void startUp() {
    registerProgramCommands();
    Console& display = console();
    detectVideo();
    StartupState& start = startupState();
    start.displayAdapter = identifyDisplayAdapter(display);
    installCriticalErrorHandler();
    resetMouse();
    const dos::DosVersion version = dos::dosVersion();
    start.dosVersionMajor = version.major;
    start.dosVersionMinor = version.minor;
    start.savedShiftFlags = display.shiftFlags();
    buildSettingsPath(display.displayType());
    hideCursor();
    readCurrentDateTime();
    clearScreen();
    recordStartDirectory();
    // A start directory the host cannot name: the program starts on H:, and says so.
    if (!dos::hostStartDirectory()) beep(BEEP_ERROR);
    if (!loadSettings()) beep(BEEP_ERROR);
    normaliseSettings();
    setPointerShape();
    returnToStartDirectory();
    if (settings.pauseAtTitle != 0) titleScreen();
    mainPointerBox();
    cellToPointer(TITLE_POINTER_ROW, TITLE_POINTER_COLUMN);
    movePointer();
    showPointer();
}

// Closes every handle the program may hold; the standard ones stay with the process.
void closeProgramHandles() {
    for (int handle = dos::FIRST_PROGRAM_HANDLE; handle < dos::MAX_HANDLES; ++handle)
        dos::closeFile(dos::Handle(handle));
}

// Leaves the screen, the drive, the directory and the keyboard as the user had them,
// and writes the settings file.
void endProgram() {
    if (mouseState().mousePresent) resetMouse();
    if (!returnToStartDirectory()) beep(BEEP_ERROR);
    clearScreen();
    moveTo(3, BANNER_COLUMN);
    if (settings.clearAtExit == 1) {
        clearScreen();
        moveTo(0, 0);
    } else {
        screenState().attribute = settings.highlightColour;
        drawTextAt(BANNER_ROW, BANNER_COLUMN, PROGRAM_VERSION);
        moveTo(BANNER_ROW + 1, BANNER_COLUMN);
    }
    placeCursor();
    showCursor();
    saveSettings();
    closeProgramHandles();
    returnToStartDirectory();
    console().shiftFlags() = startupState().savedShiftFlags;
    if (settingsPathBad()) showSettingsPathError();
}

}  // namespace

int runProgram() {
    startUp();
    commandLoop();
    endProgram();
    return 0;
}

}  // namespace kd
