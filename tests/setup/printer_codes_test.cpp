// The printer-code editor: its screen, and the entry window's rules as a table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/printer_codes.h"
#include "setup_fixture.h"

namespace kd::test {
namespace {

using S = PrinterCodeSlot;
// Filler for the bytes past a slot's codes: where 0xEE is still found afterwards, the old byte was
// left alone.
constexpr uint8_t OLD = 0xEE;

// The slot's bytes: codes, 255, then the bytes given.
std::vector<int> bytesOf(std::vector<int> codes, const std::vector<int>& after) {
    // The end mark follows the codes, then come the bytes expected behind it, and resize fills up
    // to PRINTER_CODE_BYTES with OLD. So bytesOf({27, 64}, {255, OLD}) gives 27 64 255 255 and
    // then 0xEE to the end.
    codes.push_back(PRINTER_CODE_END);
    codes.insert(codes.end(), after.begin(), after.end());
    codes.resize(PRINTER_CODE_BYTES, OLD);
    return codes;
}

// The entry window makes no sound but the error beep.
bool errorBeeped(const Session& s) { return !s.tones().empty(); }

struct EntryCase {
    const char* name;
    std::vector<std::string> entries;  // each typed and ended with Enter; "Esc" is the key
    std::vector<int> slot;             // the slot's 11 bytes afterwards
    bool beeps;
};

// The Initialize slot starts as 7 8 9 255 and old bytes after.
const std::vector<int> START = bytesOf({7, 8, 9}, {});

// Each expected slot shows what the start bytes 7 8 9 255 become. Two codes write 27 64 255 over
// the first three and leave the old 255 fourth; one code writes 27 255 and leaves 9 255. A first
// code of 255 is stored and then ended by another 255, giving 255 255 9 255. When the list ends
// before a code was accepted, the slot stays as it was.
const EntryCase CASES[] = {
    {"TwoCodesThenBlank", {"27", "64", ""}, bytesOf({27, 64}, {255, OLD}), false},
    {"BlankFirstKeepsTheSlot", {""}, START, false},
    {"Code255FirstEmptiesTheSlot", {"255", ""}, bytesOf({255}, {9, 255}), false},
    {"NinthCodeEndsTheListItself",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
     bytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9}, {}),
     false},
    {"AboveLargestBeepsAndEndsTheList", {"27", "256"}, bytesOf({27}, {9, 255}), true},
    {"NotANumberBeepsAndEndsTheList", {"27", "x1"}, bytesOf({27}, {9, 255}), true},
    {"SignedBeepsAndKeepsTheSlotWhenFirst", {"-5"}, START, true},
    {"AboveLargestFirstKeepsTheSlot", {"999"}, START, true},
    {"EscAfterCodesPutsTheSlotBack", {"27", "64", "Esc"}, START, false},
    {"LeadingZerosAreTheNumber", {"007", "0", ""}, bytesOf({7, 0}, {255, OLD}), false},
};

using CodeSlotEntry = SetupScreen;

TEST_F(CodeSlotEntry, EntriesGiveTheSlotsBytes) {
    for (const EntryCase& c : CASES) {
        SCOPED_TRACE(c.name);
        // The count is shared by the cases, so it starts each one at 0 for the checks that the
        // window closes once and not early.
        screenReturns() = 0;
        Session& s = open([] { editCodeSlot(S::initCode, "Initializing code:", 11); },
                          [] {
                              // The slot is put back before each opening, so no case sees the
                              // bytes left by the one before.
                              setSlot(S::initCode, {7, 8, 9}, OLD);
                          });
        for (const std::string& entry : c.entries) {
            // A window that closed too soon would leave the remaining keys to something else, so
            // the whole test stops here.
            ASSERT_EQ(screenReturns(), 0) << "the window closed before " << entry << "\n" << s.dump();
            if (entry == "Esc") {
                s.press("Esc");
                continue;
            }
            s.type(entry);
            s.press("Enter");
        }
        EXPECT_EQ(screenReturns(), 1) << s.dump();
        EXPECT_EQ(slotBytes(S::initCode), c.slot);
        EXPECT_EQ(errorBeeped(s), c.beeps);
        EXPECT_SCREEN_TEXT(s, 1, 0, BACKGROUND_TEXT);
    }
}

