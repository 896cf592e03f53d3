// One printed copy of a file, the sequence every print run goes through: the formatter
// prepared for the copy, the page header, the file's bytes a chunk at a time until its end
// or a stop, the text still held, and the copy's end with the final form feed when one is
// due. The redirected run, the print job, the tests and the fuzz target all print through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "format/output_staging.h"
#include "format/page_header.h"
#include "format/print_host.h"
#include "format/print_job_state.h"
#include "format/text_source.h"
#include "platform/dos.h"

namespace kd {

// The page header at the start of a copy: the name it shows, when the copy is printed and
// the file's own date.
struct FileCopyHeader {
    std::string name;
    HeaderStamp printedAt;
    HeaderStamp fileDate;
};

// What follows the copy's text.
enum class FileCopyEnd {
    textOnly,       // nothing
    finalFormFeed,  // the final form feed when one is due (a redirected run)
    printerEnd,     // a carriage return, then the final form feed when one is due (the print job)
};

struct FileCopyOptions {
    std::optional<FileCopyHeader> header;  // set when the copy starts with a page header
    FileCopyEnd end = FileCopyEnd::finalFormFeed;
    size_t chunkSize = CHUNK_SIZE;  // bytes read and formatted at a time
};

struct FileCopyResult {
    bool readable = true;  // false when a read failed part way (what was read is printed)
    uint16_t readError = dos::DOS_OK;
};

// Prints one copy of the source's bytes into sink, with host answering the Esc checks, the
// page numbers and the sheet prompts; both are installed for the copy and the ones before
// put back after it. It stops after the chunk that makes copyStopped() true. The formatter's
// state carries from one copy to the next, as a run of
// several files needs; the caller sends the run's start and end codes.
FileCopyResult printFileCopy(ByteSource& source, const FileCopyOptions& options, OutputSink& sink,
                             PrintHost& host);

}  // namespace kd
