// The staging of codes and text: start codes, code slots, form feeds, flushes, the bulk
// writer, and the single-sheet writer.
#include "core/settings.h"
#include "format/line_formatter.h"
#include "format/print_job_state.h"
#include "format/text_writer.h"
#include "support/print_fixture.h"
#include "support/printer_code.h"

namespace kd::test {
namespace {

// Checks what reaches the sink, and in what order, when printer codes and formatted text share one
// output path. Codes and single bytes are staged first and written by a flush, so most tests flush
// before they look at the written bytes. Whole texts go through formatCopy, which writes in bulk,
// or byte by byte when single sheets are on. The fixture's sink can fail or shorten writes, and
// its host records the pages shown and the prompts and can answer a prompt with Esc.
class Staging : public PrintTest {};

TEST_F(Staging, StartCodesInTheirOrderWithCompressAndSpecialOn) {
    setCode(settings, PrinterCodeSlot::initCode, {27, '@'});
    setCode(settings, PrinterCodeSlot::compressCode, {15});
    setCode(settings, PrinterCodeSlot::picaCode, {27, 'P'});
    setCode(settings, PrinterCodeSlot::nlqCode, {27, 'x', 1});
    setCode(settings, PrinterCodeSlot::specialCode, {27, 'E'});
    // The pica, nlq and spare slots are filled as well, yet none of them may appear: the first two
    // are not switched on, and the spare code is not among the start codes.
    setCode(settings, PrinterCodeSlot::spareCode, {7});
    settings.compressOn = 1;
    settings.specialOn = 1;
    sendStartCodes();
    EXPECT_EQ(written(), bytesOf({27, '@', 15, 27, 'E'}));
    // All five bytes are staged and go out together in a single write.
    EXPECT_EQ(sink.writes, 1);
}

TEST_F(Staging, AllStartCodesComeInitCompressPicaNlqSpecial) {
    setCode(settings, PrinterCodeSlot::initCode, {1});
    setCode(settings, PrinterCodeSlot::compressCode, {2});
    setCode(settings, PrinterCodeSlot::picaCode, {3});
    setCode(settings, PrinterCodeSlot::nlqCode, {4});
    setCode(settings, PrinterCodeSlot::specialCode, {5});
    settings.compressOn = settings.picaOn = settings.nlqOn = settings.specialOn = 1;
    sendStartCodes();
    EXPECT_EQ(written(), bytesOf({1, 2, 3, 4, 5}));
}

TEST_F(Staging, SlotSendsNineBytesAtMostAndNothingFromAnEmptySlot) {
    PrinterCode full{};
    for (int i = 0; i < PRINTER_CODE_BYTES; ++i) full.bytes[i] = uint8_t('a' + i);
    sendPrinterCode(full);
    PrinterCode empty{};
    std::fill(std::begin(empty.bytes), std::end(empty.bytes), PRINTER_CODE_END);
    // The slot's first byte is already the end mark, so this letter behind it must not be reached.
    empty.bytes[1] = 'z';
    sendPrinterCode(empty);
    flushCodeBuffer();
    EXPECT_EQ(written(), "abcdefghi");
}

TEST_F(Staging, FormFeedCodeMarkerAndNothingWhileCounting) {
    setCode(settings, PrinterCodeSlot::formFeedCode, {12, 13});
    sendFormFeed(FormFeed::code);
    sendFormFeed(FormFeed::markerOnly);
    flushCodeBuffer();
    // A staged page marker does pass through this flush; it is the bulk writer that leaves markers
    // out.
    EXPECT_EQ(written(), bytesOf({12, 13, PAGE_MARKER}));
    printJobState().countingOnly = true;
    sendFormFeed(FormFeed::code);
    putOutputByte('x');
    flushCodeBuffer();
    EXPECT_EQ(written(), bytesOf({12, 13, PAGE_MARKER}));
}

TEST_F(Staging, FailedFlushIsRecordedSilentlyAndTheBufferEmptied) {
    sink.failuresLeft = 1;
    putOutputByte('a');
    flushCodeBuffer();
    EXPECT_EQ(printerOutput().outputFault, FAULT_STAGED_WRITE);
    EXPECT_EQ(printerOutput().stagedCount, 0u);
    // The failed byte is not kept for another try: after the next good flush only "b" has been
    // written, and the earlier fault is cleared.
    putOutputByte('b');
    flushCodeBuffer();
    EXPECT_EQ(printerOutput().outputFault, FAULT_NONE);
    EXPECT_EQ(written(), "b");
}

TEST_F(Staging, ShortWritesGoOnWhereTheyStopped) {
    // At three bytes a write the 24 bytes of output need at least eight writes, each going on from
    // where the last one stopped.
    sink.shortWriteLimit = 3;
    settings.printMode = 1;
    const std::string text = "0123456789\nabcdefghij\n";
    EXPECT_EQ(formatCopy(text), "0123456789\r\nabcdefghij\r\n");
    EXPECT_FALSE(printerOutput().writeFailed);
}

TEST_F(Staging, HeldTextGoesOutBeforeCodesStagedAfterIt) {
    settings.printMode = 1;
    prepareFileCopy(false);
    const std::string text = "one\ntwo";
    formatChunk(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The unfinished line may still break or lose trailing blanks: it waits in the buffer.
    EXPECT_EQ(written(), "one\r\n");
    putOutputByte('\r');
    flushCodeBuffer();
    EXPECT_EQ(written(), "one\r\ntwo\r");
}

TEST_F(Staging, CodeBufferNeverOverflows) {
    for (int i = 0; i < 3000; ++i) putOutputByte(uint8_t('a' + i % 26));
    flushCodeBuffer();
    ASSERT_EQ(written().size(), 3000u);
    EXPECT_EQ(written().substr(0, 3), "abc");
    // 2999 % 26 is 9, so the last byte is a "j"; a lost or doubled byte would shift it.
    EXPECT_EQ(written()[2999], char('a' + 2999 % 26));
}

TEST_F(Staging, PageMarkersAreLeftOutOfBulkWrites) {
    settings.printMode = 0;
    settings.printLines = 2;
    settings.pageLength = 2;
    formatCopy("a\nb\nc\nd\n");
    EXPECT_EQ(visible(written()), visible("a\r\nb\r\nc\r\nd\r\n"));
    EXPECT_EQ(host.pagesShown, (std::vector<uint32_t>{2, 3}));
}

class SingleSheet : public PrintTest {};

TEST_F(SingleSheet, PromptsAtEveryFormFeedWritingByteByByte) {
    settings.printMode = 1;
    settings.singleSheet = 1;
    settings.printLines = 2;
    formatCopy("a\nb\nc\nd\n");
    // Pages end after the first line and then every two lines.
    EXPECT_EQ(visible(written()), visible("a\f\r\nb\r\nc\f\r\nd\r\n"));
    EXPECT_EQ(host.prompts, 2);
    // One write for each byte: 14 bytes here, so 14 writes.
    EXPECT_EQ(sink.writes, int(written().size()));
}

TEST_F(SingleSheet, PromptsAtPageMarkersInModeZeroWithoutWritingThem) {
    settings.printMode = 0;
    settings.singleSheet = 1;
    settings.printLines = 2;
    settings.pageLength = 2;
    formatCopy("a\nb\nc\n");
    EXPECT_EQ(visible(written()), visible("a\r\nb\r\nc\r\n"));
    // The page ends after "a" and "c" each ask for a sheet although no byte of them is written.
    EXPECT_EQ(host.prompts, 2);
}

TEST_F(SingleSheet, EscAtThePromptStopsTheRestOfTheText) {
    settings.printMode = 1;
    settings.singleSheet = 1;
    settings.printLines = 2;
    host.escAtPrompt = 1;
    formatCopy("a\nb\nc\nd\n", CopyOptions{.jobEnd = true});
    // The carriage return after the form feed is out before the prompt stops the job; the line
    // feed and the rest of the text are not.
    EXPECT_EQ(visible(written()), visible("a\f\r"));
    EXPECT_EQ(printJobState().printStop, STOP_SHEET);
    // The last character is still the form feed (12), and the job's end adds no second one.
    EXPECT_EQ(printJobState().formatter.lastChar, 12);
}

TEST_F(SingleSheet, NoPromptOncePastThePageRange) {
    settings.printMode = 1;
    settings.singleSheet = 1;
    settings.printLines = 2;
    PrintJob& job = printJobState();
    job.pageRangeSet = true;
    job.firstPage = 1;
    job.lastPage = 2;
    job.firstSheet = false;
    // Page 1 is line "a" and page 2 lines "b" and "c". The page end after "a" prompts; the one
    // after "c" closes the range and does not.
    formatCopy("a\nb\nc\nd\ne\nf\n");
    // Sheet 1 to 2 prompts once; the sheet counter then exceeds lastPage - firstPage.
    EXPECT_EQ(host.prompts, 1);
    EXPECT_TRUE(job.pastLastPage);
}

}  // namespace
}  // namespace kd::test
