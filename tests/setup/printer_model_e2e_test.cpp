// The real binary in tmux: F4, a printer model, the end through Quit, and the settings file
// holding the model's codes.
#include <gtest/gtest.h>

#include <vector>

#include "core/settings.h"
#include "support/screen_texts.h"
#include "support/test_files.h"
#include "support/tmux_harness.h"

namespace kd {
namespace {

using test::MENU_BAR_WORDS;

// Offsets into the saved bytes. The test gives each code slot 11 bytes from here, so slot 4 starts
// at 96 + 44 = 140.
constexpr int PRINTER_CODES_OFFSET = 96;
constexpr int PAGE_LENGTH_OFFSET = 207;

TEST(PrinterModelEndToEnd, LaserInstalledByF4IsInTheSettingsFileAfterTheEnd) {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
    // Declared outside the inner block so that the directory outlives the tmux session and the
    // saved file can still be read. It serves both as working directory and as KORDDATA.
    const test::TestDirectory dir("kd-setup-e2e");
    {
        TmuxSession tmux;
        tmux.setWorkDir(dir.path().string());
        tmux.setEnv("KORDDATA", dir.path().string());
        ASSERT_TRUE(tmux.start()) << tmux.dump();
        ASSERT_TRUE(tmux.waitForTextAt(22, 55, " Press a key ")) << tmux.dump();
        tmux.sendKeys({"a"});
        ASSERT_TRUE(tmux.waitForTextAt(3, 16, MENU_BAR_WORDS)) << tmux.dump();
        tmux.sendKeys({"F4"});
        ASSERT_TRUE(tmux.waitForTextAt(2, 2, "Choose number of printer to install.  [Esc] to Exit."))
            << tmux.dump();
        EXPECT_EQ(tmux.textAt(23, 2, 10), " J. Laser ");
        tmux.sendKeys({"j"});
        ASSERT_TRUE(tmux.waitForTextAt(3, 16, MENU_BAR_WORDS)) << tmux.dump();
        // The program has to end before the file is read below, and a zero exit status is required
        // too.
        ASSERT_EQ(tmux.quit(), 0) << tmux.dump();
    }
    const std::vector<uint8_t> saved = test::readBytes(dir / "kord6.dat");
    ASSERT_EQ(saved.size(), size_t(SETTINGS_BYTES));

    // The expectation starts from the built-in settings and is patched, so the final comparison
    // also fails if the installation changed a byte it should have left alone.
    const Settings defaults = builtInSettings();
    std::vector<uint8_t> expected(defaults.bytes(), defaults.bytes() + SETTINGS_BYTES);
    // Overwrites only the bytes given. Slot 7 gets a single 255, and its other ten bytes must
    // still hold their defaults, as must slots 1 to 3.
    const auto setSlot = [&expected](int slot, std::vector<uint8_t> codes) {
        for (size_t i = 0; i < codes.size(); ++i) expected[PRINTER_CODES_OFFSET + 11 * slot + i] = codes[i];
    };
    setSlot(0, {27, 69, 27, 40, 49, 48, 85, 255});
    setSlot(4, {27, 40, 115, 49, 48, 72, 255});
    setSlot(5, {27, 38, 107, 50, 83, 255});
    setSlot(6, {27, 40, 115, 51, 66, 255});
    setSlot(7, {255});
    // pageLength 59, skipLines 0, printLines 59, low byte first.
    const uint8_t pages[] = {59, 0, 0, 0, 59, 0};
    for (int i = 0; i < 6; ++i) expected[PAGE_LENGTH_OFFSET + i] = pages[i];
    EXPECT_EQ(saved, expected);
}

}  // namespace
}  // namespace kd
