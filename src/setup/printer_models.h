// The built-in printer model table: one key installs a model's initialising, pica, NLQ and
// compressed code lists in one step (F4 in the browser, the help screen's menu).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kd {

constexpr int PRINTER_MODEL_COUNT = 19;
// The longest list of the table has seven codes; the eighth byte is its ending 255.
constexpr int MODEL_CODE_BYTES = 8;
using ModelCodes = std::array<uint8_t, MODEL_CODE_BYTES>;

struct PrinterModel {
    uint8_t key;  // '1'-'9', 'A'-'J'
    const char* name;
    ModelCodes initCode;
    ModelCodes picaCode;
    ModelCodes nlqCode;
    ModelCodes compressCode;
};

std::span<const PrinterModel> printerModels();

// Installs a model into the settings: its four lists into their slots (each up to and
// including its 255, the rest of the slot kept), endCode 27 64 when the initialising list
// starts with the ESC/P reset and empty otherwise, and for the Laser row the page lengths.
void installModel(const PrinterModel& model);

// The printer model table: a key 1-9 or A-J installs that model, Esc leaves.
void installPrinterModel();

}  // namespace kd
