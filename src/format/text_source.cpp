/*
 * Feeds the formatter bytes from an open file or from memory, converted to CP437 where the text
 * needs it. The first read takes a sample from the raw source and chooses the reading from it; the
 * sample is then replayed ahead of the rest, so no byte is lost or read twice. A count of 0
 * without an error means the end, so the conversion loop must not return 0 earlier.
 */
#include "format/text_source.h"

#include <algorithm>
#include <cstring>

namespace kd {

dos::DosResult<size_t> FileSource::read(uint8_t* buffer, size_t capacity) {
    return dos::readFile(handle_, buffer, capacity);
}

dos::DosResult<size_t> MemorySource::read(uint8_t* buffer, size_t capacity) {
    const size_t count = std::min(capacity, size_ - at_);
    std::memcpy(buffer, data_ + at_, count);
    at_ += count;
    return dos::DosResult<size_t>{count};
}

void TextSource::takeSample() {
    sampled_ = true;
    sample_.resize(TEXT_SAMPLE_BYTES);
    size_t filled = 0;
    // A read may give fewer bytes than asked for, so only a full sample, a count of 0 or an error
    // ends the loop.
    while (filled < sample_.size()) {
        const dos::DosResult<size_t> read = raw_.read(sample_.data() + filled, sample_.size() - filled);
        if (!read.ok()) {
            // Kept rather than reported here: readRaw returns it once the bytes read before the
            // failure have been handed out.
            sampleError_ = read.error;
            break;
        }
        if (read.value == 0) {
            rawEnded_ = true;
            break;
        }
        filled += read.value;
    }
    // Cuts the unfilled tail, which would otherwise be judged and replayed as text.
    sample_.resize(filled);
    reading_ = chooseTextReading(sample_.data(), sample_.size());
}

TextReading TextSource::reading() {
    if (!sampled_) takeSample();
    return reading_;
}

dos::DosResult<size_t> TextSource::readRaw(uint8_t* buffer, size_t capacity) {
    if (sampleAt_ < sample_.size()) {
        const size_t count = std::min(capacity, sample_.size() - sampleAt_);
        std::memcpy(buffer, sample_.data() + sampleAt_, count);
        sampleAt_ += count;
        return dos::DosResult<size_t>{count};
    }
    if (sampleError_ != dos::DOS_OK) return dos::DosResult<size_t>{0, sampleError_};
    if (rawEnded_) return dos::DosResult<size_t>{0};
    return raw_.read(buffer, capacity);
}

dos::DosResult<size_t> TextSource::read(uint8_t* buffer, size_t capacity) {
    if (reading() == TextReading::cp437 || capacity == 0) return readRaw(buffer, capacity);
    for (;;) {
        if (convertedAt_ < converted_.size()) {
            const size_t count = std::min(capacity, converted_.size() - convertedAt_);
            std::memcpy(buffer, converted_.data() + convertedAt_, count);
            convertedAt_ += count;
            return dos::DosResult<size_t>{count};
        }
        // Room for what a read converts to: straight into the caller's buffer, or through
        // the held bytes when it is too small for that.
        const bool direct = capacity > Utf8ToCp437::PENDING_MAX;
        converted_.resize(direct ? 0 : capacity + Utf8ToCp437::PENDING_MAX);
        convertedAt_ = 0;
        uint8_t* const out = direct ? buffer : converted_.data();
        if (rawAt_ == rawLength_) {
            // Raw bytes are read ahead, more than a read converts: the bytes a read is short
            // of, as characters take fewer cells than bytes, come without another read.
            rawChunk_.resize(std::max(RAW_READ, capacity));
            const dos::DosResult<size_t> read = readRaw(rawChunk_.data(), rawChunk_.size());
            if (!read.ok()) {
                // The buffer was sized above but holds no converted bytes yet; left so, the next
                // call would hand them out as text.
                converted_.clear();
                return read;
            }
            rawAt_ = 0;
            rawLength_ = read.value;
            // At the end a sequence left unfinished is one character more; then nothing.
            if (read.value == 0) {
                const size_t count = decoder_.finish(out);
                if (count == 0) {
                    converted_.clear();
                    return dos::DosResult<size_t>{0};
                }
                if (direct) return dos::DosResult<size_t>{count};
                converted_.resize(count);
                continue;
            }
        }
        // In the direct case PENDING_MAX bytes of the caller's buffer stay free for output beyond
        // one cell per raw byte; the held buffer was given that room above.
        const size_t taken =
            std::min(rawLength_ - rawAt_, direct ? capacity - Utf8ToCp437::PENDING_MAX : capacity);
        const size_t count = decoder_.convert(rawChunk_.data() + rawAt_, taken, out);
        rawAt_ += taken;
        if (direct) {
            // Raw bytes that only begin a sequence can give no cell yet, so the loop goes on
            // instead of signalling the end.
            if (count > 0) return dos::DosResult<size_t>{count};
            continue;
        }
        // The next turn hands these out, or reads on when there are none.
        converted_.resize(count);
    }
}

}  // namespace kd
