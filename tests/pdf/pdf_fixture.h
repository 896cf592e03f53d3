// Rendered printouts in tests: a temporary directory with its own settings file, the
// program's `--format --pdf` run on files, and the poppler tools that read the PDF back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/test_files.h"

namespace kd::test {

class PdfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `settings` as the settings file the program loads (KORDDATA).
    void saveSettings() const;
    // Runs kordane with the arguments, standard output into the file; returns the exit status.
    int runKordane(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                   const std::string& paper = "letter") const;
    // Runs a poppler tool and returns what it printed.
    std::string tool(const std::vector<std::string>& arguments) const;
    // The page count pdfinfo gives.
    int pageCount(const std::filesystem::path& pdf) const;
    // The pages pdftotext gives, each as its lines without trailing blanks.
    std::vector<std::vector<std::string>> pdfPages(const std::filesystem::path& pdf,
                                                   const std::vector<std::string>& options) const;
    // True when the third-party corpus is there.
    static bool corpusPresent();
    // A corpus file by its name in the corpus.
    static std::filesystem::path corpusFile(const std::string& name);

    std::filesystem::path dir;
    std::filesystem::path data;
    Settings settings = builtInSettings();
};

// A --format printout as pages of the lines a printer prints (code page 437 as UTF-8, no
// control codes, trailing blanks dropped).
std::vector<std::vector<std::string>> printoutPages(const std::string& bytes);
// The lines of a page that hold anything, with each run of blanks made one blank.
std::vector<std::string> wordsOnly(const std::vector<std::string>& page);

}  // namespace kd::test
