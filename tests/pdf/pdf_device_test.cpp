// The pdf: printer devices: the bytes a print run writes to the device handle come out as
// PDF pages in a new file, or as one CUPS job of application/pdf on a private cupsd.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "format/format_run.h"
#include "format/output_staging.h"
#include "pdf_fixture.h"
#include "platform/cups_target.h"
#include "platform/dos.h"
#include "platform/dos_fixture.h"
#include "platform/lp_pipe.h"
#include "shell/program_state.h"
#include "support/cups_server.h"

namespace kd::test {
namespace {

namespace fs = std::filesystem;

// Two pages as a print run sends them: ESC @ at both ends and a form feed after each page. The
// tests expect exactly two pages, so the last form feed and ESC @ must not add a third. A hex
// escape runs on through any hex digits behind it, so text starting with a digit or A to F must
// not follow \x1b or \x0c directly.
const std::string TWO_PAGES = "\x1b@First page\r\n\x0c\r\nSecond page\r\n\x0c\x1b@";

class PdfDeviceTest : public PdfTest {
protected:
    // The program state is global, and a test may change its settings and output handle, so it is
    // reset on both sides of each test.
    void SetUp() override {
        PdfTest::SetUp();
        resetProgramState();
    }
    void TearDown() override {
        resetProgramState();
        PdfTest::TearDown();
    }

    // Opens a device, writes the bytes as the print run does (in pieces) and closes it.
    void printThrough(const char* device, const std::string& bytes) {
        const dos::DosResult<dos::Handle> opened = dos::openFile(device, dos::OpenMode::write);
        ASSERT_TRUE(opened.ok()) << device << ": DOS error " << opened.error;
        // 2560 bytes at most in one call: 5000 bytes go as 2560 and 2440. A write that takes fewer
        // bytes than offered counts as a failure. An ASSERT here leaves only this helper; the
        // calling test goes on.
        for (size_t at = 0; at < bytes.size(); at += 2560) {
            const size_t piece = std::min<size_t>(2560, bytes.size() - at);
            const dos::DosResult<size_t> put = dos::writeFile(opened.value, bytes.data() + at, piece);
            ASSERT_TRUE(put.ok());
            ASSERT_EQ(put.value, piece);
        }
        ASSERT_TRUE(dos::closeFile(opened.value).ok()) << "the document is finished at close";
    }

