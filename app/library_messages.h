#pragma once
// What the libraries said on standard error while the game owned the
// terminal (the audio stack above all: libasound lists every device it
// looked at, again and again), told after the game in at most one line, so
// that the final screen stays whole. The full text goes to a file only where
// the user asked for it (LESOGORYEVKA_SOUND_LOG, see the man page).

#include <string>
#include <string_view>

namespace app {

// The one line (with its newline), or nothing when nothing was said: the
// sound path and the first reason, or the line that said why there is no
// sound, and how many more lines there were; no wider than the terminal's
// 80 columns.
std::string afterGameLine(std::string_view said, std::string_view soundPath);

// Appends what was said to the file at logPath (when given), then writes
// the one line to standard error.
void reportLibraryMessages(std::string_view said, std::string_view soundPath, const char* logPath);

}  // namespace app