TEST_F(CodeSlotEntry, WindowShowsTheSlotTheLabelAndTheCodesTyped) {
    Session& s = open([] { editCodeSlot(S::picaCode, "Pica (normal)", 14); },
                      [] {
                          setSlot(S::picaCode, {1, 22, 133, 4, 5, 6, 7, 8});
                      });
    // The window's top row, as passed to editCodeSlot; the rows below are counted from it.
    const int t = 14;
    EXPECT_SCREEN_TEXT(s, t, 3, "╔═");
    EXPECT_SCREEN_TEXT(s, t + 6, 68, "═╝");
    EXPECT_SCREEN_TEXT(s, t + 1, 5, "  1  22 133   4   5   6   7   8 ");
    EXPECT_SCREEN_TEXT(s, t + 2, 5, "Enter code # 1     in decimal for:  Pica (normal)               ");
    EXPECT_SCREEN_TEXT(s, t + 5, 5, "[Enter] on blank string when done.");
    EXPECT_SCREEN_TEXT(s, t + 6, 5, "Enter 255 as 1st code to Deselect code to prn");
    for (int column : {3, 5, 40, 69}) EXPECT_SCREEN_ATTR(s, t + 2, column, settings.highlightColour);
    EXPECT_EQ(s.cursorRow(), t + 3);
    EXPECT_EQ(s.cursorColumn(), 5);
    s.type("27");
    EXPECT_SCREEN_TEXT(s, t + 3, 5, "27");
    s.press("Enter");
    s.type("5");
    s.press("Enter");
    // Typed codes stand five columns apart, unlike the slot's own codes on row t + 1, which take
    // four.
    EXPECT_SCREEN_TEXT(s, t + 4, 5, " 27    5");
    EXPECT_SCREEN_TEXT(s, t + 2, 17, " 3");
    EXPECT_SCREEN_TEXT(s, t + 3, 5, std::string(10, ' '));
    // The right button gives up the 27 and 5 already entered: the slot keeps its eight codes, as
    // with Esc.
    s.rightClick(20, 20);
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_EQ(slotBytes(S::picaCode), bytesOf({1, 22, 133, 4, 5, 6, 7, 8}, {OLD, OLD}));
}

using PrinterCodeEditor = SetupScreen;

TEST_F(PrinterCodeEditor, ShowsEverySlotAndEditsTheOneOfTheLetterTyped) {
    Session& s = open(editPrinterCodes, [] {
        setSlot(S::initCode, {27, 64});
        setSlot(S::compressCode, {1, 2, 3, 4, 5, 6, 7, 8});
        setSlot(S::spareCode, {99});
    });
    EXPECT_SCREEN_TEXT(s, 6, 0, "╔═");
    EXPECT_SCREEN_TEXT(s, 19, 78, "═╝");
    EXPECT_SCREEN_ATTR(s, 6, 0, settings.markColour);
    EXPECT_SCREEN_ATTR(s, 12, 79, settings.markColour);
    EXPECT_SCREEN_TEXT(s, 8, 3, "PRESS HIGHLIGHTED LETTER OF PRINTER CODE TO ADJUST");
    struct Line {
        int row;
        const char* text;
    };
    const Line lines[] = {
        {10, "Initialize code  ∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙ SET AS:"},
        {11, "FormFeed  ( usually 12) ············ SET AS:"},
        {12, "Special  ( User's choice ) ∙∙∙∙∙∙∙∙∙ SET AS:"},
        {13, "Pica (normal) ······················ SET AS:"},
        {14, "Compress mode ∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙ SET AS:"},
        {15, "Nlq (near letter quality) ·········· SET AS:"},
        {16, "End code ∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙ SET AS:"},
    };
    for (const Line& line : lines) {
        EXPECT_SCREEN_TEXT(s, line.row, 3, line.text);
        EXPECT_SCREEN_ATTR(s, line.row, 3, settings.highlightColour);
        EXPECT_SCREEN_ATTR(s, line.row, 4, settings.normalColour);
    }
    // The code list: four columns a code from column 49; at most seven codes show.
    EXPECT_SCREEN_TEXT(s, 10, 49, " 27  64 " + std::string(22, ' '));
    EXPECT_SCREEN_TEXT(s, 11, 49, " 12 ");
    EXPECT_SCREEN_TEXT(s, 12, 49, std::string(30, ' '));
    // Seven codes of four columns fill 28 of the 30, so the eighth, though in the slot, has no
    // room.
    EXPECT_SCREEN_TEXT(s, 14, 49, "  1   2   3   4   5   6   7 " + std::string(2, ' '));

    // Keys that name no slot do nothing, nor does the left button.
    s.press("x");
    s.click(12, 10);
    EXPECT_SCREEN_TEXT(s, 8, 3, "PRESS HIGHLIGHTED LETTER OF PRINTER CODE TO ADJUST");
    s.press("c");
    // The window opens one row below the line chosen, here with its top on row 15, and shows the
    // eighth code too. It covers the End code line, so finding that text after Esc proves the
    // screen was restored.
    EXPECT_SCREEN_TEXT(s, 16, 5, "  1   2   3   4   5   6   7   8 ");
    s.press("Esc");
    EXPECT_SCREEN_TEXT(s, 16, 3, "End code");
    s.press("e");
    EXPECT_SCREEN_TEXT(s, 19, 5, "Enter code # 1     in decimal for:  End (send at end of print)  ");
    s.type("27");
    s.press("Enter");
    // This Enter on an empty entry ends the list and stores it; the editor then shows 27 on the
    // End code line.
    s.press("Enter");
    EXPECT_SCREEN_TEXT(s, 16, 49, " 27 " + std::string(26, ' '));
    EXPECT_SCREEN_TEXT(s, 19, 0, "╚═══");  // the editor's frame under the closed window
    // None of the seven lines belongs to the spare slot; its 99 must outlast the edit of another
    // slot.
    EXPECT_EQ(slotBytes(S::spareCode)[0], 99);
    s.press("Esc");
    EXPECT_EQ(screenReturns(), 1);
    EXPECT_SCREEN_TEXT(s, 1, 0, BACKGROUND_TEXT);
}

}  // namespace
}  // namespace kd::test