    // The text pdftotext finds on each page, words only.
    std::vector<std::vector<std::string>> words(const fs::path& pdf) const {
        std::vector<std::vector<std::string>> pages;
        for (const auto& page : pdfPages(pdf, {"-layout"})) pages.push_back(wordsOnly(page));
        return pages;
    }
};

TEST_F(PdfDeviceTest, APdfFileIsMadeAnewByEachRunAndNotByAnOpenAlone) {
    const fs::path out = dir / "printout.pdf";
    ScopedEnv devices("KORDDEVICES", "LPT1=pdf:" + out.string());
    const dos::DosResult<dos::Handle> check = dos::openFile("LPT1", dos::OpenMode::write);
    ASSERT_TRUE(check.ok());
    EXPECT_TRUE(dos::closeFile(check.value).ok());
    EXPECT_FALSE(fs::exists(out)) << "opening only to check makes no file";

    printThrough("LPT1", TWO_PAGES);
    EXPECT_EQ(readFile(out).substr(0, 5), "%PDF-");
    EXPECT_EQ(words(out), (std::vector<std::vector<std::string>>{{"First page"}, {"Second page"}}));
    printThrough("LPT1", "Again\r\n");
    EXPECT_EQ(words(out), (std::vector<std::vector<std::string>>{{"Again"}}))
        << "a run never appends to a PDF";
}

TEST_F(PdfDeviceTest, TheOldFileStaysWholeUntilTheNewDocumentIsFinished) {
    const fs::path out = dir / "printout.pdf";
    ScopedEnv devices("KORDDEVICES", "LPT1=pdf:" + out.string());
    printThrough("LPT1", "Old\r\n");
    // Gives the old file a mode of its own, so the check after the close shows that the new
    // document takes over the permissions of the one it replaces.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string old = readFile(out);

    const dos::DosResult<dos::Handle> opened = dos::openFile("LPT1", dos::OpenMode::write);
    ASSERT_TRUE(opened.ok());
    std::string pages;
    for (int page = 0; page < 20; ++page) pages += "New page\r\n\x0c";
    ASSERT_TRUE(dos::writeFile(opened.value, pages.data(), pages.size()).ok());
    EXPECT_TRUE(readFile(out) == old) << "a run still printing leaves the old document as it was";
    ASSERT_TRUE(dos::closeFile(opened.value).ok());

    EXPECT_EQ(pageCount(out), 20);
    EXPECT_EQ(fs::status(out).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "no scratch file is left beside it";
}

// The scratch files beside the PDF file, named after the pid of their run.
std::vector<std::string> scratchFilesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().rfind(".kordane-pdf-", 0) == 0)
            names.push_back(entry.path().filename());
    return names;
}

// A run killed (SIGKILL, beyond catching) while it writes its document leaves its scratch
// file; the next run into that directory removes it, its process being gone.
TEST_F(PdfDeviceTest, TheNextRunRemovesTheScratchFileOfAKilledRun) {
    const fs::path out = dir / "printout.pdf";
    ScopedEnv devices("KORDDEVICES", "LPT1=pdf:" + out.string());
    const pid_t child = fork();
    if (child == 0) {
        const dos::DosResult<dos::Handle> opened = dos::openFile("LPT1", dos::OpenMode::write);
        if (opened.ok()) dos::writeFile(opened.value, TWO_PAGES.data(), TWO_PAGES.size());
        // The child must never return from here: it would go on with the test as a second process
        // and tear down the directory the parent is using. It keeps the handle open, so the
        // document stays unfinished until the kill.
        for (;;) pause();
    }
    // Has to come before the kill: fork gives -1 when it fails, and kill(-1, SIGKILL) would go to
    // all processes the user may signal.
    ASSERT_GT(child, 0);
    // The scratch file appearing is the sign that the child has begun its document; the 20 seconds
    // only keep a child that never gets there from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (scratchFilesIn(dir).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(child, SIGKILL);
    // Reaps the child. Until then its pid still exists as a zombie's, and the next run could take
    // the scratch file's owner for alive.
    waitpid(child, nullptr, 0);
    const std::vector<std::string> left = scratchFilesIn(dir);
    ASSERT_EQ(left.size(), 1u) << "the killed run's scratch file";
    // The pid stands between two dashes, so 432 is not found in a name made by 4321.
    EXPECT_NE(left[0].find("-" + std::to_string(child) + "-"), std::string::npos) << left[0];

    printThrough("LPT1", "Again\r\n");
    EXPECT_EQ(words(out), (std::vector<std::vector<std::string>>{{"Again"}}));
    EXPECT_EQ(scratchFilesIn(dir), std::vector<std::string>{});
}

TEST_F(PdfDeviceTest, ADestinationThatCannotBeReachedFailsTheOpen) {
    // In order: a path that is not absolute, a file in a directory that does not exist, and a
    // directory itself. Each is refused when opened, before anything is printed.
    ScopedEnv devices("KORDDEVICES", "LPT1=pdf:relative.pdf;LPT2=pdf:" +
                                         (dir / "missing" / "x.pdf").string() + ";LPT3=pdf:" + dir.string());
    for (const char* device : {"LPT1", "LPT2", "LPT3"})
        EXPECT_EQ(dos::openFile(device, dos::OpenMode::write).error, dos::ACCESS_DENIED) << device;
}

TEST_F(PdfDeviceTest, AFullDiskFailsThePrintInsteadOfLeavingAHalfDocument) {
    // On Linux /dev/full opens normally but fails each write with no space left.
    ScopedEnv devices("KORDDEVICES", "LPT1=pdf:/dev/full");
    const dos::DosResult<dos::Handle> opened = dos::openFile("LPT1", dos::OpenMode::write);
    ASSERT_TRUE(opened.ok());
    std::string pages;
    for (int page = 0; page < 50; ++page) pages += "A page of a printout that cannot be kept\r\n\x0c";
    // The result is not checked, since the device may notice the full disk here or only when it
    // finishes the document; what counts is that the close fails.
    dos::writeFile(opened.value, pages.data(), pages.size());
    EXPECT_FALSE(dos::closeFile(opened.value).ok()) << "the device reports that the document was not written";
}

TEST_F(PdfDeviceTest, APrintRunThroughTheDeviceGivesTheSamePagesAsFormatPdf) {
    if (!corpusPresent()) GTEST_SKIP() << "no corpus at " << KORDANE_CORPUS_DIR;
    const fs::path file = corpusFile("formfeed/rfc6455.txt"), out = dir / "device.pdf";
    ASSERT_EQ(runKordane({"--format", "--pdf", "--mode", "0", file.string()}, dir / "command.pdf"), 0);
    ScopedEnv devices("KORDDEVICES", "PRN=pdf:" + out.string());
    ScopedEnv paper("PAPERSIZE", "letter");
    // This is the fixture's copy; the next line hands it to the program's own settings, so changes
    // have to be made before that.
    settings.printMode = 0;
    ::kd::settings = settings;
    const dos::DosResult<dos::Handle> opened = dos::openFile("PRN", dos::OpenMode::write);
    ASSERT_TRUE(opened.ok());
    // The test opens and closes the handle itself; the format run only writes to it. The close has
    // to come before the pages are read, as it finishes the document.
    printerOutput().outputHandle = opened.value;
    EXPECT_TRUE(formatFiles({file.string()}).empty());
    EXPECT_FALSE(printerOutput().writeFailed);
    EXPECT_TRUE(dos::closeFile(opened.value).ok());
    EXPECT_EQ(pageCount(out), 71);
    EXPECT_EQ(words(out), words(dir / "command.pdf"));
}

class PdfCupsTest : public PdfDeviceTest {
protected:
    void SetUp() override {
        PdfDeviceTest::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so the skip has to be
        // asked for here before a server is started.
        if (IsSkipped()) return;
        std::string whyNot;
        server = CupsServer::startForTest(whyNot);
        if (!server) GTEST_SKIP() << whyNot;
        capture = dir / "job.bin";
        ASSERT_TRUE(server->addRawQueue("office", capture.string()));
        ASSERT_EQ(server->client({"lpadmin", "-d", "office"}), 0);
        cupsServer = std::make_unique<ScopedEnv>("CUPS_SERVER", server->socketPath());
    }
    void TearDown() override {
        // server and cupsServer are still null when SetUp was skipped, and TearDown runs all the
        // same.
        if (server) server->stop();
        cupsServer.reset();
        PdfDeviceTest::TearDown();
    }

