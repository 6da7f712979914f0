#include "console/ordered_readers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "reader/opencv_adapter.h"

namespace plexore {

namespace {

FileOutput guardedRead(const ReadFile& read, std::size_t index, ReadWorkspace& workspace) {
    try {
        return read(index, workspace);
    } catch (...) {
        FileOutput failed;
        failed.failure = std::current_exception();
        return failed;
    }
}

bool takeOrRethrow(std::size_t index, FileOutput& output, const TakeOutput& take) {
    if (output.failure) {
        std::rethrow_exception(output.failure);
    }
    return take(index, output);
}

// The cores this process may run on (its affinity), or what the library names; at least 1.
unsigned usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&cores));
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

// Reads are independent (no state shared between them), so the outputs are those of one file after
// the other whatever thread reads which file.
class Pool {
  public:
    Pool(std::size_t count, const ReadFile& read) : read_(read), outputs_(count), done_(count, false) {}

    bool run(unsigned readers, const TakeOutput& take) {
        std::vector<std::jthread> threads;
        threads.reserve(readers);
        for (unsigned k = 0; k < readers; ++k) {
            threads.emplace_back([this] { work(); });
        }
        try {
            for (std::size_t i = 0; i < outputs_.size(); ++i) {
                FileOutput output = next(i);
                if (!takeOrRethrow(i, output, take)) {
                    stop_ = true;
                    return false;
                }
            }
        } catch (...) {
            stop_ = true;
            throw;
        }
        return true;
    }

  private:
    void work() {
        ReadWorkspace workspace;  // this thread's working storage, from file to file
        for (;;) {
            const std::size_t i = taken_.fetch_add(1);
            if (i >= outputs_.size() || stop_) {
                return;
            }
            FileOutput output = guardedRead(read_, i, workspace);
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                outputs_[i] = std::move(output);
                done_[i] = true;
            }
            ready_.notify_all();
        }
    }

    FileOutput next(std::size_t i) {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return done_[i]; });
        return std::move(outputs_[i]);
    }

    const ReadFile& read_;
    std::vector<FileOutput> outputs_;
    std::vector<bool> done_;
    std::atomic<std::size_t> taken_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
};

}  // namespace

bool readInOrder(std::size_t count, unsigned readers, const ReadFile& read, const TakeOutput& take) {
    if (readers <= 1) {
        ReadWorkspace workspace;
        for (std::size_t i = 0; i < count; ++i) {
            FileOutput output = guardedRead(read, i, workspace);
            if (!takeOrRethrow(i, output, take)) {
                return false;
            }
        }
        return true;
    }
    // Reads side by side: OpenCV's one-thread regions mark the whole process and could end under
    // another reader (opencv_adapter.h), so the pool is switched off for this process.
    keepImageLibraryOnCallingThreads();
    return Pool(count, read).run(readers, take);
}

unsigned readerCount(std::size_t files) {
    unsigned count = usableCores();
    if (const char* jobs = std::getenv("PLEXORE_JOBS"); jobs != nullptr && *jobs != '\0') {
        char* end = nullptr;
        const unsigned long asked = std::strtoul(jobs, &end, 10);
        if (*end == '\0' && asked >= 1 && asked <= 1024) {
            count = static_cast<unsigned>(asked);
        }
    }
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(count, files)));
}

}  // namespace plexore
