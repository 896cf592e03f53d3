// A headless console with fresh program state, and a grid filled with made-up entries, for
// the browser's unit tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "browser/page_grid.h"

namespace kd::test {

class GridTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes count names in fill order, each with the plain mark, as a page fill leaves
    // them, and sets lastCell.
    void fillGrid(int count);
    // The cell of entry i (0-based) of a page.
    static GridCell cellOf(int i);
    // The characters of a row as code page 437 bytes.
    static std::string rowBytes(int row);
    // The 25 rows of the screen, for failure messages.
    std::string screenDump() const;
};

// A fresh directory for files made by a test, removed afterwards; the program's DOS
// layer starts in it.
class DirectoryTest : public GridTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void makeFile(const std::string& name, const std::string& content = "x");
    void makeDirectory(const std::string& name);

    std::filesystem::path dir_;
};

}  // namespace kd::test
