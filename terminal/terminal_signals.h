#pragma once
// The signals of a program that has taken over its terminal. Every signal
// whose default action ends the program hands the terminal back from the
// handler and then ends the program as that signal would. A stop hands it
// back and takes it again on continue, or at once when the system refuses
// to stop the program (an orphaned process group, as when the game leads
// its own session). The terminal's stops (SIGTTIN, SIGTTOU), also when they
// come from outside, are handled alike. Interrupt, window change and continue are reported as
// one byte each on a pipe that the key reader polls. Broken pipes are
// ignored. Only one terminal can be under these handlers at a time.
//
// A handler waits for a terminal whose output is stopped only up to the
// hand-back's budget (about two seconds), then gives up on what did not go
// out, and it does not drain output. Keys not read yet are discarded at
// every hand-back.

#include <termios.h>

#include <string>
#include <string_view>

namespace terminal::signals {

// What a handler needs, copied into storage of its own at install().
struct Takeover {
  int inputFd = 0;
  int outputFd = 1;
  termios saved{};         // the modes to hand back
  termios raw{};           // the modes of the game
  std::string leaveBytes;  // hand the screen back: attributes, cursor, keypad, alternate screen
  std::string enterBytes;  // take it again after a stop
};

enum Event : char {
  kInterrupt = 'i',
  kResize = 'w',
  kResume = 'c',
};

// Installs the handlers; returns the read end of the event pipe, or -1 with
// a reason in `error` (then nothing stays installed).
int install(const Takeover& takeover, std::string& error);
// New bytes for the handlers to hand the terminal back and take it again
// (the terminal told something that changes them); false, with the old ones
// kept, when they are too long.
bool changeBytes(std::string_view leaveBytes, std::string_view enterBytes);
// The screen has been handed back the ordinary way and the program is on its
// way out: from now on a signal hands back only the modes, and interrupt and
// quit stay blocked for the rest of the program's life, so that keys typed at
// the very end neither kill it nor make the system discard its last screen.
void screenHandedBack();
// The modes have been handed back too: the handlers only take the signals'
// default actions.
void disarm();
// Puts back the handlers that were there before and closes the pipe.
void uninstall();

}  // namespace terminal::signals
