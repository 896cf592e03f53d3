// libFuzzer target: the input's bytes read as UTF-8 in reads of sizes the input chooses,
// against the one-character decoder over the whole of them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes: the largest read and how the reads vary below it.
    const size_t largest = 1 + data[0] % 96;
    uint32_t vary = data[1] | 1u;
    data += 2;
    size -= 2;
    std::string expected;
    for (size_t at = 0; at < size;) {
        int cell = 0;
        at += static_cast<size_t>(kd::decodeUtf8Cell(data + at, size - at, cell));
        if (cell >= 0) expected += static_cast<char>(cell);
    }
    kd::Utf8ToCp437 decoder;
    std::string got;
    std::vector<uint8_t> out(largest + kd::Utf8ToCp437::PENDING_MAX);
    for (size_t at = 0; at < size;) {
        vary = vary * 1103515245u + 12345u;
        const size_t read = std::min(size - at, 1 + (vary >> 16) % largest);
        // Exactly the room the conversion promises to need, so that a write past it shows.
        std::vector<uint8_t> room(read + kd::Utf8ToCp437::PENDING_MAX);
        const size_t written = decoder.convert(data + at, read, room.data());
        got.append(reinterpret_cast<const char*>(room.data()), written);
        at += read;
    }
    got.append(reinterpret_cast<const char*>(out.data()), decoder.finish(out.data()));
    if (got != expected) {
        std::fprintf(stderr, "UTF-8 reading fault: %zu cells in reads, %zu one by one\n", got.size(),
                     expected.size());
        std::abort();
    }
    return 0;
}
