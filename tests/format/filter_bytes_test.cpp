// The control bytes one by one, with the filter on and off, between two letters in print
// mode 1: the filter drops 0-8, 11 and 14-31; tab, line feed and form feed are handled and a
// carriage return is dropped whatever the filter says; without the filter every other
// control byte is printed as it stands.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/print_fixture.h"

namespace kd::test {
namespace {

struct ByteCase {
    int byte;
    bool filter;
};

void PrintTo(const ByteCase& c, std::ostream* os) {
    *os << "byte " << c.byte << (c.filter ? ", filter on" : ", filter off");
}

// What "a", the byte and "b\n" print as on a second line (the first counts its positions
// from one earlier, which moves its tab stops).
std::string printedAs(const ByteCase& c) {
    switch (c.byte) {
        case 9: return "a       b\r\n";  // to the next tab stop
        case 10: return "a\r\nb\r\n";    // a line end
        case 12: return "ab\r\n";        // mode 1 drops form feeds
        case 13: return "ab\r\n";        // always dropped
        case 32: return "a b\r\n";       // no control byte
        default: break;
    }
    return c.filter ? "ab\r\n" : "a" + std::string(1, char(c.byte)) + "b\r\n";
}

std::vector<ByteCase> byteCases() {
    std::vector<ByteCase> cases;
    for (bool filter : {true, false})
        for (int byte = 0; byte <= 32; ++byte) cases.push_back({byte, filter});
    return cases;
}

class FilterBytes : public PrintTest, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(FilterBytes, EachControlByteIsDroppedHandledOrPrinted) {
    const ByteCase& c = GetParam();
    settings.printMode = 1;
    settings.filterOn = c.filter ? 1 : 0;
    const std::string text = "x\na" + std::string(1, char(c.byte)) + "b\n";
    EXPECT_EQ(visible(formatCopy(text)), visible("x\r\n" + printedAs(c)));
}

INSTANTIATE_TEST_SUITE_P(Table, FilterBytes, ::testing::ValuesIn(byteCases()),
                         [](const ::testing::TestParamInfo<ByteCase>& info) {
                             return std::string(info.param.filter ? "filtered_" : "unfiltered_") +
                                    std::to_string(info.param.byte);
                         });

}  // namespace
}  // namespace kd::test
