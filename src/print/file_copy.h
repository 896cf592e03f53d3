// One printed copy of a file, the sequence every print run goes through: the formatter
// prepared for the copy, the page header, the file's bytes a chunk at a time until its end
// or a stop, the text still held, and the copy's end with the final form feed when one is
// due. The redirected run, the print job, the tests and the fuzz target all print through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "print/output_staging.h"
#include "print/page_header.h"
#include "print/print_host.h"
#include "print/print_job_state.h"

namespace kd {

// Where the bytes of a file copy come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to capacity bytes into buffer: the count (0 at the end), or the DOS error.
    virtual dos::DosResult<size_t> read(uint8_t* buffer, size_t capacity) = 0;
};

// An open file, read on from where it stands; the caller closes it.
class FileSource : public ByteSource {
public:
    explicit FileSource(dos::Handle handle) : handle_(handle) {}
    dos::DosResult<size_t> read(uint8_t* buffer, size_t capacity) override;

private:
    dos::Handle handle_;
};

// Bytes held in memory.
class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    dos::DosResult<size_t> read(uint8_t* buffer, size_t capacity) override;

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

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
// put back after it. It stops after the chunk that makes copyStopped() true. The formatter's state carries from one copy to the next, as a run of
// several files needs; the caller sends the run's start and end codes.
FileCopyResult printFileCopy(ByteSource& source, const FileCopyOptions& options, OutputSink& sink,
                             PrintHost& host);

}  // namespace kd
