/*
 * Finds a terminal type's compiled terminfo entry on disk and picks out of it the four strings
 * that describe line drawing. The lookup runs in two separate steps, a directory search that
 * yields raw bytes and a parser that works on bytes alone, and lineDrawingSetFor joins them.
 * Absence travels as an empty optional or an empty string, so a failed lookup ends as an empty set
 * rather than an error.
 */
#include "platform/terminal/terminfo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace kd {
namespace {

// The two magic numbers of compiled entries: 16-bit numbers, and 32-bit numbers.
constexpr int MAGIC_16 = 0432;
constexpr int MAGIC_32 = 01036;
// Indexes of the string capabilities in the compiled order.
constexpr int SMACS = 25;
constexpr int RMACS = 38;
constexpr int ACSC = 146;
constexpr int ENACS = 155;
// An entry is a few kilobytes; anything far larger is not one.
constexpr std::streamsize LARGEST_ENTRY = 1 << 20;

// Little-endian and sign-extended: bytes 1A 01 give 0x011A, which is 0432 in octal, and FF FF
// gives -1. The caller must make sure that at + 1 lies inside bytes.
int shortAt(std::string_view bytes, size_t at) {
    const auto low = static_cast<uint8_t>(bytes[at]);
    const auto high = static_cast<uint8_t>(bytes[at + 1]);
    return static_cast<int16_t>(low | high << 8);
}

// The string capability at index from the offsets and table, "" when absent.
std::string stringAt(std::string_view bytes, size_t offsets, int count, size_t table, size_t tableSize,
                     int index) {
    // An entry may store fewer strings than the index asks for; those past its count are absent.
    if (index >= count) return {};
    const int offset = shortAt(bytes, offsets + 2 * static_cast<size_t>(index));
    // Negative offsets mark capabilities the entry lacks.
    if (offset < 0 || static_cast<size_t>(offset) >= tableSize) return {};
    const std::string_view rest = bytes.substr(table + static_cast<size_t>(offset), tableSize - offset);
    return std::string(rest.substr(0, rest.find('\0')));
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    std::string bytes = std::move(out).str();
    if (bytes.empty() || static_cast<std::streamsize>(bytes.size()) > LARGEST_ENTRY) return std::nullopt;
    return bytes;
}

std::vector<std::string> searchDirectories() {
    std::vector<std::string> directories;
    const char* terminfo = std::getenv("TERMINFO");
    if (terminfo != nullptr && *terminfo != '\0') directories.emplace_back(terminfo);
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') directories.push_back(std::string(home) + "/.terminfo");
    const std::vector<std::string> system = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    const char* dirs = std::getenv("TERMINFO_DIRS");
    if (dirs != nullptr && *dirs != '\0') {
        // An empty member stands for the system's own directories.
        std::string_view list = dirs;
        // A member is taken before the end test, so a trailing colon counts as an empty member:
        // "/a:" gives /a, then the system directories.
        while (true) {
            const size_t colon = list.find(':');
            const std::string_view member = list.substr(0, colon);
            if (member.empty())
                directories.insert(directories.end(), system.begin(), system.end());
            else
                directories.emplace_back(member);
            if (colon == std::string_view::npos) break;
            list.remove_prefix(colon + 1);
        }
    }
    directories.insert(directories.end(), system.begin(), system.end());
    return directories;
}

}  // namespace

char LineDrawingSet::character(char vt100) const {
    // Steps by pairs, so only the first of each two is compared; an odd last character is ignored.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == vt100) return pairs[i + 1];
    return 0;
}

std::optional<LineDrawingSet> parseTerminfo(std::string_view bytes) {
    constexpr size_t HEADER = 12;
    if (bytes.size() < HEADER) return std::nullopt;
    const int magic = shortAt(bytes, 0);
    if (magic != MAGIC_16 && magic != MAGIC_32) return std::nullopt;
    const int nameSize = shortAt(bytes, 2);
    const int boolCount = shortAt(bytes, 4);
    const int numberCount = shortAt(bytes, 6);
    const int stringCount = shortAt(bytes, 8);
    const int tableSize = shortAt(bytes, 10);
    if (nameSize < 0 || boolCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0)
        return std::nullopt;
    // With 20 name bytes, 5 booleans, 3 16-bit numbers and 10 strings: 12 + 20 + 5 = 37, padded to
    // 38, puts the offsets at 44 and the table at 64.
    size_t at = HEADER + static_cast<size_t>(nameSize) + static_cast<size_t>(boolCount);
    at += at % 2;  // the numbers start on an even byte
    // Only the numbers widen to four bytes under MAGIC_32; the string offsets stay two bytes.
    at += static_cast<size_t>(numberCount) * (magic == MAGIC_32 ? 4 : 2);
    const size_t offsets = at;
    const size_t table = offsets + 2 * static_cast<size_t>(stringCount);
    // The table comes last, so this one check also covers the offsets that stringAt reads.
    if (table + static_cast<size_t>(tableSize) > bytes.size()) return std::nullopt;
    const auto capability = [&](int index) {
        return stringAt(bytes, offsets, stringCount, table, static_cast<size_t>(tableSize), index);
    };
    return LineDrawingSet{capability(ACSC), capability(SMACS), capability(RMACS), capability(ENACS)};
}

std::optional<std::string> readTerminfoEntry(std::string_view term) {
    if (term.empty() || term.find('/') != std::string_view::npos || term.starts_with('.'))
        return std::nullopt;
    const std::string name(term);
    char hex[3];
    // The cast through uint8_t keeps a character above 0x7F to two digits, which with the
    // terminator fill hex.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(static_cast<uint8_t>(name[0])));
    for (const std::string& directory : searchDirectories()) {
        // For "xterm" this tries x/xterm, then 78/xterm, in each directory before the next.
        for (const std::string& letter : {std::string(1, name[0]), std::string(hex)}) {
            if (auto bytes = readFile(directory + "/" + letter + "/" + name)) return bytes;
        }
    }
    return std::nullopt;
}

LineDrawingSet lineDrawingSetFor(const char* term) {
    if (term == nullptr) return {};
    const auto entry = readTerminfoEntry(term);
    if (!entry) return {};
    // The first file found decides: if it does not parse, the search does not go on to later
    // directories.
    return parseTerminfo(*entry).value_or(LineDrawingSet{});
}

}  // namespace kd
