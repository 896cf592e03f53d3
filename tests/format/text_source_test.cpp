// A UTF-8 file as the formatter reads it: the same cells for reads of every size, over raw
// reads of every size, across the raw bytes read ahead, and a failed read after its bytes.
#include "format/text_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kd {
namespace {

// UTF-8 text of every kind of character, valid within its first 64 KB (so that it reads as
// UTF-8), with malformed and four-byte sequences after them; length bytes.
std::string mixedText(size_t length) {
    static const char* const valid[] = {"\xC3\xA9",     "\xE2\x94\x80", "\xE2\x80\x9C", "\xC2\xA0",
                                        "\xEF\xBB\xBF", "\xCC\x81",     "\xE6\x97\xA5", "\n"};
    static const char* const late[] = {"\xF0\x9F\x98\x80", "\x80", "\xE2\x94", "\xC0\xAF", "\xFF"};
    std::mt19937 random(7);
    std::string text;
    while (text.size() < length) {
        const size_t run = random() % 40;
        for (size_t i = 0; i < run; ++i) text += static_cast<char>('a' + random() % 26);
        text += text.size() > TEXT_SAMPLE_BYTES && random() % 4 == 0 ? late[random() % std::size(late)]
                                                                     : valid[random() % std::size(valid)];
    }
    text.resize(length);
    return text;
}

std::string convertWhole(const std::string& text) {
    Utf8ToCp437 decoder;
    std::vector<uint8_t> out(text.size() + Utf8ToCp437::PENDING_MAX);
    size_t written = decoder.convert(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out.data());
    written += decoder.finish(out.data() + written);
    return std::string(out.begin(), out.begin() + long(written));
}

// Memory handed out at most limit bytes a read, then an error in place of its end when
// one is given.
class ShortReads : public ByteSource {
public:
    ShortReads(const std::string& text, size_t limit, uint16_t errorAtEnd = dos::DOS_OK)
        : text_(text), limit_(limit), errorAtEnd_(errorAtEnd) {}
    dos::DosResult<size_t> read(uint8_t* buffer, size_t capacity) override {
        const size_t count = std::min({capacity, limit_, text_.size() - at_});
        if (count == 0 && errorAtEnd_ != dos::DOS_OK) return dos::DosResult<size_t>{0, errorAtEnd_};
        std::copy_n(text_.data() + at_, count, buffer);
        at_ += count;
        return dos::DosResult<size_t>{count};
    }

private:
    const std::string& text_;
    size_t limit_;
    uint16_t errorAtEnd_;
    size_t at_ = 0;
};

// Everything the text source gives in reads of capacity bytes (a random size up to 70
// for 0), and the error that ended it.
std::string readAll(ByteSource& raw, size_t capacity, uint16_t& error) {
    TextSource text(raw);
    std::mt19937 random(11);
    std::string out;
    std::vector<uint8_t> buffer(std::max<size_t>(capacity, 70));
    for (;;) {
        const size_t asked = capacity == 0 ? 1 + random() % 70 : capacity;
        const dos::DosResult<size_t> read = text.read(buffer.data(), asked);
        EXPECT_LE(read.value, asked);
        out.append(reinterpret_cast<const char*>(buffer.data()), read.value);
        error = read.error;
        if (!read.ok() || read.value == 0) return out;
    }
}

TEST(TextSource, ReadsOfEverySizeGiveTheSameCells) {
    const std::string text = mixedText(300 * 1000);
    const std::string expected = convertWhole(text);
    struct Case {
        size_t capacity;  // 0: random sizes
        size_t rawLimit;
    };
    std::vector<Case> cases;
    for (const size_t capacity : {0, 1, 2, 3, 4, 5, 7, 64, 2560, 64000, 65536, 131073, 400000})
        cases.push_back({capacity, text.size()});
    for (const size_t capacity : {0, 2560, 64000})
        for (const size_t rawLimit : {1, 4093, 64 * 1024 + 1}) cases.push_back({capacity, rawLimit});
    for (const Case& c : cases) {
        ShortReads raw(text, c.rawLimit);
        uint16_t error = dos::DOS_OK;
        EXPECT_EQ(readAll(raw, c.capacity, error), expected)
            << "reads of " << c.capacity << " over raw reads of at most " << c.rawLimit;
        EXPECT_EQ(error, dos::DOS_OK);
    }
}

TEST(TextSource, AFailedReadComesAfterTheCellsOfTheBytesBeforeIt) {
    const std::string text = mixedText(200 * 1000);
    for (const size_t capacity : {0, 5, 64000}) {
        ShortReads raw(text, 70000, dos::GENERAL_FAILURE);
        uint16_t error = dos::DOS_OK;
        const std::string got = readAll(raw, capacity, error);
        EXPECT_EQ(error, dos::GENERAL_FAILURE) << "reads of " << capacity;
        // A sequence cut by the failure is held back: every cell before it comes out.
        Utf8ToCp437 decoder;
        std::vector<uint8_t> out(text.size() + Utf8ToCp437::PENDING_MAX);
        const size_t written =
            decoder.convert(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out.data());
        EXPECT_EQ(got, std::string(out.begin(), out.begin() + long(written))) << "reads of " << capacity;
    }
}

}  // namespace
}  // namespace kd
