/*
 * Starts a program with fork and exec and gathers its standard output, standard error and exit
 * code into one ProcessOutcome. The parent opens a pipe for each stream, forks, and drops its
 * write ends. It then reads both pipes to their end before it waits for the child. That order
 * matters: a child blocked on a full pipe would never exit, so waiting first could hang.
 */
#include "process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace plexore::testing {

namespace {

// Runs in the forked child and never returns: either execv replaces the process, or _exit ends it
// with 127 without running the parent's exit handlers or flushing its copied buffers.
[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment, int outFd, int errFd) {
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    // Without a display the program can never open a window and wait for a user.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        ::unsetenv(name);
    }
    // Applied after the removals, so a caller can set one of the removed names again. putenv keeps
    // the pointer itself, so the strings must live until execv.
    for (const std::string& entry : environment) {
        ::putenv(const_cast<char*>(entry.c_str()));
    }
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

// Reads both pipes until both are closed, so neither side can block on a full pipe.
void drainPipes(int outFd, int errFd, ProcessOutcome& outcome) {
    std::array<pollfd, 2> fds{pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
    std::array<std::string*, 2> sinks{&outcome.out, &outcome.err};
    int open = 2;
    std::array<char, 4096> buffer{};
    while (open > 0) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // revents can also report a hang-up that was not asked for; the read below then
            // returns the remaining bytes or 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
            if (n > 0) {
                sinks[i]->append(buffer.data(), static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ProcessOutcome runProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment) {
    ProcessOutcome outcome;
    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        return outcome;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        execChild(program, arguments, environment, outPipe[1], errPipe[1]);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    drainPipes(outPipe[0], errPipe[0], outcome);
    int status = 0;
    // A failed fork or a death by signal leaves exitCode at -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace plexore::testing
