/*
 * Runs the watcher's loop between two views, the list of live games and one game's screen. In the
 * list each turn scans the folder, draws and waits; while watching, only the chosen recording is
 * read on, when the folder reports a change. The folder's notices serve merely as a wake-up: what
 * changed is found by looking again. LiveGames owns the followers, and the pointers it hands out
 * hold until a later scan drops them.
 */
#include "app/watch_games.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/game_list.h"
#include "app/recording_follower.h"
#include "app/watch_terminal.h"

namespace app {
namespace {

constexpr int kListRefreshMs = 1000;  // the list's times tick by the second

// The recordings of the folder that are still being written.
class LiveGames {
 public:
  explicit LiveGames(std::string folder) : folder_(std::move(folder)) {}

  // Looks at the folder again; the live games, oldest first.
  std::vector<std::pair<std::string, RecordingFollower*>> scan() {
    // Sorted names from this look at the folder; if it cannot be opened the set stays empty and
    // all followers go.
    std::set<std::string> present;
    if (DIR* dir = opendir(folder_.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // Needs at least one character before the ending: "a.cast" is taken, ".cast" is not.
        if (name.size() > 5 && name[0] != '.' && name.ends_with(".cast")) present.insert(name);
      }
      closedir(dir);
    }
    // Forgets recordings whose files are gone, which also closes them.
    std::erase_if(followers_, [&](const auto& f) { return !present.contains(f.first); });
    std::vector<std::pair<std::string, RecordingFollower*>> live;
    for (const std::string& name : present) {
      if (ended_.contains(name)) continue;
      // Makes an empty entry for a new name; if the file cannot be opened, the entry is removed
      // again below.
      auto& follower = followers_[name];
      if (!follower) follower = RecordingFollower::open(folder_ + "/" + name);
      // An ended game never comes back: it is not opened again.
      if (!follower || !follower->live()) {
        followers_.erase(name);
        ended_.insert(name);
        continue;
      }
      follower->update();
      // A file without a valid header stays followed but unlisted; its first line may not be
      // written whole yet.
      if (follower->valid()) live.emplace_back(name, follower.get());
    }
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) {
      // The name settles equal start times, so the order does not change between scans.
      return std::pair(a.second->started(), a.first) < std::pair(b.second->started(), b.first);
    });
    return live;
  }

  // Returns null for a recording no longer followed.
  RecordingFollower* find(const std::string& name) {
    auto found = followers_.find(name);
    return found == followers_.end() ? nullptr : found->second.get();
  }

 private:
  std::string folder_;
  std::map<std::string, std::unique_ptr<RecordingFollower>> followers_;
  std::set<std::string> ended_;
};

// Reads until nothing is left. This needs the non-blocking descriptor: on a blocking one the last
// read would wait for the next change.
void drain(int fd) {
  char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int watchGames(const std::string& folder) {
  int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notify < 0 || inotify_add_watch(notify, folder.c_str(),
                                      IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                          IN_ONLYDIR) < 0) {
    std::fprintf(stderr, "lesogoryevka: cannot watch the games in %s: %s\n", folder.c_str(), std::strerror(errno));
    if (notify >= 0) ::close(notify);
    return 1;
  }
  std::string error;
  auto terminal = WatchTerminal::open(error);
  if (!terminal) {
    ::close(notify);
    std::fprintf(stderr, "lesogoryevka: %s\n", error.c_str());
    return 1;
  }

  LiveGames games(folder);
  console::Screen list;
  std::string watching;  // the recording shown; empty for the list
  for (;;) {
    // Filled only in the list view. A key pressed there picks from the very list that was just
    // drawn, as no scan comes in between.
    std::vector<std::pair<std::string, RecordingFollower*>> live;
    if (watching.empty()) {
      live = games.scan();
      std::vector<ListedGame> listed;
      const auto now = static_cast<std::int64_t>(std::time(nullptr));
      for (const auto& [name, follower] : live) {
        // Until a name marker has been read, the account from the header stands in for the
        // player's name.
        listed.push_back({follower->name().empty() ? follower->account() : follower->name(), follower->moves(),
                          now - follower->started()});
      }
      drawGameList(list, listed);
      terminal->present(list);
    }
    // The list asks to be woken each second for its times; a watched game has nothing to redraw
    // until its file changes.
    const auto wait = terminal->wait(watching.empty() ? kListRefreshMs : -1, notify);
    if (wait.event == WatchTerminal::Event::Quit) break;
    if (wait.event == WatchTerminal::Event::Watched) {
      // Emptied first: notices left unread would wake the next wait at once.
      drain(notify);
      if (!watching.empty()) {
        // Draws only when something was taken in. When the game ends, its last screen stays up
        // until the watcher leaves.
        if (RecordingFollower* game = games.find(watching); game != nullptr && game->update()) {
          terminal->present(game->screen());
        }
      }
      continue;
    }
    if (wait.event != WatchTerminal::Event::Key) continue;
    if (wait.key == 'q' || wait.key == 'Q') {
      if (watching.empty()) break;
      // Back to the list, which the next turn scans and draws afresh.
      watching.clear();
      continue;
    }
    if (!watching.empty()) continue;  // a watcher types into no game
    const auto index = kListKeys.find(wait.key);
    // The key's place in kListKeys is the game's place in the list: with two games live, the third
    // key is ignored.
    if (index != std::string_view::npos && index < live.size()) {
      watching = live[index].first;
      RecordingFollower* game = live[index].second;
      // Takes in what was written while the list was waiting. The screen is presented whether or
      // not there was anything, as the list is still showing.
      game->update();
      terminal->present(game->screen());
    }
  }
  // The terminal is given up before the descriptor it was waiting on is closed.
  terminal.reset();
  ::close(notify);
  return 0;
}

}  // namespace app
