// A Data Matrix degraded as a camera degrades it, pasted at a random place in a frame photo without a
// symbol: the candidate stage alone (the classic attempts meet the frame's clutter) reads it, and
// every text it reads is the symbol's. Symbols come from zint at test time; sizes, contents, places,
// frames and the strength of each degradation from a seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "pictures/picture_file.h"
#include "reader/recognition.h"
#include "reader/symbology.h"

namespace plexore::testing {
namespace {

bool zintInstalled() {
    return std::system("command -v zint > /dev/null 2>&1") == 0;
}

struct Size {
    int version;  // zint's --vers
    int rows;
    int columns;
};

// Square and rectangular sizes, small to large; the large ones (several data regions each way,
// many modules along a side) last.
const Size kSizes[] = {{3, 14, 14},  {5, 18, 18},  {8, 24, 24},  {25, 8, 18},  {27, 12, 26}, {29, 16, 36},
                       {30, 16, 48}, {10, 32, 32}, {11, 36, 36}, {13, 44, 44}, {16, 64, 64}, {20, 96, 96}};
constexpr std::size_t kFirstLarge = 7;

// The module grid ('1' dark) zint draws for `data` at `size`; empty when zint refuses it. The dump
// pads each row to whole hex digits: the first `columns` bits are the symbol's.
std::vector<std::string> zintGrid(const Size& size, const std::string& data) {
    const std::string command =
        "zint -b 71 --vers=" + std::to_string(size.version) + " --dump -d '" + data + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::vector<std::string> rows;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string bits;
        for (const char* c = line; *c != '\0'; ++c) {
            if (std::isxdigit(static_cast<unsigned char>(*c)) != 0) {
                const int v = std::stoi(std::string(1, *c), nullptr, 16);
                for (int b = 3; b >= 0; --b) {
                    bits.push_back((v >> b & 1) != 0 ? '1' : '0');
                }
            }
        }
        if (static_cast<int>(bits.size()) >= size.columns) {
            rows.push_back(bits.substr(0, static_cast<std::size_t>(size.columns)));
        }
    }
    if (pclose(pipe) != 0 || static_cast<int>(rows.size()) != size.rows) {
        return {};
    }
    return rows;
}

// A grey picture of the grid at `module` pixels per module (any real size: drawn fine, then
// averaged down, so that edges fall between pixels as in a photo) with a quiet zone of `quiet` modules.
cv::Mat drawn(const std::vector<std::string>& grid, double module, int quiet) {
    constexpr int kFine = 8;
    const int rows = static_cast<int>(grid.size()) + 2 * quiet;
    const int columns = static_cast<int>(grid[0].size()) + 2 * quiet;
    cv::Mat fine(rows * kFine, columns * kFine, CV_8UC1, cv::Scalar(225));
    for (int r = 0; r < static_cast<int>(grid.size()); ++r) {
        for (int c = 0; c < static_cast<int>(grid[0].size()); ++c) {
            if (grid[r][c] == '1') {
                fine(cv::Rect((c + quiet) * kFine, (r + quiet) * kFine, kFine, kFine)).setTo(30);
            }
        }
    }
    cv::Mat picture;
    cv::resize(
        fine, picture,
        {static_cast<int>(std::lround(columns * module)), static_cast<int>(std::lround(rows * module))}, 0, 0,
        cv::INTER_AREA);
    return picture;
}

using Random = std::mt19937;

double uniform(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// Seen at an angle: each corner pulled by up to a tenth of the picture's size.
cv::Mat inPerspective(const cv::Mat& picture, double, Random& random) {
    const float w = static_cast<float>(picture.cols);
    const float h = static_cast<float>(picture.rows);
    const std::vector<cv::Point2f> from{{0, 0}, {w, 0}, {w, h}, {0, h}};
    std::vector<cv::Point2f> to;
    for (const cv::Point2f& corner : from) {
        to.emplace_back(corner.x + static_cast<float>(uniform(random, -0.1, 0.1)) * w,
                        corner.y + static_cast<float>(uniform(random, -0.1, 0.1)) * h);
    }
    cv::Mat out;
    cv::warpPerspective(picture, out, cv::getPerspectiveTransform(from, to), picture.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar(225));
    return out;
}

// Turned by 44 to 46 degrees either way onto a canvas that holds it.
cv::Mat turnedNear45(const cv::Mat& picture, double, Random& random) {
    const double degrees = uniform(random, 44.0, 46.0) * (random() % 2 == 0 ? 1.0 : -1.0);
    const int side = static_cast<int>(std::ceil(std::hypot(picture.cols, picture.rows))) + 4;
    cv::Mat matrix = cv::getRotationMatrix2D({picture.cols / 2.0F, picture.rows / 2.0F}, degrees, 1.0);
    matrix.at<double>(0, 2) += (side - picture.cols) / 2.0;
    matrix.at<double>(1, 2) += (side - picture.rows) / 2.0;
    cv::Mat out;
    cv::warpAffine(picture, out, matrix, {side, side}, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(225));
    return out;
}

cv::Mat blurred(const cv::Mat& picture, double module, Random& random) {
    cv::Mat out;
    cv::GaussianBlur(picture, out, {0, 0}, module * uniform(random, 0.3, 0.42));
    return out;
}

cv::Mat compressed(const cv::Mat& picture, double, Random& random) {
    std::vector<std::uint8_t> encoded;
    const int quality = 35 + static_cast<int>(random() % 40);
    cv::imencode(".jpg", picture, encoded, {cv::IMWRITE_JPEG_QUALITY, quality});
    return cv::imdecode(encoded, cv::IMREAD_GRAYSCALE);
}

cv::Mat noisy(const cv::Mat& picture, double, Random& random) {
    std::normal_distribution<double> noise(0.0, uniform(random, 8.0, 20.0));
    cv::Mat out = picture.clone();
    for (int y = 0; y < out.rows; ++y) {
        for (int x = 0; x < out.cols; ++x) {
            out.at<std::uint8_t>(y, x) =
                cv::saturate_cast<std::uint8_t>(out.at<std::uint8_t>(y, x) + noise(random));
        }
    }
    return out;
}

struct Damage {
    const char* name;
    std::function<cv::Mat(const cv::Mat&, double, Random&)> apply;
    double smallestModule;
    double largestModule;
    bool largeOnly;  // symbols of many modules only
    int quiet;       // modules of quiet zone drawn around the symbol
    unsigned seed;
    int least;  // of kCases read
};

constexpr int kCases = 24;

std::vector<std::filesystem::path> framePhotos() {
    std::vector<std::filesystem::path> frames;
    const std::filesystem::path folder = "../shared/frames";
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("nosymbol-", 0) == 0) {
                frames.push_back(entry.path());
            }
        }
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

std::string randomText(Random& random, int length) {
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-.";
    std::string text;
    for (int i = 0; i < length; ++i) {
        text.push_back(kAlphabet[random() % (sizeof kAlphabet - 1)]);
    }
    return text;
}

// Floors a little below what the candidate stage reads today at these seeds (perspective 19,
// turned 24, blurred 23, JPEG 24, noise 24, small blurred modules 22 of 24); before the finder took
// the corners of a tilted outline from its box's diagonals and the timing pattern's module under
// blur, and before small blurred modules were sharpened after upscaling, it read 14, 24, 21, 24,
// 24 and 20. The turned, JPEG and noisy kinds hold what was read already.
const Damage kDamages[] = {
    {"perspective", inPerspective, 4.0, 7.0, false, 4, 101, 17},
    {"turned near 45 degrees", turnedNear45, 4.0, 7.0, true, 1, 102, 22},
    {"blurred", blurred, 4.0, 7.0, false, 4, 103, 22},
    {"jpeg", compressed, 3.0, 5.0, true, 4, 104, 22},
    {"noisy", noisy, 3.0, 5.0, true, 4, 105, 22},
    {"small modules, blurred", blurred, 2.4, 3.0, false, 4, 106, 21},
};

// Only the candidate stage: no classic attempt, no attempt of the extended list.
AttemptPlan candidatesOnly(bool turning) {
    AttemptPlan plan;
    plan.classic = {};
    plan.extendedOn = true;
    plan.extended = std::span<const Attempt>();
    plan.turnCandidates = turning;
    return plan;
}

struct Pasted {
    std::string text;
    cv::Mat picture;
};

// A zint symbol of a seeded size and content, drawn and damaged as `damage` says, at a random
// place of a frame scaled to 1920x1080; an empty picture when zint refused every content.
Pasted pastedSymbol(const Damage& damage, Random& random, const std::vector<std::filesystem::path>& frames) {
    const std::size_t first = damage.largeOnly ? kFirstLarge : 0;
    const Size& size = kSizes[first + random() % (std::size(kSizes) - first)];
    // Shortened until zint takes it.
    std::string text = randomText(random, size.rows * size.columns / 12);
    std::vector<std::string> grid = zintGrid(size, text);
    while (grid.empty() && text.size() > 1) {
        text.resize(text.size() * 2 / 3);
        grid = zintGrid(size, text);
    }
    if (grid.empty()) {
        return {};
    }
    const double module = uniform(random, damage.smallestModule, damage.largestModule);
    const cv::Mat symbol = damage.apply(drawn(grid, module, damage.quiet), module, random);
    const cv::Mat frame = loadColourImage(frames[random() % frames.size()].string().c_str());
    if (frame.empty()) {
        return {};
    }
    Pasted pasted{text, {}};
    cv::resize(frame, pasted.picture, {1920, 1080}, 0, 0, cv::INTER_LINEAR);
    const cv::Rect at(static_cast<int>(random() % (pasted.picture.cols - symbol.cols)),
                      static_cast<int>(random() % (pasted.picture.rows - symbol.rows)), symbol.cols,
                      symbol.rows);
    cv::Mat colour;
    cv::cvtColor(symbol, colour, cv::COLOR_GRAY2BGR);
    colour.copyTo(pasted.picture(at));
    return pasted;
}

std::string textOf(const Recognition& recognition) {
    const DecodedSymbol* found = recognition.result();
    return found == nullptr ? std::string() : std::string(found->bytes.begin(), found->bytes.end());
}

const SymbologyRow* dataMatrixRow() {
    return symbologyForMode(standardSymbologies(), SymbologyMode::DataMatrix);
}

TEST(DataMatrixInFrames, TheCandidateStageReadsEachKindOfDamageAndEveryTextIsTheSymbols) {
    const std::vector<std::filesystem::path> frames = framePhotos();
    if (frames.empty() || !zintInstalled()) {
        GTEST_SKIP() << "needs ../shared/frames and zint";
    }
    for (const Damage& damage : kDamages) {
        Random random(damage.seed);
        int read = 0;
        for (int k = 0; k < kCases; ++k) {
            const Pasted pasted = pastedSymbol(damage, random, frames);
            ASSERT_FALSE(pasted.picture.empty()) << damage.name << " case " << k;
            const std::string text = textOf(recognize(pasted.picture, dataMatrixRow(), candidatesOnly(true)));
            if (!text.empty()) {
                EXPECT_EQ(text, pasted.text) << damage.name << " case " << k << ": a wrong text";
                ++read;
            }
        }
        EXPECT_GE(read, damage.least) << damage.name << ": " << read << " of " << kCases << " read";
    }
}

// A symbol read upright reads at every quarter turn of the picture, and with turning off too: the
// turn that stands a candidate's L at the bottom left is left out then, as the decoder finds the
// turn itself.
TEST(DataMatrixInFrames, ASymbolReadUprightReadsAtEveryQuarterTurnWithOrWithoutTurning) {
    const std::vector<std::filesystem::path> frames = framePhotos();
    if (frames.empty() || !zintInstalled()) {
        GTEST_SKIP() << "needs ../shared/frames and zint";
    }
    const Damage blur = kDamages[2];
    Random random(7);
    int upright = 0;
    for (int k = 0; k < 8; ++k) {
        const Pasted pasted = pastedSymbol(blur, random, frames);
        ASSERT_FALSE(pasted.picture.empty()) << "case " << k;
        if (textOf(recognize(pasted.picture, dataMatrixRow(), candidatesOnly(true))) != pasted.text) {
            continue;
        }
        ++upright;
        for (int turn : {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180, cv::ROTATE_90_COUNTERCLOCKWISE}) {
            cv::Mat turned;
            cv::rotate(pasted.picture, turned, turn);
            for (bool turning : {true, false}) {
                EXPECT_EQ(textOf(recognize(turned, dataMatrixRow(), candidatesOnly(turning))), pasted.text)
                    << "case " << k << " turn " << turn << (turning ? "" : " without turning");
            }
        }
    }
    EXPECT_GE(upright, 6);
}

}  // namespace
}  // namespace plexore::testing
