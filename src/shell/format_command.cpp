#include "shell/format_command.h"

#include <cstdio>
#include <cstring>
#include <string>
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
        std::fprintf(stderr, "kordane: %s: %s\n", failure.fileName.c_str(), failure.reason.c_str());
    const bool finished = !arguments.pdf || dos::closeFile(printerOutput().outputHandle).ok();
    if (printerOutput().writeFailed || !finished) {
        std::fputs("kordane: standard output could not be written\n", stderr);
        return 1;
    }
    return failures.empty() ? 0 : 1;
}

}  // namespace kd
