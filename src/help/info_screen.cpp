#include "help/info_screen.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "core/settings_file.h"
#include "core/startup_state.h"
#include "help/help_text.h"
#include "platform/cp437.h"
#include "platform/devices.h"
#include "screen/mouse.h"
#include "screen/popup.h"
#include "screen/screen_writer.h"

namespace kd {
namespace {

constexpr WindowRect INFO_WINDOW{7, 7, 18, 73};
constexpr int TEXT_COLUMN = 9;
// Cells from the text column to the frame.
constexpr size_t TEXT_WIDTH = INFO_WINDOW.right - TEXT_COLUMN;
constexpr uint16_t COLOUR_SEGMENT = 0xB800;
constexpr std::string_view CUT_MARK = "...";

constexpr HelpLine INFO_LINES[] = {
    {8, "I N F O"},
    {10, "MOUSE:         DOS VERSION:             VIDEO CARD:"},
    {12, "SET KORDDATA=     ( ↓ set up as below: ↓)"},
};

// The printer devices and the rows, otherwise empty, that say where each leads.
struct DeviceLine {
    uint8_t row;
    const char* device;
    const char* label;
};
constexpr DeviceLine DEVICE_LINES[] = {
    {14, "LPT1", "LPT1 ═► "},
    {15, "LPT2", "LPT2 ═► "},
    {16, "PRN", "PRN  ═► "},
};

// At most width bytes of text, keeping its end; a cut is marked at the front.
std::string keepEnd(std::string text, size_t width) {
    if (text.size() <= width) return text;
    if (width <= CUT_MARK.size()) return text.substr(text.size() - width);
    return std::string(CUT_MARK) + text.substr(text.size() - (width - CUT_MARK.size()));
}

// Writes the bytes as cells, none of them taken as markup.
void putCellsAt(int row, int column, std::string_view cells) {
    moveTo(row, column);
    for (char c : cells) putCell(static_cast<uint8_t>(c));
}

void drawDosVersion() {
    const StartupState& start = startupState();
    char text[8];
    std::snprintf(text, sizeof text, "%2u.%02u", start.dosVersionMajor % 100u, start.dosVersionMinor % 100u);
    drawTextAt(10, 36, text);
}

// Where the device's bytes go, for the device line after its label.
std::string destinationText(const dos::DeviceReach& reach) {
    using Kind = dos::DeviceReachKind;
    switch (reach.kind) {
        case Kind::defaultQueue:
            return reach.name.empty() ? "the default CUPS printer"
                                      : "the default CUPS printer, " + cp437Of(reach.name);
        case Kind::namedQueue: return "CUPS printer " + cp437Of(reach.name);
        case Kind::deviceNode: return "device " + cp437Of(reach.name);
        case Kind::file: return "file " + cp437Of(reach.name);
        case Kind::discarded: return "NUL, discarded";
        case Kind::nothing: break;
    }
    return "nothing";
}

// What the device line says after its label; PDF output says so first, and so does a
// queue that takes the printer's codes as they are.
std::string reachText(const dos::DeviceReach& reach) {
    if (reach.kind == dos::DeviceReachKind::nothing) return destinationText(reach);
    if (reach.raw) return "raw to " + destinationText(reach);
    if (!reach.pdf) return destinationText(reach);
    return (reach.kind == dos::DeviceReachKind::file ? "PDF " : "PDF to ") + destinationText(reach);
}

void drawDeviceLines() {
    for (const DeviceLine& line : DEVICE_LINES) {
        std::string label;
        utf8ToCp437(line.label, label);
        putCellsAt(line.row, TEXT_COLUMN,
                   label + keepEnd(reachText(dos::deviceReach(line.device)), TEXT_WIDTH - label.size()));
    }
}

// The settings directory as the window shows it, the value to give KORDDATA: the settings
// path without the file's name, ending with its separator, cut at the front to width cells;
// "" when the path is the file name alone.
std::string shownSettingsDirectory(std::string_view path, size_t width) {
    const size_t separator = path.find_last_of("\\/");
    if (separator == std::string_view::npos) return {};
    std::string directory(path.substr(0, separator + 1));
    // A host path is given to KORDDATA the host's way; a trailing backslash would also
    // escape the end of a shell line.
    if (directory.front() == '/') directory.back() = '/';
    return keepEnd(cp437Of(directory), width);
}

void drawInformation() {
    drawLines(INFO_LINES, TEXT_COLUMN);
    drawTextAt(10, 17, mouseState().mousePresent ? "yes" : "no");
    drawDosVersion();
    drawTextAt(10, 61, displayAdapterName(startupState().displayAdapter));
    drawTextAt(11, 61, screenState().videoSegment == COLOUR_SEGMENT ? "Color" : "Mono");
    putCellsAt(13, TEXT_COLUMN, shownSettingsDirectory(settingsHostPath(), TEXT_WIDTH));
    drawDeviceLines();
}

}  // namespace

void infoScreen() {
    {
        Popup window(INFO_WINDOW, settings.highlightColour);
        drawInformation();
        waitKeyOrClick();
        // A click that closed the window must not also act on the screen under it.
        waitMouseRelease();
    }
    hideCursor();
}

}  // namespace kd
