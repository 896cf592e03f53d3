// The search text: which cells a typed character matches, and finding the text in a run of
// cells, against a plain place-by-place search over random runs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "viewer/search_text.h"

namespace kd {
namespace {

TEST(SearchText, CapitalsOfTheLettersTheCodePageHoldsBothWays) {
    struct Case {
        uint8_t small, capital;
    };
    const Case pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90},
                          {0x84, 0x8E}, {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};
    for (const Case& c : pairs) {
        EXPECT_EQ(capitalOf(c.small), c.capital) << int(c.small);
        EXPECT_TRUE(isCapital(c.capital)) << int(c.capital);
        EXPECT_FALSE(isCapital(c.small)) << int(c.small);
    }
    // â and à have no capital in the code page; digits, signs and box characters no case.
    for (const uint8_t none : {uint8_t(0x83), uint8_t(0x85), uint8_t('5'), uint8_t('-'), uint8_t(0xDA)}) {
        EXPECT_EQ(capitalOf(none), none) << int(none);
        EXPECT_FALSE(isCapital(none)) << int(none);
    }
}

TEST(SearchText, CaseIsIgnoredOnlyWithoutACapital) {
    const SearchText small = makeSearchText("caf\x82");
    EXPECT_TRUE(small.matchesAt(reinterpret_cast<const uint8_t*>("CAF\x90")));
    EXPECT_TRUE(small.matchesAt(reinterpret_cast<const uint8_t*>("cAf\x82")));
    const SearchText capital = makeSearchText("Caf\x82");
    EXPECT_TRUE(capital.matchesAt(reinterpret_cast<const uint8_t*>("Caf\x82")));
    EXPECT_FALSE(capital.matchesAt(reinterpret_cast<const uint8_t*>("caf\x82")));
    EXPECT_FALSE(capital.matchesAt(reinterpret_cast<const uint8_t*>("Caf\x90")));
    EXPECT_EQ(makeSearchText(std::string(80, 'x')).length, SEARCH_TEXT_ROOM);
}

size_t plainFind(const std::vector<uint8_t>& cells, const SearchText& text, size_t from) {
    for (size_t at = from; at + text.length <= cells.size(); ++at)
        if (text.matchesAt(cells.data() + at)) return at;
    return NOT_FOUND;
}

// Runs of a few cells, so that texts occur often, and of every length around the groups
// of places tested at once; texts of every length up to the room, some cut from the run.
TEST(SearchText, FindsWhatAPlaceByPlaceSearchFinds) {
    std::mt19937 random(27);
    const uint8_t alphabet[] = {'a', 'b', 'A', 'B', 0x82, 0x90, ' '};
    const auto cell = [&] { return alphabet[random() % sizeof alphabet]; };
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> cells(random() % 400);
        for (uint8_t& c : cells) c = cell();
        std::string typed(1 + random() % (round % 10 == 0 ? SEARCH_TEXT_ROOM : 6), ' ');
        for (char& c : typed) c = static_cast<char>(cell());
        if (round % 3 == 0 && cells.size() > typed.size()) {
            const size_t at = random() % (cells.size() - typed.size());
            typed.assign(cells.begin() + at, cells.begin() + at + typed.size());
        }
        const SearchText text = makeSearchText(typed);
        const size_t from = cells.empty() ? 0 : random() % (cells.size() + 1);
        ASSERT_EQ(findText(cells.data(), cells.size(), text, from), plainFind(cells, text, from))
            << "round " << round << ", " << cells.size() << " cells, text of " << typed.size() << " from "
            << from;
    }
}

}  // namespace
}  // namespace kd
