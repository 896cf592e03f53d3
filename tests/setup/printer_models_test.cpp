// The printer model table: every model's installed slots against the design's table, and
// the table's screen with its keys.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "setup/printer_models.h"
#include "setup_fixture.h"

namespace kd::test {
namespace {

// Checks the printer models twice over: by calling installModel for each row of ROWS, and by
// driving the installPrinterModel screen with keys. A row's decimal text becomes a list through
// codes(), where "none" gives an empty one, and installed() lays that list over the slot's earlier
// bytes to predict the result. The slots live in the program-wide settings, so they are reset and
// filled with recognisable values before each row is installed. The screen tests then cover the
// layout, the keys that must do nothing, and leaving without a change.
std::vector<int> codes(const std::string& text) {
    std::vector<int> list;
    if (text == "none") return list;
    std::istringstream in(text);
    for (int code; in >> code;) list.push_back(code);
    return list;
}

// The key finds the matching PrinterModel, and the strings hold codes without the closing 255,
// which installed() adds. The columns follow the design's table, not the slot numbering, so each
// one is compared with its slot by name.
struct ModelRow {
    char key;
    const char* init;
    const char* pica;
    const char* nlq;
    const char* compress;
    const char* end;
};

// The design's table, column for column.
const ModelRow ROWS[] = {
    {'1', "none", "none", "none", "none", "none"},
    {'2', "27 64 27 7", "18 27 73 0", "27 73 2", "27 15", "27 64"},
    {'3', "27 64 27 116 1", "27 18 27 80", "27 120 1", "27 15", "27 64"},
    {'4', "27 64 27 116 1", "18", "27 71", "15", "27 64"},
    {'5', "27 64 27 116 1", "27 80", "27 120 1", "27 15", "27 64"},
    {'6', "27 64 27 116 1", "27 80", "27 120 1", "27 15", "27 64"},
    {'7', "27 55", "18 27 72", "27 71", "15", "none"},
    {'8', "27 55", "18 27 73 0", "27 73 2", "15", "none"},
    {'9', "28 64 27 54", "18 27 80", "27 120 1", "15", "none"},
    {'A', "28 64", "18 27 80", "27 120 1", "15", "none"},
    {'B', "24", "30 27 48", "27 49", "29", "none"},
    {'C', "27 64 27 55", "27 80", "27 110", "27 15", "27 64"},
    {'D', "27 109 2", "18 27 120 0", "27 120 1", "27 15", "none"},
    {'E', "27 64 26 50", "18 27 120 0", "27 120 1", "15", "27 64"},
    {'F', "none", "27 19", "27 18", "27 20", "none"},
    {'G', "none", "27 18", "27 73 2", "27 15", "none"},
    {'H', "none", "27 93", "27 42 50", "27 42 48 27 91", "none"},
    {'I', "27 64 27 55", "27 120 0 18", "27 120 1", "15", "27 64"},
    {'J', "27 69 27 40 49 48 85", "27 40 115 49 48 72", "27 40 115 51 66", "27 38 107 50 83", "none"},
};

// A slot after an install: the list, its 255, and after them the bytes it held before.
std::vector<int> installed(const std::vector<int>& list, std::vector<int> before) {
    // Since before is passed by value, the caller's copy stays intact. The list must be shorter
    // than the slot to leave room for the end code. For example, 27 15 over 51 52 53 54 gives 27
    // 15 255 54, and an empty list changes only the first byte to 255.
    for (size_t i = 0; i < list.size(); ++i) before[i] = list[i];
    before[list.size()] = PRINTER_CODE_END;
    return before;
}

// Fills every slot with nine codes of its own so that an install's changes show.
void fillSlotsBefore() {
    // Slot 3 gets 31 to 39 and slot 5 gets 51 to 59, so no two slots share a code. Nine codes are
    // more than the longest list in ROWS plus its 255, which takes eight bytes, so the old codes
    // still show behind every install.
    for (int slot = 0; slot < PRINTER_CODE_SLOTS; ++slot) {
        std::vector<int> nine;
        for (int i = 1; i <= 9; ++i) nine.push_back(10 * slot + i);
        setSlot(static_cast<PrinterCodeSlot>(slot), nine);
    }
}

TEST(PrinterModels, EachRowInstallsItsListsByteForByteWithTheEndCodeRule) {
    // With equal sizes, and every row's distinct key found below, the table can hold neither an
    // extra model nor a repeated key.
    ASSERT_EQ(printerModels().size(), std::size(ROWS));
    for (const ModelRow& row : ROWS) {
        SCOPED_TRACE(std::string("model ") + row.key);
        resetSettings();
        fillSlotsBefore();
        // These differ from the laser's 59, 0 and 59, so both a kept value and a replaced one can
        // be told apart.
        settings.pageLength = 70;
        settings.skipLines = 6;
        settings.printLines = 64;
        std::vector<std::vector<int>> before;
        for (int slot = 0; slot < PRINTER_CODE_SLOTS; ++slot)
            before.push_back(slotBytes(static_cast<PrinterCodeSlot>(slot)));
        // Reads the snapshot taken before installModel runs, not the live slot.
        const auto was = [&before](PrinterCodeSlot slot) { return before[static_cast<int>(slot)]; };
        const PrinterModel* model = nullptr;
        for (const PrinterModel& m : printerModels())
            if (m.key == row.key) model = &m;
        ASSERT_NE(model, nullptr);
        installModel(*model);

        using S = PrinterCodeSlot;
        EXPECT_EQ(slotBytes(S::initCode), installed(codes(row.init), was(S::initCode)));
        EXPECT_EQ(slotBytes(S::picaCode), installed(codes(row.pica), was(S::picaCode)));
        EXPECT_EQ(slotBytes(S::nlqCode), installed(codes(row.nlq), was(S::nlqCode)));
        EXPECT_EQ(slotBytes(S::compressCode), installed(codes(row.compress), was(S::compressCode)));
        EXPECT_EQ(slotBytes(S::endCode), installed(codes(row.end), was(S::endCode)));
        // An install must leave these three slots alone, byte for byte, for every model.
        for (S kept : {S::formFeedCode, S::specialCode, S::spareCode}) EXPECT_EQ(slotBytes(kept), was(kept));

        // Only model J brings page lengths of its own; the others must keep the values set above.
        const bool laser = row.key == 'J';
        EXPECT_EQ(settings.pageLength, laser ? 59 : 70);
        EXPECT_EQ(settings.skipLines, laser ? 0 : 6);
        EXPECT_EQ(settings.printLines, laser ? 59 : 64);
    }
}

using PrinterModelScreen = SetupScreen;

TEST_F(PrinterModelScreen, ShowsTheListOverTheWholeScreenAndInstallsByKey) {
    Session& s = open(installPrinterModel);
    EXPECT_SCREEN_TEXT(s, 0, 0, "╔══");
    EXPECT_SCREEN_TEXT(s, 24, 77, "══╝");
    EXPECT_SCREEN_TEXT(s, 12, 0, "║");
    EXPECT_SCREEN_TEXT(s, 2, 2, "Choose number of printer to install.  [Esc] to Exit.");
    const char* const lines[] = {
        " 1. Generic »»»»»»»»»»» Default setting",
        " 2. Diconix Inkjet 150",
        " 3. Epson LQ",
        " 4. Epson FX",
        " 5. Epson LX-800",
        " 6. Epson 4000/4500 ActionPrinter  LQ- 500,510,800,850,1000,1010,1050,1500",
        "    LQ- 2500,2550",
        " 7. IBM Graphic printer",
        " 8. IBM ProPrinter",
        " 9. Nec P2200",
        " A. Nec P5XL",
        " B. Okidata 92/93",
        " C. Panasonic KX-P1091",
        " D. Panasonic KX-P1080i",
        " E. Panasonic KX-P1124",
        " F. Tandy DMP 130A     Tandy mode",
        " G. Tandy DMP 130A     IBM mode",
        " H. Toshiba 321",
        " I. Citizen MSP 20/40/50",
        " J. Laser ",
    };
    // The twenty lines fill rows 4 to 23. Model 6 takes two of them, which puts J on row 23, just
    // above the frame's bottom row.
    int row = 4;
    for (const char* line : lines) EXPECT_SCREEN_TEXT(s, row++, 2, line);
    EXPECT_SCREEN_TEXT(s, 3, 2, std::string(20, ' '));
    EXPECT_SCREEN_ATTR(s, 2, 2, settings.normalColour);
    EXPECT_SCREEN_ATTR(s, 0, 0, settings.normalColour);
    // The pointer is hidden while the list is up and must be back once the screen returns.
    EXPECT_FALSE(s.console().mouse().pointerVisible());

    // Keys that name no model do nothing; a lower-case letter is its model's key.
    for (const char* key : {"0", "k", "K", "Enter", "F4"}) s.press(key);
    EXPECT_EQ(screenReturns(), 0);
    // The slot still begins with its end code, so none of the keys above installed anything.
    EXPECT_EQ(slotBytes(PrinterCodeSlot::initCode)[0], PRINTER_CODE_END);
    s.press("i");
    EXPECT_EQ(screenReturns(), 1);
    const std::vector<int> init = slotBytes(PrinterCodeSlot::initCode);
    // Only the four codes and their 255 are compared; what follows in the slot is left over from
    // before.
    EXPECT_EQ(std::vector<int>(init.begin(), init.begin() + 5), codes("27 64 27 55 255"));
    EXPECT_SCREEN_TEXT(s, 1, 0, BACKGROUND_TEXT);
    EXPECT_SCREEN_TEXT(s, 24, 0, "INS");
    EXPECT_TRUE(s.console().mouse().pointerVisible());
}

TEST_F(PrinterModelScreen, EscLeavesEverySlotAsItWas) {
    Session& s = open(installPrinterModel, [] { fillSlotsBefore(); });
    // The copy is taken once the screen is up, so it already holds the filled slots. Comparing all
    // the settings bytes also catches a change outside the slots.
    const Settings before = settings;
    s.press("Esc");
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_EQ(0, std::memcmp(before.bytes(), settings.bytes(), SETTINGS_BYTES));
}

}  // namespace
}  // namespace kd::test