    std::unique_ptr<CupsServer> server;
    std::unique_ptr<ScopedEnv> cupsServer;
    // The file the office queue's job ends up in; its document format is beside it under the same
    // name with .type added.
    fs::path capture;
};

TEST_F(PdfCupsTest, TheRenderedPagesGoAsOnePdfJobOnTheQueuesDefaultMedia) {
    SKIP_WITHOUT_LIBCUPS("the queue's default media is not asked of the scheduler");
    ASSERT_EQ(server->client({"lpadmin", "-p", "office", "-o", "media-default=na_legal_8.5x14in"}), 0);
    ScopedEnv devices("KORDDEVICES", "LPT1=pdf:cups:office;LPT2=pdf:cups:");
    const int before = server->jobCount();
    printThrough("LPT1", TWO_PAGES);
    ASSERT_TRUE(server->waitUntilJobsDone());
    EXPECT_EQ(server->jobCount(), before + 1) << "one job for the whole run";
    EXPECT_EQ(readFile(capture.string() + ".type"), "application/pdf\n") << "the job's document format";
    EXPECT_EQ(readFile(capture).substr(0, 5), "%PDF-");
    EXPECT_EQ(words(capture), (std::vector<std::vector<std::string>>{{"First page"}, {"Second page"}}));
    // Legal paper is 8.5 by 14 inches, at 72 points an inch 612 by 1008, so the queue's default
    // reached the page size.
    EXPECT_NE(tool({"pdfinfo", capture.string()}).find("612 x 1008 pts"), std::string::npos);

    // Removed so that the words read next can only come from the second job.
    fs::remove(capture);
    printThrough("LPT2", "To the default destination\r\n");
    ASSERT_TRUE(server->waitUntilJobsDone());
    EXPECT_EQ(words(capture), (std::vector<std::vector<std::string>>{{"To the default destination"}}));
}

// The edges of the words pdftotext finds, in points from the sheet's top left.
struct TextEdges {
    // Starting values that the first word replaces; with no word found they stay at 1e9 and 0.
    double left = 1e9, top = 1e9, right = 0, bottom = 0;
};

TextEdges textEdges(const std::string& boxes) {
    const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)")re");
    TextEdges edges;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator();
         ++it) {
        edges.left = std::min(edges.left, std::stod((*it)[1]));
        edges.top = std::min(edges.top, std::stod((*it)[2]));
        edges.right = std::max(edges.right, std::stod((*it)[3]));
        edges.bottom = std::max(edges.bottom, std::stod((*it)[4]));
    }
    return edges;
}

