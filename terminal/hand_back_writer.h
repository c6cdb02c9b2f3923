#pragma once
// Writes the bytes that hand a terminal back, from a signal handler or on
// the way out: without blocking, but waiting for a terminal whose output is
// stopped (XOFF, a stalled link) up to a budget, so that a short stop still
// gets the terminal back and a dead one cannot keep the process alive. When
// the budget runs out, the output the terminal has not taken is dropped and
// the bytes that hand it back go out in its place, so that the player's
// terminal comes back as it was even after a long stop.
// Async-signal-safe: only write, poll, fcntl, ioctl, tcflush, tcflow and
// clock_gettime.

#include <cstddef>

namespace terminal {

// About two seconds in all, however often the output stalls meanwhile.
constexpr int kHandBackBudgetMs = 2000;

// Writes `size` bytes to `fd`; true when all of them went out. When the
// budget runs out, `last` (the bytes themselves when null) goes out instead
// of what is still queued. The status flags are shared with whoever else
// has the terminal open, so they are put back as they were.
bool writeForHandBack(int fd, const char* data, std::size_t size, int budgetMs = kHandBackBudgetMs,
                      const char* last = nullptr, std::size_t lastSize = 0);

}  // namespace terminal
