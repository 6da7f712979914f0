/*
 * Makes pictures that can be recognised again after mirroring, scaling and posting: the green
 * level is a number and a blue corner block stands for a symbol. ScriptedFrameSource hands such
 * frames to the camera loop and counts its openings and releases in a shared SourceLog.
 * FakeRecognizer reads number and marks back from the pixels, publishes a text for a marked
 * picture, then records the call and wakes whoever waits for it.
 */
#include "support/window_test_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace plexore::testing {

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kMarkSize = 16;

// The mark's block scaled to the picture (previews are smaller than frames).
int markSize(const cv::Mat& picture) {
    // A picture 320 wide gives 16 * 320 / 640 = 8.
    return kMarkSize * picture.cols / kFrameWidth;
}

bool blockIsBlue(const cv::Mat& frame, int x, int y) {
    // The middle of the block is sampled, away from edges that scaling may blend. OpenCV keeps the
    // channels as blue, green, red, so pure blue is (255, 0, 0).
    const cv::Vec3b pixel = frame.at<cv::Vec3b>(y + markSize(frame) / 2, x + markSize(frame) / 2);
    return pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plexore-window-XXXXXX").string();
    // mkdtemp() writes the final name over the X's, so it needs the string's own writable buffer.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory");
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code form reports a failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& relativePath, const std::string& bytes) const {
    const std::filesystem::path file = std::filesystem::path(path_) / relativePath;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes can be read back as
    // soon as write() returns.
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string ScratchDirectory::read(const std::string& relativePath) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream file(std::filesystem::path(path_) / relativePath, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void ScratchDirectory::writeDataFiles(const std::string& config, const std::string& texts) const {
    write("data/config.dat", config);
    write("data/text.dat", texts);
}

std::string shippedTexts() {
    std::ifstream file("data/text.dat", std::ios::binary);  // tests run from the project root
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

cv::Mat makeFrame(int tag, bool marked) {
    // The tag has to fit a byte, 0 to 255, to come back unchanged from frameTag().
    cv::Mat frame(kFrameHeight, kFrameWidth, CV_8UC3, cv::Scalar(0, tag, 0));
    if (marked) {
        frame(cv::Rect(0, 0, kMarkSize, kMarkSize)).setTo(cv::Scalar(255, 0, 0));
    }
    return frame;
}

bool hasMarkTopLeft(const cv::Mat& frame) {
    return blockIsBlue(frame, 0, 0);
}

bool hasMarkBottomRight(const cv::Mat& frame) {
    // In a 640 x 480 frame the block starts at (624, 464) and the sampled pixel is (632, 472). A
    // mirrored or rotated mark is found here only if it moved to this corner.
    return blockIsBlue(frame, frame.cols - markSize(frame), frame.rows - markSize(frame));
}

int frameTag(const cv::Mat& frame) {
    return frame.at<cv::Vec3b>(frame.rows / 2, frame.cols / 2)[1];
}

cv::Mat toPicture(const Bitmap24& bitmap) {
    cv::Mat picture(bitmap.height, bitmap.width, CV_8UC3);
    for (int row = 0; row < bitmap.height; ++row) {
        // The bitmap stores its bottom row first: for a height of 240, picture row 0 comes from
        // stored row 239. Rows are rowBytes() apart, but only the 3 * width pixel bytes are
        // copied.
        const std::uint8_t* source =
            bitmap.bytes.data() + static_cast<std::size_t>(bitmap.height - 1 - row) * bitmap.rowBytes();
        std::copy(source, source + 3 * bitmap.width, picture.ptr<std::uint8_t>(row));
    }
    return picture;
}

bool showsRedText(const Bitmap24& bitmap) {
    const cv::Mat picture = toPicture(bitmap);
    int redPixels = 0;
    for (int y = 0; y < picture.rows; ++y) {
        for (int x = 0; x < picture.cols; ++x) {
            const cv::Vec3b pixel = picture.at<cv::Vec3b>(y, x);
            // The limits leave room for blended letter edges, while the green filling and the blue
            // mark both fail them.
            redPixels += pixel[2] > 150 && pixel[1] < 100 && pixel[0] < 100 ? 1 : 0;
        }
    }
    return redPixels > 20;
}

ScriptedFrameSource::ScriptedFrameSource(std::vector<cv::Mat> frames, bool repeat,
                                         std::shared_ptr<SourceLog> log)
    : frames_(std::move(frames)), repeat_(repeat), log_(std::move(log)) {
    ++log_->opened;
}

ScriptedFrameSource::~ScriptedFrameSource() {
    // The flag is set before the release is counted, so a test that sees the count also sees the
    // flag.
    if (std::this_thread::get_id() == log_->testThread) {
        log_->releasedOnCallingThread = true;
    }
    ++log_->released;
}

bool ScriptedFrameSource::nextFrame(cv::Mat& frame) {
    // An empty list ends at once even when repeating, which also keeps the modulo below from
    // dividing by zero.
    if (frames_.empty() || (!repeat_ && next_ >= frames_.size())) {
        return false;
    }
    frame = frames_[next_ % frames_.size()].clone();
    ++next_;
    return true;
}

FrameSourceFactory scriptedSources(std::function<std::vector<cv::Mat>(int opening)> makeFrames, bool repeat,
                                   std::shared_ptr<SourceLog> log) {
    return [makeFrames = std::move(makeFrames), repeat, log]() -> std::unique_ptr<FrameSource> {
        // The constructor raises the opened count only after makeFrames() has run, so the first
        // opening is number 1.
        return std::make_unique<ScriptedFrameSource>(makeFrames(log->opened + 1), repeat, log);
    };
}

void FakeRecognizer::operator()(const cv::Mat& picture, AppState& state) {
    // The hook runs without the mutex held, so it may call calls() or tags().
    if (onCall) {
        onCall();
    }
    // successFrames is taken before a marked picture raises it, so the record shows what the
    // caller passed in.
    const Call call{frameTag(picture), hasMarkTopLeft(picture), hasMarkBottomRight(picture),
                    state.successFrames};
    if (call.markTopLeft) {
        const std::string text = "DECODED " + std::to_string(call.tag);
        if (state.publishText) {
            state.publishText(text.c_str());
        }
        state.successFrames = 50;
    }
    {
        // The call is recorded last: once waitForCalls() returns true, the text of that call is
        // published and its count is set.
        const std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }
    called_.notify_all();
}

std::vector<FakeRecognizer::Call> FakeRecognizer::calls() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<int> FakeRecognizer::tags() const {
    std::vector<int> tags;
    for (const Call& call : calls()) {
        tags.push_back(call.tag);
    }
    return tags;
}

bool FakeRecognizer::waitForCalls(std::size_t count) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // The condition is tested before waiting, so calls already made return at once. After 30
    // seconds the result is false.
    return called_.wait_for(lock, std::chrono::seconds(30), [&] { return calls_.size() >= count; });
}

}  // namespace plexore::testing
