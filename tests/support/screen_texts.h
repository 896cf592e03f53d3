// Texts of the program's screens that tests in several folders look for, written out here
// as the user sees them rather than taken from the program, so that a changed text fails.
#pragma once

namespace kd::test {

// Row 3 of the main screen from column 16: the menu bar's eight words.
inline constexpr const char* MENU_BAR_WORDS =
    " View  ║ Print ║ File ║ X Drive ║ Dir ║ Set  ║ Help ║ Quit Ko  ║";
// The Quit pull-down's title at row 5, column 57.
inline constexpr const char* QUIT_QUESTION = "  Quit Kordane?";

}  // namespace kd::test
