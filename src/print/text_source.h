// A file's bytes as the formatter takes them: a code page 437 file as it is, a UTF-8 file
// as one code page 437 byte a character. The first 64 KB of the file (or KORDTEXT) decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dos.h"
#include "platform/text_encoding.h"
#include "print/file_copy.h"

namespace kd {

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
    std::vector<uint8_t> rawChunk_;
    // Converted bytes not yet handed out: a chunk may convert to more than one read takes.
    std::vector<uint8_t> converted_;
    size_t convertedAt_ = 0;
};

}  // namespace kd
