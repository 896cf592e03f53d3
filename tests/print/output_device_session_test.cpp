// The output device's operations as the set-up screens call them: the port step, the
// device name dialog and the menu's form feed.
#include <cstring>
#include <string>

#include "core/settings.h"
#include "print/output_device.h"
#include "print_session.h"
#include "screen/keyboard.h"

namespace kd::test {
namespace {

// Runs a single operation in place of the whole program. The tests set the settings directly,
// press F1 to run it, and then look at the screen, the settings or the device's file.
class OutputDeviceSession : public PrintSession {
protected:
    // The program is only the operation under test, run once for every press of F1.
    Session& runOnF1(std::function<void()> operation) {
        SessionOptions options = programOptions(listed);
        // The operation is captured by copy, since the program goes on using it after runOnF1 has
        // returned.
        options.program = [operation] {
            for (;;) {
                // Other keys are swallowed here, but while the operation runs it reads the keys
                // itself, as the name dialog does.
                while (readKey() != KEY_F1) {}
                operation();
            }
            return 0;
        };
        session = std::make_unique<Session>(std::move(options));
        session->start();
        return *session;
    }
};

TEST_F(OutputDeviceSession, ThePortStepGoesRoundAndOnlyChecksTheDevice) {
    Session& s = runOnF1(selectNextOutputPort);
    // From 7 the presses lead to Lpt1, Lpt2, the named device and Lpt1 again.
    settings.outputPort = 7;
    // The extra byte copies the name's terminating zero.
    std::memcpy(settings.outputDevice, device.c_str(), device.size() + 1);
    for (const char* name : {"Lpt1", "Lpt2"}) {
        s.press("F1");
        EXPECT_EQ(currentDeviceName(), name);
    }
    s.press("F1");
    EXPECT_EQ(settings.outputPort, OUTPUT_NAMED);
    EXPECT_EQ(currentDeviceName(), device);
    EXPECT_FALSE(fs::exists(device)) << "the check creates no file";
    s.press("F1");
    EXPECT_EQ(settings.outputPort, OUTPUT_LPT1);
}

TEST_F(OutputDeviceSession, TheNameDialogTakesANewNameAndEscKeepsTheOldOne) {
    Session& s = runOnF1(editOutputDeviceName);
    s.press("F1");
    ASSERT_SCREEN_TEXT(s, 13, 21, "Input the output device here.");
    EXPECT_SCREEN_TEXT(s, 14, 21, "Example: PRN      FILENAME     COM1");
    EXPECT_SCREEN_TEXT(s, 17, 21, "If a FILE, will APPEND to it.");
    EXPECT_SCREEN_ATTR(s, 16, 40, settings.highlightColour);
    EXPECT_SCREEN_TEXT(s, 16, 21, "   ") << "the field starts empty";
    enter("com1");
    EXPECT_STREQ(settings.outputDevice, "com1");
    EXPECT_EQ(settings.outputDeviceLength, 4);
    s.press("F1");
    s.type("other");
    s.press("Esc");
    EXPECT_STREQ(settings.outputDevice, "com1");
    // After Esc the length is 255 while the name is still "com1", so it must not be taken for the
    // length of the text.
    EXPECT_EQ(settings.outputDeviceLength, 255);
    EXPECT_NE(s.text(13, 21, 10), "Input the ") << "the dialog has closed";
}

TEST_F(OutputDeviceSession, TheFormFeedIsAppendedToANamedFileAndAnnounced) {
    writeFile(device, "before");
    Session& s = runOnF1(formFeedCommand);
    settings.outputPort = OUTPUT_NAMED;
    settings.outputDeviceRef = OUTPUT_NAMED;
    std::memcpy(settings.outputDevice, device.c_str(), device.size() + 1);
    // The code is ESC and form feed, the two bytes expected after "before"; the old content
    // staying shows that the file was appended to.
    setCode(settings, PrinterCodeSlot::formFeedCode, {27, 12});
    // Forgets earlier tones, so that any found below were made after this point.
    s.clearTones();
    s.press("F1");
    EXPECT_EQ(readFile(device), "before\x1b\f");
    EXPECT_FALSE(s.tones().empty()) << "the done beep";
}

}  // namespace
}  // namespace kd::test
