// The terminfo reader: the line-drawing capabilities it finds in the system's compiled
// entries are the ones ncurses' own tput reads from them, and bytes that are no entry give
// nothing rather than a crash.
#include "platform/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kd {
namespace {

// What tput prints for a capability of a terminal type, or nothing when it has none.
std::optional<std::string> tput(const std::string& term, const std::string& capability) {
    const std::string command = "tput -T " + term + " " + capability + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[256];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    const int status = pclose(pipe);
    if (status != 0) return std::string();
    return out;
}

TEST(Terminfo, LineDrawingCapabilitiesMatchTput) {
    if (!tput("xterm", "longname")) GTEST_SKIP() << "tput is not installed";
    for (const std::string term :
         {"xterm", "xterm-256color", "tmux-256color", "screen", "linux", "vt100", "rxvt-unicode", "dumb"}) {
        SCOPED_TRACE(term);
        const auto entry = readTerminfoEntry(term);
        if (!entry) {
            EXPECT_EQ(tput(term, "longname").value_or(""), "") << "tput knows it, the reader does not";
            continue;
        }
        const auto set = parseTerminfo(*entry);
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(set->pairs, tput(term, "acsc").value_or(""));
        EXPECT_EQ(set->enter, tput(term, "smacs").value_or(""));
        EXPECT_EQ(set->leave, tput(term, "rmacs").value_or(""));
        EXPECT_EQ(set->enable, tput(term, "enacs").value_or(""));
    }
}

TEST(Terminfo, XtermDrawsFramesWithTheDecSet) {
    const LineDrawingSet set = lineDrawingSetFor("xterm");
    if (!set.present()) GTEST_SKIP() << "no terminfo entry for xterm";
    EXPECT_EQ(set.enter, "\x1b(0");
    EXPECT_EQ(set.leave, "\x1b(B");
    EXPECT_EQ(set.character('q'), 'q');
    EXPECT_EQ(set.character('l'), 'l');
    EXPECT_EQ(set.character('0'), 0) << "xterm's set has no solid block";
}

TEST(Terminfo, UnknownTerminalsAndBadBytesGiveNoSet) {
    EXPECT_FALSE(lineDrawingSetFor(nullptr).present());
    EXPECT_FALSE(lineDrawingSetFor("no-such-terminal-kind").present());
    EXPECT_FALSE(lineDrawingSetFor("../x/xterm").present()) << "a TERM is a name, never a path";
    EXPECT_FALSE(lineDrawingSetFor("dumb").present());
    EXPECT_FALSE(parseTerminfo("").has_value());
    EXPECT_FALSE(parseTerminfo("not a terminfo entry at all").has_value());
    const auto entry = readTerminfoEntry("xterm");
    if (!entry) GTEST_SKIP() << "no terminfo entry for xterm";
    // Every cut of a real entry is read or refused, never read past its end.
    for (size_t length = 0; length < entry->size(); length += 7)
        (void)parseTerminfo(entry->substr(0, length));
    std::string damaged = *entry;
    damaged[10] = '\xff', damaged[11] = '\x7f';  // a string table far longer than the file
    EXPECT_FALSE(parseTerminfo(damaged).has_value());
}

}  // namespace
}  // namespace kd
