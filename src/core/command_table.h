// The command loop's table: what each command the browser hands back does. Each
// subsystem fills in the commands of its own screens at start-up, so the loop is a small
// dispatcher that includes none of them.
#pragma once

#include <cstdint>
#include <functional>

namespace kd {

// What the command loop does after a command.
enum class LoopStep { waitPass, fullPass, endProgram };

// A command is the BIOS key word that asked for it, reduced by commandOf: a key with a
// character counts by that character upper-cased (scan code dropped), an extended key by its
// whole word (character 0). So 'p', 'P' and the menu bar's P cell are the same command, and
// F4 is 0x3E00.
using Command = uint16_t;
constexpr Command NO_COMMAND = 0;

Command commandOf(uint16_t keyWord);
constexpr Command extendedCommand(uint8_t scan) { return static_cast<Command>(scan << 8); }

using CommandAction = std::function<LoopStep()>;

// Sets, or with an empty action removes, what a command does.
void setCommand(Command command, CommandAction action);
bool hasCommand(Command command);
// Runs the command's action; a command with none leaves the loop waiting.
LoopStep runCommand(Command command);
// Empties the table.
void resetCommandTable();

}  // namespace kd
