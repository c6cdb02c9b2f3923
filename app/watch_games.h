#pragma once
// `lesogoryevka --watch DIR`: the games in progress that record into DIR, a
// list to choose from and the chosen one live, read-only, in the watcher's
// terminal; q goes back to the list and leaves from there. It only reads the
// recordings, so a watcher costs the games nothing but the kernel's notes
// of their writes.

#include <string>

namespace app {

// Runs until the watcher leaves; the exit status.
int watchGames(const std::string& folder);

}  // namespace app
