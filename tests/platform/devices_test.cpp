/*
 * Checks how DOS device names are recognised, how the KORDDEVICES map turns them into targets, and
 * what opening, writing and closing such a device does. The name tests only ask questions about a
 * name and need no fixture, while the others run in DosTest's temporary directory, so a target is
 * a real file whose content can be read back. The map is read from the environment, so each test
 * sets it before its device calls. The lp tests put a small shell script named lp on the PATH, so
 * they need no print scheduler.
 */
#include "platform/devices.h"
#include "dos_fixture.h"
#include "platform/cups_target.h"
#include "platform/interrupts.h"
#include "platform/lp_pipe.h"
#include "support/cups_server.h"

namespace kd::test {
namespace {

using dos::OpenMode;

// Letter case does not matter and one trailing colon is accepted, but a directory, an extension, a
// leading blank or a second colon makes the name an ordinary one. The numbers are bounded too:
// LPT4 and COM5 are not devices.
TEST(DeviceNames, OnlyBareNamesAreDevices) {
    struct Case {
        const char* name;
        bool device;
    };
    const Case cases[] = {
        {"LPT1", true},  {"lpt1", true},      {"Lpt2", true},      {"PRN", true},       {"prn:", true},
        {"NUL", true},   {"AUX", true},       {"COM1", true},      {"com4", true},      {"CON", true},
        {"LPT3:", true}, {"lpt1.txt", false}, {"C:\\LPT1", false}, {"sub\\prn", false}, {"LPT4", false},
        {"COM5", false}, {"LPT1::", false},   {"NULL", false},     {"", false},         {" PRN", false},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::isDeviceName(c.name), c.device) << '"' << c.name << '"';
}

// With an empty map, LPT1 and PRN lead to "cups:" with no queue named, and serial ports count from
// zero on the host, so COM3 is /dev/ttyS2. An empty result means the name has no target, as for
// LPT2 and CON.
TEST(DeviceNames, TargetsComeFromKorddevicesThenTheDefaults) {
    {
        ScopedEnv none("KORDDEVICES", "");
        EXPECT_EQ(dos::deviceTarget("LPT1"), "cups:");
        EXPECT_EQ(dos::deviceTarget("prn"), "cups:");
        EXPECT_EQ(dos::deviceTarget("LPT2"), "");
        EXPECT_EQ(dos::deviceTarget("COM1"), "/dev/ttyS0");
        EXPECT_EQ(dos::deviceTarget("COM3:"), "/dev/ttyS2");
        EXPECT_EQ(dos::deviceTarget("AUX"), "/dev/ttyS0");
        EXPECT_EQ(dos::deviceTarget("NUL"), "nul");
        EXPECT_EQ(dos::deviceTarget("CON"), "");
    }
    // The last two entries are malformed, one without an equals sign and one without a device
    // name; the entries before them must still be read.
    ScopedEnv mapped("KORDDEVICES", "LPT1=cups:Office;lpt2=/tmp/out.prn;COM1=/dev/ttyUSB0;junk;=x");
    EXPECT_EQ(dos::deviceTarget("LPT1"), "cups:Office");
    EXPECT_EQ(dos::deviceTarget("PRN"), "cups:Office") << "PRN follows LPT1";
    EXPECT_EQ(dos::deviceTarget("Lpt2"), "/tmp/out.prn");
    EXPECT_EQ(dos::deviceTarget("AUX"), "/dev/ttyUSB0") << "AUX follows COM1";
    EXPECT_EQ(dos::deviceTarget("lpt1.txt"), "");
}

TEST(DeviceNames, WhereADeviceLeadsIsToldFromTheMapAlone) {
    // Points at a socket that does not exist, so the empty default queue name expected at the end
    // does not depend on a scheduler running on the test machine.
    ScopedEnv noScheduler("CUPS_SERVER", "/nonexistent/kd-cups.sock");
    ScopedEnv mapped("KORDDEVICES",
                     "LPT1=cups:Office;LPT2=/dev/usb/lp0;LPT3=/tmp/kd-never/out.prn;COM1=nul;"
                     "COM2=relative.prn");
    using Kind = dos::DeviceReachKind;
    struct Case {
        const char* device;
        Kind kind;
        const char* name;
    };
    // COM2 is mapped, but to a relative path, and is expected to lead nowhere, just like the
    // unmapped CON. The aliases PRN and AUX give the answers of LPT1 and COM1.
    const Case cases[] = {
        {"LPT1", Kind::namedQueue, "Office"},
        {"PRN", Kind::namedQueue, "Office"},
        {"LPT2", Kind::deviceNode, "/dev/usb/lp0"},
        {"LPT3", Kind::file, "/tmp/kd-never/out.prn"},
        {"COM1", Kind::discarded, ""},
        {"AUX", Kind::discarded, ""},
        {"COM2", Kind::nothing, ""},
        {"CON", Kind::nothing, ""},
        {"lpt1.txt", Kind::nothing, ""},
    };
    for (const Case& c : cases) {
        const dos::DeviceReach reach = dos::deviceReach(c.device);
        EXPECT_EQ(reach.kind, c.kind) << c.device;
        EXPECT_EQ(reach.name, c.name) << c.device;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/kd-never")) << "nothing is opened or made";
    // The "pdf:" prefix is reported in the pdf flag and left out of the name, so "pdf:cups:Office"
    // is the queue "Office". "pdf:nul" leads to nothing rather than being discarded as plain "nul"
    // is, yet the flag is still set.
    ScopedEnv rendered("KORDDEVICES",
                       "LPT1=pdf:cups:;LPT2=pdf:cups:Office;LPT3=pdf:/tmp/kd-never/out.pdf;COM1=pdf:nul");
    const Case pdfCases[] = {
        {"LPT1", Kind::defaultQueue, ""},
        {"LPT2", Kind::namedQueue, "Office"},
        {"LPT3", Kind::file, "/tmp/kd-never/out.pdf"},
        {"COM1", Kind::nothing, ""},
    };
    for (const Case& c : pdfCases) {
        const dos::DeviceReach reach = dos::deviceReach(c.device);
        EXPECT_EQ(reach.kind, c.kind) << "pdf " << c.device;
        EXPECT_EQ(reach.name, c.name) << "pdf " << c.device;
        EXPECT_TRUE(reach.pdf) << c.device;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/kd-never")) << "nothing is opened or made";
    ScopedEnv defaults("KORDDEVICES", "");
    EXPECT_EQ(dos::deviceReach("LPT1").kind, Kind::defaultQueue);
    EXPECT_EQ(dos::deviceReach("LPT1").name, "") << "no scheduler answers";
}

class DevicesTest : public DosTest {};

TEST_F(DevicesTest, NulTakesEverythingAndReadsNothing) {
    auto h = dos::openFile("NUL", OpenMode::write);
    ASSERT_TRUE(h.ok());
    EXPECT_TRUE(dos::isDeviceHandle(h.value));
    // The full count of 9 must come back, since a smaller one would tell the caller that the
    // device had not taken everything.
    EXPECT_EQ(dos::writeFile(h.value, "discarded", 9).value, 9u);
    char c;
    EXPECT_EQ(dos::readFile(h.value, &c, 1).value, 0u);
    EXPECT_EQ(dos::seekFile(h.value, 0, dos::SeekFrom::end).value, 0) << "seeking a device is harmless";
    EXPECT_TRUE(dos::closeFile(h.value).ok());
}

TEST_F(DevicesTest, APathTargetIsAppendedToAndAFileNamedLikeADeviceIsAFile) {
    // The existing text would be lost if opening truncated the target, and the second run shows
    // that a later job is added after the first: "before|", then "job" twice.
    writeHost("printer.out", "before|");
    ScopedEnv devices("KORDDEVICES", "LPT2=" + host("printer.out") + ";LPT3=" + host("fresh.out"));
    for (int run = 0; run < 2; ++run) {
        auto h = dos::openFile("Lpt2", OpenMode::write);
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(dos::writeFile(h.value, "job", 3).value, 3u);
        EXPECT_TRUE(dos::closeFile(h.value).ok());
    }
    EXPECT_EQ(readHost("printer.out"), "before|jobjob");
    auto created = dos::createFile("LPT3:", 0);
    ASSERT_TRUE(created.ok());
    dos::writeFile(created.value, "new", 3);
    dos::closeFile(created.value);
    EXPECT_EQ(readHost("fresh.out"), "new");

    // The extension makes this an ordinary file in the start directory, so the mapped LPT2 target
    // must stay as it was.
    auto file = dos::createFile("lpt2.txt", 0);
    ASSERT_TRUE(file.ok());
    EXPECT_FALSE(dos::isDeviceHandle(file.value));
    dos::writeFile(file.value, "plain", 5);
    dos::closeFile(file.value);
    EXPECT_EQ(readHost("lpt2.txt"), "plain");
    EXPECT_EQ(readHost("printer.out"), "before|jobjob");
}

TEST_F(DevicesTest, ADeviceThatCannotBeReachedFailsToOpen) {
    ScopedEnv devices("KORDDEVICES", "LPT2=/dev/kordane-no-such-port;COM2=relative/path");
    EXPECT_EQ(dos::openFile("LPT2", OpenMode::write).error, dos::ACCESS_DENIED);
    EXPECT_FALSE(std::filesystem::exists("/dev/kordane-no-such-port")) << "no file is made in /dev";
    // COM2 has a relative target, while CON and LPT3 have none under this map; all are refused
    // with the same error.
    EXPECT_EQ(dos::openFile("COM2", OpenMode::write).error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::openFile("CON", OpenMode::write).error, dos::ACCESS_DENIED);
    EXPECT_EQ(dos::openFile("LPT3", OpenMode::write).error, dos::ACCESS_DENIED);
}

// Entries of the directory named like devices are what they are to the calls that look
// at entries, and reading never reaches a device (each leads to a file opening would make).
TEST_F(DevicesTest, EntriesNamedLikeDevicesAreLookedAtWithoutOpeningADevice) {
    makeHostDir("targets");
    ScopedEnv devices("KORDDEVICES", "LPT1=" + host("targets/lpt1") + ";COM1=" + host("targets/com1"));
    writeHost("prn", "printer file");
    makeHostDir("aux");
    // The attributes field is compared only when the look-up succeeds, so the 0 in the not-found
    // rows is just a filler.
    struct Case {
        const char* name;
        uint16_t attributesError;
        uint8_t attributes;
        uint16_t inspectError;
    };
    // The directory shows the two calls differ: its attributes can be read, but it cannot be
    // opened for inspection. The last two names are mapped but have no entry in the start
    // directory, so they are not found.
    const Case cases[] = {
        {"prn", dos::DOS_OK, dos::ATTR_ARCHIVE, dos::DOS_OK},
        {"aux", dos::DOS_OK, dos::ATTR_DIRECTORY, dos::ACCESS_DENIED},
        {"lpt1", dos::FILE_NOT_FOUND, 0, dos::FILE_NOT_FOUND},
        {"com1:", dos::FILE_NOT_FOUND, 0, dos::FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        const auto attributes = dos::getAttributes(c.name);
        EXPECT_EQ(attributes.error, c.attributesError) << c.name;
        if (attributes.ok()) {
            EXPECT_EQ(attributes.value, c.attributes) << c.name;
        }
        const auto inspected = dos::openForInspection(c.name);
        EXPECT_EQ(inspected.error, c.inspectError) << c.name;
        if (inspected.ok()) dos::closeFile(inspected.value);
        EXPECT_EQ(dos::openFile(c.name, OpenMode::read).error, dos::ACCESS_DENIED)
            << c.name << ": a device is never opened for reading";
    }
    const auto file = dos::openForInspection("prn");
    ASSERT_TRUE(file.ok());
    char text[32] = {};
    // The content is 12 bytes long, and the zeroed buffer leaves it terminated for the string
    // comparison.
    EXPECT_EQ(dos::readFile(file.value, text, sizeof text).value, 12u);
    EXPECT_STREQ(text, "printer file");
    dos::closeFile(file.value);
    EXPECT_TRUE(std::filesystem::is_empty(host("targets"))) << "a device was opened";
}

TEST_F(DevicesTest, ThePrinterHandleReachesPrnOnFirstUse) {
    writeHost("prn.out", "");
    ScopedEnv devices("KORDDEVICES", "PRN=" + host("prn.out"));
    // Reset once the map is set, so the handle's first use finds this target; no open call comes
    // before the write. PRN has an entry of its own here instead of following LPT1.
    dos::resetDosState();
    EXPECT_TRUE(dos::isDeviceHandle(dos::STDPRN_HANDLE));
    EXPECT_EQ(dos::writeFile(dos::STDPRN_HANDLE, "to the printer", 14).value, 14u);
    EXPECT_TRUE(dos::closeFile(dos::STDPRN_HANDLE).ok());
    EXPECT_EQ(readHost("prn.out"), "to the printer");
}

TEST_F(DevicesTest, TheLpPipeIsAFailureWhenLpIsMissingOrFails) {
    makeHostDir("bin");
    // The script reads all its input before failing, so the write succeeds and only finish can see
    // the status 3. It calls cat by its full path because the PATH will hold nothing but this
    // directory.
    std::ofstream(host("bin/lp")) << "#!/bin/sh\n/bin/cat > /dev/null\nexit 3\n";
    chmod(host("bin/lp").c_str(), 0755);
    {
        ScopedEnv path("PATH", host("nowhere"));
        EXPECT_FALSE(dos::openLpPipe("rawq").ok()) << "no lp on the path";
    }
    ScopedEnv path("PATH", host("bin"));
    auto pipe = dos::openLpPipe("rawq");
    ASSERT_TRUE(pipe.ok());
    EXPECT_TRUE(pipe.value->write("page", 4).ok());
    EXPECT_FALSE(pipe.value->finish().ok()) << "lp's exit status 3 is a failure";

    // Nothing written: no lp is started and closing is fine.
    auto idle = dos::openLpPipe("rawq");
    // The lp on the PATH exits with 3, so a successful finish also shows that it was not run.
    ASSERT_TRUE(idle.ok());
    EXPECT_TRUE(idle.value->finish().ok());
}

TEST_F(DevicesTest, TheLpPipeReportsAnLpThatStopsReading) {
    makeHostDir("bin");
    std::ofstream(host("bin/lp")) << "#!/bin/sh\nexit 0\n";
    chmod(host("bin/lp").c_str(), 0755);
    ScopedEnv path("PATH", host("bin"));
    // Writing to a pipe that has no reader raises SIGPIPE, which by default ends the process, so
    // this comes before the first write.
    installCriticalErrorHandler();  // as the program and every command do at their start
    auto pipe = dos::openLpPipe("");
    ASSERT_TRUE(pipe.ok());
    // 8 << 20 is 8,388,608 bytes, far more than a pipe holds by default, so the block cannot
    // simply sit in the buffer unread.
    const std::string block(8 << 20, 'x');
    // The first writes may land in the pipe before lp is gone; a later one must fail.
    EXPECT_FALSE(writeWhole(*pipe.value, block))
        << "EPIPE is a failure, never a signal that ends the program";
    // The script exits with 0, so this failure has to come from the unread bytes and not from the
    // exit status.
    EXPECT_FALSE(pipe.value->finish().ok());
    EXPECT_EQ(dos::printerReport().cause, "lp stopped reading the job before its end");
}

}  // namespace
}  // namespace kd::test
