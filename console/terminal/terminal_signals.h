#pragma once
// The signals of a program that has taken over its terminal. Signals that
// end the program (termination, hang-up, quit and crashes) hand the terminal
// back from the handler, with only write() and tcsetattr(), and then take
// their default action. A stop (Ctrl+Z from outside) hands it back and takes
// it again on continue. Interrupt, window change and continue are reported
// as one byte each on a pipe that the key reader polls. Broken pipes are
// ignored. Only one terminal can be under these handlers at a time.

#include <termios.h>

#include <string>
#include <string_view>

namespace console::terminal::signals {

// What a handler needs, copied into storage of its own at install().
struct Takeover {
  int inputFd = 0;
  int outputFd = 1;
  termios saved{};          // the modes to hand back
  termios raw{};            // the modes of the game
  std::string leaveBytes;   // hand the screen back: attributes, cursor, alternate screen
  std::string enterBytes;   // take it again after a stop
};

enum Event : char {
  kInterrupt = 'i',
  kResize = 'w',
  kResume = 'c',
};

// Installs the handlers; returns the read end of the event pipe, or -1 with
// a reason in `error`.
int install(const Takeover& takeover, std::string& error);
// The terminal was handed back the ordinary way: from now on the handlers
// only take the signals' default actions.
void disarm();
// Puts back the handlers that were there before and closes the pipe.
void uninstall();

}  // namespace console::terminal::signals
