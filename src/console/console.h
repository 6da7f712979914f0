#pragma once
// The console front end: "/?" prints the help; a mode switch (-a, -d, -p), an image file and an
// optional output text file run one recognition and deliver its text.

#include "console/console_modes.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

namespace plexore {

// What the console reads with: the engine's rows and the console's switches for them (tests run it
// with stand-in decoders and switches of their own).
struct ConsoleReaders {
    SymbologyTable symbologies = standardSymbologies();
    ConsoleModes modes = consoleModes();
};

// Words are separated by spaces only; a word holds at most 99 characters and at most three are read.
// Returns 1 when the command line was handled (help, an error message or a recognition), 0 when it
// is no console request and the window front end should start. Writes to standard output only.
int runConsole(const char* commandLine);
// The same with the readers given.
int runConsole(const char* commandLine, const ConsoleReaders& readers);

// The console for the process arguments: the classic command line above, and besides it "--help",
// "--version", "--json MODE FILE..." (one JSON line per file) and a recognition whose paths hold
// spaces or are longer than 99 characters when each comes as an argument of its own. Returns the
// process's exit code, or -1 when the arguments are no console request and the window should start.
int runConsoleArguments(int argc, const char* const* argv);
int runConsoleArguments(int argc, const char* const* argv, const ConsoleReaders& readers);

// The environment variable that switches the extended recognition off for the console: set to 1,
// only the classic attempts run (the command line itself stays the classic three words).
inline constexpr const char* kClassicOnlyVariable = "PLEXORE_CLASSIC";

// The environment variable that raises (or lowers) the console's picture budget: a picture file that
// declares more pixels is refused before it is decoded (default 2^28).
inline constexpr const char* kPixelBudgetVariable = "PLEXORE_MAX_PIXELS";

// The attempts a console recognition runs: the classic ones, then the extended ones unless
// PLEXORE_CLASSIC is 1.
AttemptPlan consoleAttemptPlan();

}  // namespace plexore
