// Where a file copy's bytes come from (an open file, memory), and the bytes as the formatter
// takes them: a code page 437 file as it is, a UTF-8 file as one code page 437 byte a
// character. The first 64 KB of the file (or KORDTEXT) decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dos.h"
#include "platform/text_encoding.h"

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

// A raw source's bytes as the formatter takes them.
class TextSource : public ByteSource {
public:
    explicit TextSource(ByteSource& raw) : raw_(raw) {}
    dos::DosResult<size_t> read(uint8_t* buffer, size_t capacity) override;
    // The reading in use; the first call reads the sample that decides it.
    TextReading reading();

private:
    // Raw bytes: the rest of the sample first, then the file.
    dos::DosResult<size_t> readRaw(uint8_t* buffer, size_t capacity);
    void takeSample();

    ByteSource& raw_;
    bool sampled_ = false;
    TextReading reading_ = TextReading::cp437;
    std::vector<uint8_t> sample_;
    size_t sampleAt_ = 0;
    uint16_t sampleError_ = dos::DOS_OK;  // a read error met while sampling, given after the sample
    bool rawEnded_ = false;
    Utf8ToCp437 decoder_;
    // Raw bytes read ahead of the conversion, of which rawAt_ up to rawLength_ are not yet
    // converted.
    static constexpr size_t RAW_READ = 128 * 1024;
    std::vector<uint8_t> rawChunk_;
    size_t rawAt_ = 0;
    size_t rawLength_ = 0;
    // Converted bytes not yet handed out, when a read takes fewer than a conversion gives.
    std::vector<uint8_t> converted_;
    size_t convertedAt_ = 0;
};

}  // namespace kd
