#pragma once
// The console's answers that read no picture: the help texts and the version. They need no reader,
// so the executable gives them without loading the image libraries or linking the decoders.

namespace plexore {

// The help of "/?": the banner, the command line formats and the mode switches.
void printHelp();
// The help of "--help": the above and the further command lines.
void printLongHelp();
void printVersion();

// Answers the process arguments when they ask for a help text or the version ("/?" as the classic
// command line, "--help", "--version"); returns the exit code then, -1 for every other request.
int answerWithoutPictures(int argc, const char* const* argv);

}  // namespace plexore