TEST_F(PdfCupsTest, ThePagesKeepInsideTheMarginsOfTheQueuesMediaOrAQuarterInch) {
    SKIP_WITHOUT_LIBCUPS("the queue's media and margins are not asked of the scheduler");
    // A queue with a driver names its media's margins: a quarter inch at the sides and
    // half an inch at the top and bottom for this one, on A4.
    ASSERT_TRUE(server->addDriverQueue("laser", (dir / "laser.bin").string(), GENERIC_PDF_PPD));
    ASSERT_EQ(server->client({"lpadmin", "-p", "laser", "-o", "PageSize=A4"}), 0);
    pdf::PaperSize paper{};
    pdf::SheetMargins margins{};
    ASSERT_TRUE(pdf::cupsDefaultMedia("laser", paper, margins));
    EXPECT_NEAR(paper.width, 595.28, 0.5);  // the PPD's A4 is 595 x 842
    EXPECT_NEAR(paper.height, 841.89, 0.5);
    // Margins are in points, 72 to the inch: 18 is the quarter inch, 36 the half.
    EXPECT_NEAR(margins.left, 18, 0.1);
    EXPECT_NEAR(margins.right, 18, 0.1);
    EXPECT_NEAR(margins.top, 36, 0.1);
    EXPECT_NEAR(margins.bottom, 36, 0.1);
    EXPECT_FALSE(pdf::cupsDefaultMedia("nosuchqueue", paper, margins));

    // Without a queue, a quarter inch on every side of the system's paper: a line as wide
    // as the 8-inch form is scaled down evenly to fit, never cut.
    const std::string line = std::string(80, 'M') + "\r\n";
    ScopedEnv devices("KORDDEVICES", "LPT2=pdf:" + (dir / "plain.pdf").string());
    // The 8-inch form is 576 points wide. Letter leaves 612 - 36 = 576, just enough; A4 leaves
    // 595.28 - 36 = 559.28, so only there does the line have to shrink, to about 0.97.
    for (const char* size : {"a4", "letter"}) {
        ScopedEnv system("PAPERSIZE", size);
        printThrough("LPT2", line + "last\r\n\x0c");
        const double width = std::string(size) == "a4" ? 595.28 : 612;
        const TextEdges plain = textEdges(tool({"pdftotext", "-bbox", (dir / "plain.pdf").string(), "-"}));
        EXPECT_GE(plain.left, 18.0) << size;
        EXPECT_LE(plain.right, width - 18.0) << size;
        // The font's ascent reaches a little above the first line's cell.
        EXPECT_GE(plain.top, 18.0 - 2) << size;
    }
}

TEST_F(PdfCupsTest, WithoutLibcupsTheLpPipeSendsThePdfAsAPdf) {
    ScopedEnv devices("KORDDEVICES", "LPT1=pdf:" + (dir / "pages.pdf").string());
    printThrough("LPT1", TWO_PAGES);
    const std::string pdf = readFile(dir / "pages.pdf");
    // Opened directly, so the lp path is tested also where libcups is present; the PDF is made
    // beforehand through a file device, to have bytes to compare.
    auto pipe = dos::openLpPipe("office", dos::DocumentFormat::pdf);
    ASSERT_TRUE(pipe.ok());
    ASSERT_TRUE(writeWhole(*pipe.value, pdf));
    ASSERT_TRUE(pipe.value->finish().ok());
    ASSERT_TRUE(server->waitUntilJobsDone());
    EXPECT_EQ(readFile(capture.string() + ".type"), "application/pdf\n");
    EXPECT_TRUE(readFile(capture) == pdf);
}

TEST_F(PdfCupsTest, OpeningOnlyToCheckSendsNoJobAndAMissingQueueFails) {
    ScopedEnv devices("KORDDEVICES", "LPT1=pdf:cups:office;LPT2=pdf:cups:nosuchqueue");
    const int before = server->jobCount();
    const dos::DosResult<dos::Handle> check = dos::openFile("LPT1", dos::OpenMode::write);
    ASSERT_TRUE(check.ok());
    EXPECT_TRUE(dos::closeFile(check.value).ok());
    EXPECT_EQ(server->jobCount(), before);
    // A queue that does not exist is refused at the open already, so a wrong name shows before any
    // page is made.
    EXPECT_EQ(dos::openFile("LPT2", dos::OpenMode::write).error, dos::ACCESS_DENIED);
}

}  // namespace
}  // namespace kd::test
