#pragma once
// Golden screens: the 25x80 grid as readable UTF-8 text rows plus a colour
// layer (one hex digit per cell for the foreground), kept in files and
// compared cell by cell. UPDATE_GOLDEN=1 rewrites the files from the screen.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "console/screen.h"

namespace console {

// The file text of a screen: the text rows, the foreground layer, a blink and
// a background layer only where some cell needs them, and the cursor.
std::string renderGolden(const Screen& screen);

// The rows as the player sees them: cells drawn in black on black show as
// blanks, trailing blanks are dropped. One UTF-8 line per row.
std::string visibleText(const Screen& screen, int firstRow = 1, int lastRow = Screen::kRows);

// All 80 characters of one row, decoded to UTF-8, trailing blanks kept.
std::string wholeRowUtf8(const Screen& screen, int row);

// Compares the screen with the golden file; with UPDATE_GOLDEN=1 in the
// environment it writes the file instead and succeeds.
::testing::AssertionResult matchesGolden(const Screen& screen, const std::filesystem::path& file);

}  // namespace console
