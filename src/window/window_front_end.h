#pragma once
// The window front end, started when the command line is no console request.

namespace plexore {

// The one entry of the window front end: opens the window system, then runs the window (its own
// state, data files from ./data, camera 0, the recognition driver) until it closes. Returns the process exit
// code: 1 after a normal end, 0 when the window could not start (no display: the reason goes to standard
// error with a pointer to the console help).
int runWindowFrontEnd(int argc, char** argv);

}  // namespace plexore
