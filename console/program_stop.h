#pragma once
// The stop of the program. endProgram unwinds to the program entry, which
// brings the terminal up to date, hands it back and exits with the status.

namespace console {

struct ProgramStop {
  int status = 0;
};

[[noreturn]] inline void endProgram(int status = 0) { throw ProgramStop{status}; }

}  // namespace console
