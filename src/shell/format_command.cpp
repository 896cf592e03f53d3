#include "shell/format_command.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/settings_file.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/terminal/cell_style.h"
#include "print/format_run.h"
#include "print/output_staging.h"
#include "print/print_job_state.h"

namespace kd {
namespace {

constexpr const char* USAGE = "usage: kordane --format [--pdf] [--mode N] FILE...  (N: print mode 0-3)\n";

struct FormatArguments {
    int mode = -1;  // -1: the settings' printMode
    bool pdf = false;
    std::vector<std::string> files;
};

bool parseArguments(int argc, char** argv, FormatArguments& arguments) {
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--mode") == 0) {
            if (i + 1 >= argc) return false;
            const char* value = argv[++i];
            if (std::strlen(value) != 1 || value[0] < '0' || value[0] > '3') return false;
            arguments.mode = value[0] - '0';
        } else if (std::strcmp(argument, "--pdf") == 0) {
            arguments.pdf = true;
        } else {
            arguments.files.push_back(argument);
        }
    }
    return !arguments.files.empty();
}

// A control byte as the shell's $'...' form writes it.
std::string escapedByte(uint8_t byte) {
    switch (byte) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\f': return "\\f";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\t': return "\\t";
        case '\v': return "\\v";
        default: {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(byte));
            return octal;
        }
    }
}

// The length of the UTF-8 character at text[at] when it is one a terminal shows as a
// character (not a C1 control), or 0 for a byte that must be escaped.
size_t printableUtf8Length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    const size_t length = lead > 0xF4 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code <= 0x9F ? 0 : length;
}

// A file name as coreutils quotes it in messages: as it stands when nothing in it means
// anything to a shell, else in single quotes, each control byte outside them in the
// shell's $'\033' form. No byte of the name reaches the terminal as a control.
std::string quotedName(std::string_view name) {
    constexpr std::string_view PLAIN = "+,-./:=@_%^";
    const auto lengthAt = [&](size_t at) -> size_t {  // 0 for a byte shown escaped
        const uint8_t byte = static_cast<uint8_t>(name[at]);
        if (byte < 0x20 || byte == 0x7F) return 0;
        return byte < 0x80 ? 1 : printableUtf8Length(name, at);
    };
    bool plain = !name.empty();
    for (size_t at = 0, length = 0; at < name.size() && plain; at += length) {
        const char c = name[at];
        length = lengthAt(at);
        plain = length > 1 || (length == 1 && (std::isalnum(static_cast<unsigned char>(c)) ||
                                               PLAIN.find(c) != std::string_view::npos));
    }
    if (plain) return std::string(name);
    std::string out;
    bool quoted = false;
    for (size_t at = 0; at < name.size();) {
        const size_t length = lengthAt(at);
        if (length == 0) {
            if (quoted) out += '\'';
            quoted = false;
            out += "$'" + escapedByte(static_cast<uint8_t>(name[at])) + "'";
            ++at;
            continue;
        }
        if (!quoted) out += '\'';
        quoted = true;
        out += name[at] == '\'' ? std::string("'\\''") : std::string(name.substr(at, length));
        at += length;
    }
    if (quoted || out.empty()) out += out.empty() ? "''" : "'";
    return out;
}

// The settings file the program would read at start-up on this terminal.
void loadStartupSettings() {
    const bool mono = colourModeFromEnvironment() == ColourMode::mono;
    buildSettingsPath(mono ? DisplayType::monochrome : DisplayType::colour);
    loadSettings();
}

}  // namespace

int runFormatCommand(int argc, char** argv) {
    FormatArguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    loadStartupSettings();
    if (arguments.mode >= 0) settings.printMode = uint8_t(arguments.mode);
    printerOutput().outputHandle = dos::STDOUT_HANDLE;
    if (arguments.pdf) {
        // The same bytes, rendered to PDF pages behind the handle.
        const dos::DosResult<dos::Handle> pdf = dos::openPdfOnStandardOutput();
        if (!pdf.ok()) {
            std::fputs(
                "kordane: cannot render PDF: no monospace font with every code page 437 character "
                "(DejaVu Sans Mono, package fonts-dejavu-core)\n",
                stderr);
            return 1;
        }
        printerOutput().outputHandle = pdf.value;
    }
    const std::vector<FormatFailure> failures = formatFiles(arguments.files);
    for (const FormatFailure& failure : failures)
        std::fprintf(stderr, "kordane: %s: %s\n", quotedName(failure.fileName).c_str(),
                     failure.reason.c_str());
    const bool finished = !arguments.pdf || dos::closeFile(printerOutput().outputHandle).ok();
    if (printerOutput().writeFailed || !finished) {
        std::fputs("kordane: standard output could not be written\n", stderr);
        return 1;
    }
    return failures.empty() ? 0 : 1;
}

}  // namespace kd
