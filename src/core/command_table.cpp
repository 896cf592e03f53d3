/*
 * Maps reduced key words to actions in one shared map, built on first use. Callers pass a raw key
 * word through commandOf first, because setCommand and runCommand look up the value exactly as
 * given.
 */
#include "core/command_table.h"

#include <unordered_map>

namespace kd {
namespace {

std::unordered_map<Command, CommandAction>& table() {
    static std::unordered_map<Command, CommandAction> commands;
    return commands;
}

uint8_t upperCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

}  // namespace

Command commandOf(uint16_t keyWord) {
    const uint8_t character = static_cast<uint8_t>(keyWord & 0xFF);
    if (character == 0) return static_cast<Command>(keyWord & 0xFF00);
    // The word 0x1970 for p has character 0x70 and becomes 0x0050; only a to z are folded.
    return upperCase(character);
}

void setCommand(Command command, CommandAction action) {
    if (action)
        table()[command] = std::move(action);
    else
        table().erase(command);
}

bool hasCommand(Command command) { return table().count(command) != 0; }

LoopStep runCommand(Command command) {
    const auto found = table().find(command);
    // A lookup with find adds no empty entry for an unknown command.
    if (found == table().end()) return LoopStep::waitPass;
    // A copy: an action may replace its own entry while it runs.
    const CommandAction action = found->second;
    return action();
}

void resetCommandTable() { table().clear(); }

}  // namespace kd
