#pragma once
// The console front end: "/?" prints the help; a mode switch (-a, -d, -p), an image file and an
// optional output text file run one recognition and deliver its text.

#include "reader/recognition.h"
#include "reader/symbology.h"

namespace plexore {

// Words are separated by spaces only; a word holds at most 99 characters and at most three are read.
// Returns 1 when the command line was handled (help, an error message or a recognition), 0 when it
// is no console request and the window front end should start. Writes to standard output only.
int runConsole(const char* commandLine);
// The same with the symbologies given (tests run it with stand-in decoders).
int runConsole(const char* commandLine, SymbologyTable symbologies);

// The console for the process arguments: the classic command line above, and besides it "--help",
// "--version", "--json MODE FILE..." (one JSON line per file) and a recognition whose paths hold
// spaces or are longer than 99 characters when each comes as an argument of its own. Returns the
// process's exit code, or -1 when the arguments are no console request and the window should start.
int runConsoleArguments(int argc, const char* const* argv);
int runConsoleArguments(int argc, const char* const* argv, SymbologyTable symbologies);

// The environment variable that switches the extended recognition off for the console: set to 1,
// only the classic attempts run (the command line itself stays the classic three words).
inline constexpr const char* kClassicOnlyVariable = "PLEXORE_CLASSIC";

// The attempts a console recognition runs: the classic ones, then the extended ones unless
// PLEXORE_CLASSIC is 1.
AttemptPlan consoleAttemptPlan();

}  // namespace plexore
