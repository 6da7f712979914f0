#pragma once
// The batch's readers: files read on a pool of threads, their output handed on in the order of the
// files, as one reader reading them one after the other would hand it on.

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "plexore/plexore.h"
#include "reader/read_workspace.h"

namespace plexore {

// What reading one file gives: its output lines in order, the structured-append parts it keeps for
// merging after the last file, whether it was no picture, and an exception of the reading (out of
// memory), kept for the file's turn.
struct FileOutput {
    std::vector<std::string> lines;
    std::vector<Result> parts;
    bool unreadable = false;
    std::exception_ptr failure;
};

// Reads file `index` with the calling thread's workspace.
using ReadFile = std::function<FileOutput(std::size_t index, ReadWorkspace& workspace)>;
// Takes file `index`'s output, in file order; false stops the batch (no later output is taken).
using TakeOutput = std::function<bool(std::size_t index, FileOutput& output)>;

// Reads files 0..count-1 on `readers` threads (at most 1: on the calling thread, one after the
// other), each thread taking the next file not yet taken, and hands each output to `take` as soon as
// it and every one before it are done. False once `take` said stop. A reading's exception is
// rethrown in its file's turn, after the outputs before it; the threads end after their current file.
bool readInOrder(std::size_t count, unsigned readers, const ReadFile& read, const TakeOutput& take);

// The cores this process may run on, or PLEXORE_JOBS=N (1: one file after the other); at most
// `files`, at least 1.
unsigned readerCount(std::size_t files);

}  // namespace plexore
