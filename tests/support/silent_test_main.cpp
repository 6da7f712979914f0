// The test main of the decoders' and the engine's tests: any test whose code writes to standard
// output or standard error fails. Decoders and the engine report through their values only; a stray
// diagnostic would end up in the console's output, which callers parse.
//
// Both descriptors are pointed at a scratch file while a test runs. The default result printer is
// wrapped so that its own lines (a failed assertion's message, the test's name) still reach the
// terminal: the real descriptors are put back around each of its calls.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

class OutputCapture {
  public:
    bool start() {
        std::fflush(stdout);
        std::fflush(stderr);
        scratch_ = std::tmpfile();
        if (scratch_ == nullptr) {
            return false;
        }
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        redirect();
        return true;
    }

    // The bytes written to either descriptor since start(); the descriptors are restored.
    std::string stop() {
        if (scratch_ == nullptr) {
            return {};
        }
        pause();
        close(savedOut_);
        close(savedErr_);
        std::string written;
        std::rewind(scratch_);
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, scratch_)) > 0) {
            written.append(buffer, got);
        }
        std::fclose(scratch_);
        scratch_ = nullptr;
        return written;
    }

    bool active() const { return scratch_ != nullptr; }

    // The real descriptors back for a while (the result printer's lines), then the scratch file again.
    void pause() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
    }
    void redirect() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(fileno(scratch_), STDOUT_FILENO);
        dup2(fileno(scratch_), STDERR_FILENO);
    }

  private:
    std::FILE* scratch_ = nullptr;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

class SilentOutputListener : public testing::EmptyTestEventListener {
  public:
    explicit SilentOutputListener(testing::TestEventListener* printer) : printer_(printer) {}

    void OnTestProgramStart(const testing::UnitTest& unit) override { printer_->OnTestProgramStart(unit); }
    void OnTestIterationStart(const testing::UnitTest& unit, int iteration) override {
        printer_->OnTestIterationStart(unit, iteration);
    }
    void OnEnvironmentsSetUpStart(const testing::UnitTest& unit) override {
        printer_->OnEnvironmentsSetUpStart(unit);
    }
    void OnEnvironmentsSetUpEnd(const testing::UnitTest& unit) override {
        printer_->OnEnvironmentsSetUpEnd(unit);
    }
    void OnTestSuiteStart(const testing::TestSuite& suite) override { printer_->OnTestSuiteStart(suite); }

    void OnTestStart(const testing::TestInfo& test) override {
        printer_->OnTestStart(test);
        if (!capture_.start()) {
            ADD_FAILURE() << "standard output and error could not be captured";
        }
    }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!capture_.active()) {
            printer_->OnTestPartResult(result);
            return;
        }
        capture_.pause();
        printer_->OnTestPartResult(result);
        capture_.redirect();
    }

    void OnTestEnd(const testing::TestInfo& test) override {
        const std::string written = capture_.stop();
        if (!written.empty()) {
            ADD_FAILURE() << "the test wrote " << written.size() << " bytes to standard output or error:\n"
                          << written.substr(0, 2000);
        }
        printer_->OnTestEnd(test);
    }

    void OnTestDisabled(const testing::TestInfo& test) override { printer_->OnTestDisabled(test); }
    void OnTestSuiteEnd(const testing::TestSuite& suite) override { printer_->OnTestSuiteEnd(suite); }
    void OnEnvironmentsTearDownStart(const testing::UnitTest& unit) override {
        printer_->OnEnvironmentsTearDownStart(unit);
    }
    void OnEnvironmentsTearDownEnd(const testing::UnitTest& unit) override {
        printer_->OnEnvironmentsTearDownEnd(unit);
    }
    void OnTestIterationEnd(const testing::UnitTest& unit, int iteration) override {
        printer_->OnTestIterationEnd(unit, iteration);
    }
    void OnTestProgramEnd(const testing::UnitTest& unit) override { printer_->OnTestProgramEnd(unit); }

  private:
    std::unique_ptr<testing::TestEventListener> printer_;
    OutputCapture capture_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    // Without a printer (another output format asked for) the listener checks silence alone.
    testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    if (printer == nullptr) {
        printer = new testing::EmptyTestEventListener;
    }
    listeners.Append(new SilentOutputListener(printer));
    return RUN_ALL_TESTS();
}
