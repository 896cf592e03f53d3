// Frames, highlight bars and the menu bar of the main screen.
#pragma once

#include <cstdint>

#include "screen/screen_writer.h"

namespace kd {

constexpr uint8_t FRAME_TOP_LEFT = 0xC9;      // ╔
constexpr uint8_t FRAME_TOP_RIGHT = 0xBB;     // ╗
constexpr uint8_t FRAME_BOTTOM_LEFT = 0xC8;   // ╚
constexpr uint8_t FRAME_BOTTOM_RIGHT = 0xBC;  // ╝
constexpr uint8_t FRAME_VERTICAL = 0xBA;      // ║
constexpr uint8_t FRAME_HORIZONTAL = 0xCD;    // ═

constexpr int MENU_BAR_ROW = 3;

// Draws the double-line frame on the border cells of the current window in the current
// attribute. The window must be at least 3 x 3.
void drawFrame();
// Draws the frame on the border cells of rect in attribute, leaving the writer's window and
// attribute as they were.
void drawFrameAround(const WindowRect& rect, uint8_t attribute);
// Repaints one row from the window's left column to its right column - 1 with the given
// attribute, keeping the characters. Rows 0-3 are never repainted.
void paintBar(int row, uint8_t attribute);
// Draws the three lines at rows 2-4 in normalColour that turn the bottom of the top frame
// into the menu bar, with the command letters in highlightColour.
void drawMenuBar();

// What a left click on the menu bar's row asks for, by column.
enum class MenuBarCommand { margins, view, print, file, xDrive, dir, set, help, quit, none };
MenuBarCommand menuBarCommandAt(int column);
// The command letter the browser hands to the command loop ('V' ... 'H', 'Q'); 0 for
// margins and none.
uint8_t menuBarLetter(MenuBarCommand command);

}  // namespace kd
