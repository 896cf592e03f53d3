/*
 * Checks the two steps from a console to an adapter name: the display type gives a code, and the
 * code gives the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/startup_state.h"
#include "support/clock_console.h"

namespace kd {
namespace {

TEST(DisplayAdapter, AColourConsoleAnswersAsVgaAndAMonochromeOneAsMda) {
    const test::ClockConsole colour(DisplayType::colour);
    const test::ClockConsole mono(DisplayType::monochrome);
    EXPECT_EQ(identifyDisplayAdapter(colour), 0x88);
    EXPECT_EQ(identifyDisplayAdapter(mono), 0x81);
    EXPECT_STREQ(displayAdapterName(identifyDisplayAdapter(colour)), "VGA");
    EXPECT_STREQ(displayAdapterName(identifyDisplayAdapter(mono)), "MDA");
}

TEST(DisplayAdapter, EveryCodeHasTheNameTheInformationScreenShows) {
    const struct {
        uint8_t code;
        const char* name;
    } rows[] = {
        {0x81, "MDA"}, {0x82, "HGC"},  {0x83, "HGCPlus"}, {0x84, "InColor"}, {0x85, "CGA"},
        {0x86, "EGA"}, {0x87, "MCGA"}, {0x88, "VGA"},     {0x00, "UNKNOWN"}, {0x89, "UNKNOWN"},
    };
    // Code 0x89, one past the last named one, and 0x00 both give "UNKNOWN". The cast to int makes
    // a failure print the code as a number, since a uint8_t would stream as a character.
    for (const auto& row : rows) EXPECT_STREQ(displayAdapterName(row.code), row.name) << int(row.code);
}

}  // namespace
}  // namespace kd
