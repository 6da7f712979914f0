#pragma once
// Runs a program as a child process (no shell in between) and collects what it wrote.

#include <string>
#include <vector>

namespace plexore::testing {

struct ProcessOutcome {
    int exitCode = -1;  // -1 when the program did not end normally
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` (argv[1..]), empty standard input and no display in its environment;
// `environment` ("NAME=value") is set on top of that.
ProcessOutcome runProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment = {});

}  // namespace plexore::testing
