// The questions the file and directory commands ask: a line typed into a field, one key
// of a few, and a message that shows for a moment.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kd {

// Shows the cursor at row, column, reads a line of at most capacity (up to 65) characters
// in the current attribute and hides the cursor again. Nothing when Esc or the right
// button cancelled it.
std::optional<std::string> readLineAt(int row, int column, uint8_t capacity);

// Waits for one of the keys in answers (letters upper-cased; "\x1B" stands for Esc, which
// the right mouse button gives too) and returns it; other keys are ignored.
uint8_t waitForAnswer(std::string_view answers);

// Waits for a key or a click and its release.
void waitForKeyOrClick();

// The pause of the messages that close by themselves.
constexpr int MESSAGE_PAUSE = 90;

}  // namespace kd
