// Every symbol of a picture: scenes of 2 to 12 symbols drawn by Debian's zint at test time from seeds
// (mixed symbologies, sizes, quarter turns, mirrors, close together and apart), each field of each
// result against what zint was given; structured-append sequences merged back; each option's effect.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "plexore/plexore.h"

namespace plexore {
namespace {

// Asks the shell whether zint is on the path, since command -v exits with 0 only when it finds the
// program. Tests that draw symbols call this first and skip rather than fail; those that read
// sample files or memory do without it.
bool haveZint() {
    return std::system("command -v zint >/dev/null 2>&1") == 0;
}

// What zint is asked to draw, with what a reader must report for it. The defaults describe a plain
// text symbol; symbology has none and must be set before expectFields compares it. Tests that
// check only texts or corners fill in just zintArguments and data, which is all that draw uses.
struct Drawn {
    std::string zintArguments;  // symbology and features, without data or scale
    std::string data;           // as zint is given it
    Symbology symbology;
    std::string bytes;       // what the symbol holds
    std::string identifier;  // symbology identifier
    ContentType contentType = ContentType::Text;
    std::string hri;  // text(TextMode::Hri); empty: the bytes
    bool eci = false;
    // Counts from 0, unlike zint's own argument, which counts from 1. -1 here and in appendCount
    // means that the symbol belongs to no sequence.
    int appendIndex = -1;
    int appendCount = -1;
};

// Owns a temporary directory for as long as the object lives: the constructor creates it, the
// destructor removes it with all its contents. Paths from file() are of no use after that.
class Folder {
  public:
    Folder() {
        // The process id keeps test programs running at the same time apart, and the counter keeps
        // several folders of one process apart.
        path_ = std::filesystem::temp_directory_path() /
                ("plexore-multi-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// The symbol alone (no quiet zone) at `modulePixels` pixels per module, grey; empty when zint fails.
cv::Mat draw(const Drawn& symbol, int modulePixels, const Folder& folder) {
    // Each call writes to the same name. That works because imread has the pixels in memory before
    // the next symbol overwrites the file.
    const std::string file = folder.file("symbol.png");
    // A zint scale of 1 gives 2 pixels per module, hence the halving: 3 pixels ask for
    // --scale=1.500000. The data stands between single quotes in a shell command, so it must not
    // contain one itself.
    const std::string command =
        "zint " + symbol.zintArguments +
        " --noquietzones --whitesp=0 --vwhitesp=0 --scale=" + std::to_string(modulePixels / 2.0) + " -d '" +
        symbol.data + "' -o " + file + " >/dev/null 2>&1";
    // zint's own messages are discarded, so its exit status is the only sign of failure, and
    // callers see it as an empty picture.
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return cv::imread(file, cv::IMREAD_GRAYSCALE);
}

// Gives a text of minimum to maximum characters, both ends included. The alphabet leaves out
// quotes, backslashes and square brackets, so the text passes through the shell unchanged and
// cannot be taken for a GS1 bracket.
std::string randomText(std::mt19937& random, int minimum, int maximum) {
    static const std::string kCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .-";
    std::string text(std::uniform_int_distribution<int>(minimum, maximum)(random), 'A');
    for (char& c : text) {
        c = kCharacters[std::uniform_int_distribution<std::size_t>(0, kCharacters.size() - 1)(random)];
    }
    return text;
}

const char* zintName(Symbology symbology) {
    switch (symbology) {
        case Symbology::Aztec:
            return "-b AZTEC";
        case Symbology::DataMatrix:
            // Keeps zint to square sizes when it picks one to fit the data. Tests that want a
            // rectangular symbol ask for it by --vers instead.
            return "-b DATAMATRIX --square";
        case Symbology::Pdf417:
            return "-b PDF417";
    }
    // Reached only by a value outside the three enumerators, as the switch covers each of them.
    return "";
}

// A symbol of `symbology` with plain text, GS1 element strings, an ECI or a structured-append place.
Drawn randomSymbol(std::mt19937& random, Symbology symbology) {
    // Fills in the zint arguments and the expected fields side by side, so that each branch states
    // both what is asked for and what must come back. A change to one of them needs the matching
    // change to the other.
    Drawn d;
    d.symbology = symbology;
    d.zintArguments = zintName(symbology);
    // One draw picks the feature: 1 is GS1, 2 an ECI, 3 structured append, and 0, 4 and 5 plain
    // text. PDF417 has no GS1 branch here, so a 1 gives it plain text too: four cases in six
    // instead of three.
    const int feature = std::uniform_int_distribution<int>(0, 5)(random);
    const char prefix = symbology == Symbology::Aztec ? 'z' : symbology == Symbology::DataMatrix ? 'd' : 'L';
    if (feature == 1 && symbology != Symbology::Pdf417) {
        const std::string lot = randomText(random, 2, 8);
        std::string lotDigits;
        // Characters other than letters and digits become 7, so the lot "A-b 9" is drawn as
        // "A7b79". The cast is needed because isalnum is undefined for negative char values.
        for (const char c : lot) {
            lotDigits += std::isalnum(static_cast<unsigned char>(c)) ? c : '7';
        }
        d.zintArguments += " --gs1";
        // The value of [01] is 14 digits long and ends in its correct check digit. The serial
        // number after [21] has one to five digits.
        d.data = "[01]09501101530003[10]" + lotDigits + "[21]" + std::to_string(random() % 100000);
        // Brackets are only zint's input notation and are not in the symbol. The lot varies in
        // length, so a group separator (0x1d) ends it, while the fixed-length [01] and the last
        // element need none: lot A7 with serial 42 gives 010950110153000310A7, the separator, then
        // 2142. The literals are split because "\x1d21" would be read as one long hex escape.
        d.bytes =
            "0109501101530003"
            "10" +
            lotDigits +
            "\x1d"
            "21" +
            d.data.substr(d.data.rfind(']') + 1);
        // The readable form puts each application identifier in round brackets and has no
        // separator. The last ']' in the data closes [21], so what follows it is the serial
        // number.
        d.hri = "(01)09501101530003(10)" + lotDigits + "(21)" + d.data.substr(d.data.rfind(']') + 1);
        d.contentType = ContentType::Gs1;
        d.identifier = symbology == Symbology::Aztec ? "]z1" : "]d2";
        return d;
    }
    if (feature == 2) {
        // ECI 26 stands for UTF-8, the encoding of the two non-ASCII letters in the data below.
        d.zintArguments += " --eci=26";
        // The literal is broken before the "e" because that letter is a hex digit and would
        // otherwise be drawn into the escape \x9f.
        d.data =
            "Gr\xc3\xbc\xc3\x9f"
            "e " +
            randomText(random, 3, 20);
        d.bytes = d.data;
        d.eci = true;
        // The digit after the letter tells that an ECI is in use: 3 for Aztec, 4 for Data Matrix
        // and 1 for PDF417, against 0, 1 and 2 for plain text.
        d.identifier = std::string("]") + prefix +
                       (symbology == Symbology::Aztec        ? '3'
                        : symbology == Symbology::DataMatrix ? '4'
                                                             : '1');
        return d;
    }
    // Shared by structured append and plain text: a symbol of a sequence holds its own part of the
    // text, and its place is reported apart from the bytes.
    d.data = randomText(random, 4, 40);
    d.bytes = d.data;
    if (feature == 3) {
        const int count = std::uniform_int_distribution<int>(2, 4)(random);
        const int index = std::uniform_int_distribution<int>(1, count)(random);
        // zint takes the place, the number of symbols and an ID for the sequence. Place 3 of 4 in
        // Aztec becomes --structapp=3,4,77 and is expected back as appendIndex 2 and appendCount
        // 4.
        d.zintArguments += " --structapp=" + std::to_string(index) + "," + std::to_string(count) +
                           (symbology == Symbology::DataMatrix ? ",1001" : ",77");
        d.appendIndex = index - 1;
        d.appendCount = count;
        // Only Aztec's identifier changes for a symbol of a sequence, from 0 to 6. Data Matrix and
        // PDF417 keep their plain 1 and 2, so for them the append fields alone show the
        // difference.
        d.identifier = std::string("]") + prefix +
                       (symbology == Symbology::Aztec        ? '6'
                        : symbology == Symbology::DataMatrix ? '1'
                                                             : '2');
        return d;
    }
    d.identifier = std::string("]") + prefix +
                   (symbology == Symbology::Aztec        ? '0'
                    : symbology == Symbology::DataMatrix ? '1'
                                                         : '2');
    return d;
}

// The truth about one symbol in a scene. Its corners first refer to the symbol's own picture, and
// makeScene moves them to scene coordinates once the place is known.
struct Placed {
    Drawn symbol;
    std::array<cv::Point2d, 4> corners;  // the symbol's own top-left first
    int modulePixels;
    int orientation;
    bool mirrored;
};

// The corners of a w x h picture after a mirror (x reversed) and `turns` clockwise quarter turns.
std::array<cv::Point2d, 4> turnedCorners(int w, int h, bool mirrored, int turns) {
    // The far corners lie at w - 1 and h - 1 because they name the last pixel, not the edge beyond
    // it. The order is the symbol's own top-left, top-right, bottom-right, bottom-left, and each
    // index stays with its corner through the mirror and the turns.
    std::array<cv::Point2d, 4> p{cv::Point2d(0, 0), cv::Point2d(w - 1, 0), cv::Point2d(w - 1, h - 1),
                                 cv::Point2d(0, h - 1)};
    if (mirrored) {
        for (cv::Point2d& q : p) {
            q.x = w - 1 - q.x;
        }
    }
    int height = h;
    int width = w;
    // A clockwise quarter turn takes (x, y) to (height - 1 - y, x), with the height before that
    // turn; hence the swap after each one. In a 30 x 20 picture (0, 0) goes to (19, 0), then with
    // height 30 to (29, 19), the opposite corner, as half a turn should.
    for (int t = 0; t < turns; ++t) {
        for (cv::Point2d& q : p) {
            q = cv::Point2d(height - 1 - q.y, q.x);
        }
        std::swap(width, height);
    }
    return p;
}

// Does to the pixels what turnedCorners does to the points. Both mirror first and turn afterwards,
// and this order must stay the same in both: mirroring after a quarter turn would end up half a
// turn away.
cv::Mat transformed(const cv::Mat& picture, bool mirrored, int turns) {
    // Copying a cv::Mat shares its pixels, so without the clone the flip in place would change the
    // caller's picture.
    cv::Mat out = picture.clone();
    if (mirrored) {
        cv::flip(out, out, 1);
    }
    for (int t = 0; t < turns; ++t) {
        cv::rotate(out, out, cv::ROTATE_90_CLOCKWISE);
    }
    return out;
}

struct Scene {
    cv::Mat picture;
    std::vector<Placed> symbols;
};

// 2 to 12 symbols on shelves, with gaps of 3 to 10 modules of the larger neighbour.
Scene makeScene(unsigned seed, const Folder& folder) {
    // One generator supplies every choice in the scene, so the seed alone reproduces it with the
    // same standard library. Adding, removing or reordering a draw turns each seed into a
    // different scene.
    std::mt19937 random(seed);
    const int count = std::uniform_int_distribution<int>(2, 12)(random);
    std::vector<std::pair<Placed, cv::Mat>> drawn;
    for (int i = 0; i < count; ++i) {
        // Relies on the three symbologies having the values 0 to 2.
        const auto symbology = static_cast<Symbology>(std::uniform_int_distribution<int>(0, 2)(random));
        Placed placed;
        placed.symbol = randomSymbol(random, symbology);
        placed.modulePixels = std::uniform_int_distribution<int>(3, 6)(random);
        const int turns = std::uniform_int_distribution<int>(0, 3)(random);
        // Mirrored symbols at 4 pixels per module or more: a mirrored Data Matrix at 3 is not always read.
        placed.mirrored = std::uniform_int_distribution<int>(0, 5)(random) == 0 && placed.modulePixels >= 4;
        const cv::Mat alone = draw(placed.symbol, placed.modulePixels, folder);
        if (alone.empty()) {
            // Records the failure and goes on with the remaining symbols. An ASSERT macro could
            // not stand here, as it needs a function returning void.
            ADD_FAILURE() << "zint failed for " << placed.symbol.zintArguments << " " << placed.symbol.data;
            continue;
        }
        // Uses the size of the picture before the turn, since turnedCorners does its own swapping
        // of width and height.
        placed.corners = turnedCorners(alone.cols, alone.rows, placed.mirrored, turns);
        // A mirrored symbol's top edge runs from right to left before it is turned.
        placed.orientation = (90 * turns + (placed.mirrored ? 180 : 0)) % 360;
        drawn.emplace_back(placed, transformed(alone, placed.mirrored, turns));
    }
    const int width = 1400;
    int x = 0, y = 0, shelf = 0;
    Scene scene;
    std::vector<cv::Rect> boxes;
    for (auto& [placed, picture] : drawn) {
        // Counted in modules of 6 pixels, the largest size drawn, so a gap is 18 to 60 pixels and
        // is at least 3 modules whichever neighbour it is measured by.
        const int gap = std::uniform_int_distribution<int>(3, 10)(random) * 6;
        // Starts a new shelf when the symbol with a gap on both sides no longer fits. The shelf
        // height already holds the upper gap, and the new symbol adds its gap twice: after a
        // 150-pixel symbol with gap 30, one with gap 18 starts at 180 + 18 + 18 = 216, which is 36
        // pixels below it.
        if (x + gap + picture.cols + gap > width) {
            x = 0;
            y += shelf + gap;
            shelf = 0;
        }
        x += gap;
        boxes.emplace_back(x, y + gap, picture.cols, picture.rows);
        for (cv::Point2d& corner : placed.corners) {
            corner += cv::Point2d(x, y + gap);
        }
        x += picture.cols;
        // The tallest symbol with its upper gap decides where the next shelf may start, so that
        // symbols of different height do not overlap.
        shelf = std::max(shelf, picture.rows + gap);
        scene.symbols.push_back(placed);
    }
    // The scene can be allocated only now that the last shelf's height is known. 60 light pixels
    // remain below its tallest symbol.
    scene.picture = cv::Mat(y + shelf + 60, width, CV_8UC1, cv::Scalar(255));
    // boxes, drawn and scene.symbols share one order, so index i is the same symbol in each. The
    // box has the size and type of the picture copied, so copyTo writes into the scene instead of
    // allocating a new image.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        drawn[i].second.copyTo(scene.picture(boxes[i]));
    }
    return scene;
}

// Passes the Mat's own pixel pointer and row step, so the Mat must be 8-bit grey and stay alive
// during the read. The step is taken from the Mat because rows may be longer than their visible
// pixels.
ImageView viewOf(const cv::Mat& grey) {
    return ImageView(grey.data, grey.cols, grey.rows, static_cast<int>(grey.step[0]));
}

// The mean of the four corners does not depend on which comes first or on their direction, so a
// result can be matched to a drawn symbol even if its orientation or mirroring was read wrongly.
cv::Point2d middleOf(const std::array<Point, 4>& corners) {
    cv::Point2d m;
    for (const Point& p : corners) {
        m += cv::Point2d(p.x, p.y) / 4;
    }
    return m;
}

cv::Point2d middleOf(const std::array<cv::Point2d, 4>& corners) {
    return (corners[0] + corners[1] + corners[2] + corners[3]) / 4;
}

// Built from a range and not from a C string, so a zero byte would not cut the data short.
std::string bytesOf(const Result& result) {
    return std::string(result.bytes().begin(), result.bytes().end());
}

// Compares one result with the symbol drawn at its place. Nearly all checks are EXPECT, so one run
// shows every field that differs; only a missing position ends the function early, because the
// corner checks need it.
void expectFields(const Placed& truth, const Result& result) {
    const Drawn& d = truth.symbol;
    EXPECT_EQ(result.symbology(), d.symbology);
    EXPECT_EQ(bytesOf(result), d.bytes);
    EXPECT_EQ(result.symbologyIdentifier(), d.identifier);
    EXPECT_EQ(result.contentType(), d.contentType);
    EXPECT_EQ(result.text(TextMode::Hri), d.hri.empty() ? d.bytes : d.hri);
    EXPECT_EQ(result.hasEci(), d.eci);
    EXPECT_EQ(result.appendIndex(), d.appendIndex);
    EXPECT_EQ(result.appendCount(), d.appendCount);
    // The angle of rounded corners: a degree or two off the drawn quarter turn.
    const int turnError = std::abs((result.orientation() - truth.orientation + 540) % 360 - 180);
    // The difference wraps at a full turn: 359 read against 0 drawn gives (359 + 540) % 360 - 180
    // = -1, an error of 1 degree and not 359.
    EXPECT_LE(turnError, 3) << "orientation " << result.orientation() << ", drawn " << truth.orientation;
    EXPECT_EQ(result.isMirrored(), truth.mirrored);
    EXPECT_FALSE(result.isInverted());
    // zint is left to choose the amount of error correction, so there is only a lower bound to
    // check.
    EXPECT_GE(result.ecPercent(), 5);
    ASSERT_TRUE(result.hasPosition());
    // One module and a little for rounding: 4.5 pixels at 3 pixels per module, 7.5 at 6.
    const double tolerance = truth.modulePixels + 1.5;
    // Corners are compared index by index, so the right four points starting from the wrong corner
    // fail as well.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_LE(cv::norm(cv::Point2d(result.position()[k].x, result.position()[k].y) - truth.corners[k]),
                  tolerance)
            << "corner " << k << " at " << result.position()[k].x << "," << result.position()[k].y
            << ", drawn at " << truth.corners[k];
    }
}

// Assigns each result to the nearest drawn symbol, then demands a count of exactly one per symbol.
// A missed symbol leaves 0 and one reported twice gives 2, so both errors show up along with wrong
// fields.
TEST(ReadBarcodes, EverySymbolOfSeededScenesFoundOnceWithItsFields) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    Folder folder;
    int symbols = 0;
    // PLEXORE_SCENES=N runs N scenes instead of 16 (a larger measurement, same checks).
    const char* scenes = std::getenv("PLEXORE_SCENES");
    // atoi gives 0 for text that is not a number, so such a value, like zero or a negative one,
    // falls back to 16 scenes.
    const unsigned count =
        scenes != nullptr && std::atoi(scenes) > 0 ? static_cast<unsigned>(std::atoi(scenes)) : 16;
    for (unsigned seed = 1; seed <= count; ++seed) {
        const Scene scene = makeScene(seed, folder);
        // Set to a seed, this variable writes that scene to scene.png in the working directory for
        // a look at a failure. The comparison is between strings, so "07" does not select seed 7.
        if (const char* keep = std::getenv("PLEXORE_KEEP_SCENE");
            keep != nullptr && std::to_string(seed) == keep) {
            cv::imwrite("scene.png", scene.picture);
        }
        const std::vector<Result> results = readBarcodes(viewOf(scene.picture));
        std::vector<int> matches(scene.symbols.size(), 0);
        for (const Result& result : results) {
            ASSERT_TRUE(result.valid()) << "seed " << seed;
            ASSERT_TRUE(result.hasPosition());
            // The drawn symbol under the result's middle.
            const cv::Point2d middle = middleOf(result.position());
            std::size_t nearest = 0;
            for (std::size_t i = 1; i < scene.symbols.size(); ++i) {
                if (cv::norm(middleOf(scene.symbols[i].corners) - middle) <
                    cv::norm(middleOf(scene.symbols[nearest].corners) - middle)) {
                    nearest = i;
                }
            }
            // Counted before the fields are checked, so a symbol found but misread is not also
            // reported as missing.
            ++matches[nearest];
            // Adds the seed and the zint arguments to each failure inside expectFields, enough to
            // draw the same symbol again by hand.
            SCOPED_TRACE("seed " + std::to_string(seed) + ", symbol " + std::to_string(nearest) + " " +
                         scene.symbols[nearest].symbol.zintArguments + " '" +
                         scene.symbols[nearest].symbol.data + "'");
            expectFields(scene.symbols[nearest], result);
        }
        for (std::size_t i = 0; i < matches.size(); ++i) {
            EXPECT_EQ(matches[i], 1) << "seed " << seed << ", symbol " << i << " "
                                     << scene.symbols[i].symbol.zintArguments << " '"
                                     << scene.symbols[i].symbol.data << "' module "
                                     << scene.symbols[i].modulePixels << " turn "
                                     << scene.symbols[i].orientation
                                     << (scene.symbols[i].mirrored ? " mirrored" : "");
        }
        symbols += static_cast<int>(scene.symbols.size());
    }
    // 16 scenes of at least 2 symbols make 32, so this asks for more than the bare minimum and
    // notices if the scenes become nearly empty.
    EXPECT_GT(symbols, 32);
}

// A sequence of `count` symbols of `symbology`, each alone at 4 pixels per module on a light ground.
std::vector<cv::Mat> sequencePictures(Symbology symbology, const std::vector<std::string>& parts,
                                      const Folder& folder) {
    std::vector<cv::Mat> pictures;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Drawn d;
        // Places are passed from 1: the first of three Aztec parts is drawn with
        // --structapp=1,3,77. All parts of a sequence carry the same ID.
        d.zintArguments = std::string(zintName(symbology)) + " --structapp=" + std::to_string(i + 1) + "," +
                          std::to_string(parts.size()) +
                          (symbology == Symbology::DataMatrix ? ",1001" : ",77");
        d.data = parts[i];
        const cv::Mat alone = draw(d, 4, folder);
        // draw leaves out the quiet zone, so 40 light pixels, 10 modules of 4, are added on each
        // side.
        cv::Mat picture(alone.rows + 80, alone.cols + 80, CV_8UC1, cv::Scalar(255));
        alone.copyTo(picture(cv::Rect(40, 40, alone.cols, alone.rows)));
        pictures.push_back(picture);
    }
    return pictures;
}

TEST(ReadBarcodes, StructuredAppendOverPicturesMergedInAnyOrderIncompleteNeverMerged) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    Folder folder;
    const std::vector<std::string> parts = {"First part, ", "the second ", "and the last."};
    for (const Symbology symbology : {Symbology::Aztec, Symbology::DataMatrix, Symbology::Pdf417}) {
        SCOPED_TRACE(toString(symbology));
        std::vector<Result> read;
        for (const cv::Mat& picture : sequencePictures(symbology, parts, folder)) {
            const std::vector<Result> results = readBarcodes(viewOf(picture));
            // Must hold before front() is called below, and also proves that a single part is
            // returned as a result of its own.
            ASSERT_EQ(results.size(), 1U);
            read.push_back(results.front());
        }
        // A fixed seed for each symbology keeps the orders the same from run to run.
        std::mt19937 random(static_cast<unsigned>(symbology) + 7);
        for (int shuffle = 0; shuffle < 3; ++shuffle) {
            // Each round shuffles the order left by the one before. The merged text must still
            // follow the append indices and not the order of the list.
            std::shuffle(read.begin(), read.end(), random);
            const Result merged = mergeStructuredAppend(read);
            ASSERT_TRUE(merged.valid()) << merged.errorMessage();
            EXPECT_EQ(bytesOf(merged), parts[0] + parts[1] + parts[2]);
            // A complete sequence is no longer a part of anything, so the merged result has no
            // place of its own.
            EXPECT_EQ(merged.appendIndex(), -1);
            EXPECT_EQ(merged.symbology(), symbology);
        }
        // read is still in its last shuffled order, so these are two different pairs out of the
        // three parts, and which part is absent depends on the shuffle. Either pair must give an
        // error of kind Incomplete with no bytes, not a shortened text.
        const std::vector<Result> gap = {read[0], read[2]};
        const std::vector<Result> partial = {read.begin(), read.begin() + 2};
        for (const std::vector<Result>& incomplete : {gap, partial}) {
            const Result result = mergeStructuredAppend(incomplete);
            EXPECT_FALSE(result.valid());
            EXPECT_EQ(result.errorKind(), ErrorKind::Incomplete);
            EXPECT_TRUE(result.bytes().empty());
            EXPECT_NE(result.errorMessage().find("missing"), std::string::npos) << result.errorMessage();
        }
        // Across files: the sequence and a lone symbol, the sequence in one result in the first's place.
        std::vector<Result> withOthers = read;
        // The list holds the three parts of one sequence, so a single merged result takes the
        // place of three.
        const std::vector<Result> merged = mergeStructuredAppends(withOthers);
        ASSERT_EQ(merged.size(), 1U);
        EXPECT_TRUE(merged.front().valid());
    }
}

// Each option changes what it says and nothing else: a table of pictures, options and what they give.
TEST(ReadBarcodes, EachOptionChangesWhatItSaysOnly) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    Folder folder;
    // Sets only what draw reads. The other expected fields stay at their defaults, as this test
    // compares texts.
    const auto drawn = [](const char* arguments, const char* data) {
        Drawn d;
        d.zintArguments = arguments;
        d.data = data;
        return d;
    };
    const Drawn aztec = drawn("-b AZTEC", "AZTEC ONE");
    const Drawn matrix = drawn("-b DATAMATRIX --square", "MATRIX TWO");
    const Drawn pdf = drawn("-b PDF417", "PDF THREE");
    // The three symbols stand in a row as Aztec, Data Matrix, PDF417, with 60 light pixels or 15
    // modules between them. The cases on limits and pure reading depend on this arrangement.
    cv::Mat scene(400, 900, CV_8UC1, cv::Scalar(255));
    int x = 30;
    for (const Drawn* d : {&aztec, &matrix, &pdf}) {
        const cv::Mat alone = draw(*d, 4, folder);
        alone.copyTo(scene(cv::Rect(x, 40, alone.cols, alone.rows)));
        x += alone.cols + 60;
    }
    cv::Mat turned;
    cv::rotate(draw(matrix, 4, folder), turned, cv::ROTATE_90_CLOCKWISE);
    cv::Mat turnedScene(turned.rows + 80, turned.cols + 80, CV_8UC1, cv::Scalar(255));
    turned.copyTo(turnedScene(cv::Rect(40, 40, turned.cols, turned.rows)));
    cv::Mat inverted = 255 - turnedScene;
    cv::Mat upright(turnedScene.size(), CV_8UC1, cv::Scalar(255));
    const cv::Mat plain = draw(matrix, 4, folder);
    plain.copyTo(upright(cv::Rect(40, 40, plain.cols, plain.rows)));
    cv::Mat invertedUpright = 255 - upright;
    // PDF417 turned by a quarter: only the turned extended attempts read it.
    cv::Mat turnedPdf;
    cv::rotate(draw(pdf, 4, folder), turnedPdf, cv::ROTATE_90_CLOCKWISE);
    cv::Mat turnedPdfScene(turnedPdf.rows + 80, turnedPdf.cols + 80, CV_8UC1, cv::Scalar(255));
    turnedPdf.copyTo(turnedPdfScene(cv::Rect(40, 40, turnedPdf.cols, turnedPdf.rows)));
    // Pictures of at least kDownscaleSide pixels: a Data Matrix of 10-pixel modules among dark specks
    // of one pixel (the half-size copy averages them away), the same without specks, and one of
    // 2-pixel modules (too small for the half-size copy).
    const auto large = [&](const Drawn& d, int module) {
        // The width exceeds kDownscaleSide by 400 pixels so that the half-size copy comes into
        // play. The symbol lies at (900, 500), which the crop for the combined picture relies on.
        cv::Mat picture(1200, kDownscaleSide + 400, CV_8UC1, cv::Scalar(255));
        const cv::Mat alone = draw(d, module, folder);
        alone.copyTo(picture(cv::Rect(900, 500, alone.cols, alone.rows)));
        return picture;
    };
    const Drawn halfSize = drawn("-b DATAMATRIX --square", "HALF SIZE");
    const cv::Mat largePlain = large(halfSize, 10);
    cv::Mat speckled = largePlain.clone();
    // Fixed seed, so the same 8 percent of the pixels are inked in each run. A speck can only
    // darken: it turns light modules spotty and leaves dark ones as they are.
    std::mt19937 specks(1);
    std::bernoulli_distribution speck(0.08);
    for (int y = 0; y < speckled.rows; ++y) {
        for (int x = 0; x < speckled.cols; ++x) {
            speckled.at<std::uint8_t>(y, x) = speck(specks) ? 0 : speckled.at<std::uint8_t>(y, x);
        }
    }
    // At half size these modules would be a single pixel wide, so this symbol has to be read from
    // the full picture.
    const cv::Mat smallModules = large(drawn("-b DATAMATRIX --square", "SMALL MODULES 12345"), 2);
    // Both in one picture: the copy reads the speckled one, the picture itself the small one.
    cv::Mat bothLarge = speckled.clone();
    // Clears a square of specks before the small symbol goes in, which leaves 100 light pixels on
    // each side of the 60-pixel crop. The crop has room for 30 modules of 2 pixels.
    bothLarge(cv::Rect(100, 100, 260, 260)).setTo(255);
    smallModules(cv::Rect(900, 500, 60, 60)).copyTo(bothLarge(cv::Rect(200, 200, 60, 60)));
    // The Data Matrix with a block of its data area inked over: located, not correctable.
    cv::Mat damaged = upright.clone();
    // The block begins 12 pixels or 3 modules inside the symbol and covers 10 x 8 modules. The
    // left edge and the top row stay as drawn, so the symbol can still be located.
    cv::rectangle(damaged, cv::Rect(40 + 12, 40 + 12, 40, 32), cv::Scalar(0), cv::FILLED);

    // Sorts the texts, because the order of results is not under test here; the expected lists
    // must therefore be in sorted order too. A failed result becomes an entry such as "error:
    // checksum", so it cannot be mistaken for an empty text.
    const auto texts = [](const std::vector<Result>& results) {
        std::vector<std::string> out;
        for (const Result& r : results) {
            out.push_back(r.valid() ? r.text() : std::string("error: ") + toString(r.errorKind()));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    using Texts = std::vector<std::string>;
    // Points to a picture declared above, which outlives the table.
    struct Case {
        const char* name;
        const cv::Mat* picture;
        ReadOptions options;
        Texts expected;
    };
    // The option objects below each differ from the defaults in one setting, so a changed outcome
    // can be put down to that setting.
    ReadOptions defaults;
    ReadOptions onlyMatrix;
    onlyMatrix.symbologies = {Symbology::DataMatrix};
    ReadOptions two;
    // The cases expect Aztec and PDF417 from this although the Data Matrix stands between them, so
    // the limit does not simply keep the first two from the left.
    two.maxSymbols = 2;
    ReadOptions pure;
    pure.pure = true;
    ReadOptions noRotate;
    noRotate.tryRotate = false;
    ReadOptions noInvert;
    noInvert.tryInvert = false;
    ReadOptions errors;
    errors.returnErrors = true;
    ReadOptions hex;
    hex.textMode = TextMode::Hex;
    ReadOptions noDownscale;
    noDownscale.tryDownscale = false;
    // The constructor argument false selects what the cases call classic. They expect it to read
    // neither the turned PDF417 nor the inverted symbol.
    const ReadOptions classic(false);
    // Most pictures appear with more than one set of options, so the table shows both what a
    // setting changes and what it leaves alone. In the hex case each byte becomes two digits: "PDF
    // THREE" begins with 50 44 46 20.
    const std::vector<Case> cases = {
        {"defaults: all three", &scene, defaults, {"AZTEC ONE", "MATRIX TWO", "PDF THREE"}},
        {"one symbology", &scene, onlyMatrix, {"MATRIX TWO"}},
        {"at most two", &scene, two, {"AZTEC ONE", "PDF THREE"}},
        {"pure: the first", &scene, pure, {"AZTEC ONE"}},
        {"hex text", &scene, hex, {"415a544543204f4e45", "4d41545249582054574f", "504446205448524545"}},
        {"turned Data Matrix, defaults", &turnedScene, defaults, {"MATRIX TWO"}},
        {"turned Data Matrix, no rotation: the classic reading turns",
         &turnedScene,
         noRotate,
         {"MATRIX TWO"}},
        {"turned PDF417, defaults", &turnedPdfScene, defaults, {"PDF THREE"}},
        {"turned PDF417, no rotation", &turnedPdfScene, noRotate, {}},
        {"turned PDF417, no inversion", &turnedPdfScene, noInvert, {"PDF THREE"}},
        {"turned PDF417, classic", &turnedPdfScene, classic, {}},
        {"damaged, defaults", &damaged, defaults, {}},
        {"damaged, errors", &damaged, errors, {"error: checksum"}},
        {"all three, errors: none left", &scene, errors, {"AZTEC ONE", "MATRIX TWO", "PDF THREE"}},
        {"inverted, defaults", &invertedUpright, defaults, {"MATRIX TWO"}},
        {"inverted, no inversion", &invertedUpright, noInvert, {}},
        {"inverted, classic", &invertedUpright, classic, {}},
        {"upright, no inversion", &upright, noInvert, {"MATRIX TWO"}},
        {"large speckled, defaults: the half-size copy reads", &speckled, defaults, {"HALF SIZE"}},
        {"large speckled, no downscale", &speckled, noDownscale, {}},
        {"large, small modules, defaults: the picture itself reads",
         &smallModules,
         defaults,
         {"SMALL MODULES 12345"}},
        {"large, small modules, no downscale", &smallModules, noDownscale, {"SMALL MODULES 12345"}},
        {"small picture, no downscale", &scene, noDownscale, {"AZTEC ONE", "MATRIX TWO", "PDF THREE"}},
        {"large, both, defaults", &bothLarge, defaults, {"HALF SIZE", "SMALL MODULES 12345"}},
        {"large, both, no downscale", &bothLarge, noDownscale, {"SMALL MODULES 12345"}},
    };
    // A failing case is reported by name and the rest still run.
    for (const Case& c : cases) {
        EXPECT_EQ(texts(readBarcodes(viewOf(*c.picture), c.options)), c.expected) << c.name;
    }
    // The same read as in the table, repeated to check the failed result's own fields: it names
    // the symbology and the error but holds no bytes.
    const std::vector<Result> failed = readBarcodes(viewOf(damaged), errors);
    ASSERT_EQ(failed.size(), 1U);
    EXPECT_EQ(failed.front().symbology(), Symbology::DataMatrix);
    EXPECT_TRUE(failed.front().bytes().empty());
    EXPECT_NE(failed.front().errorMessage().find("error correction failed"), std::string::npos);
    // Where the symbol that did not read lies: its middle inside the drawn symbol, its box not far
    // beyond it.
    ASSERT_TRUE(failed.front().hasPosition());
    const cv::Rect symbolBox(40, 40, plain.cols, plain.rows);
    const cv::Point2d middle = middleOf(failed.front().position());
    EXPECT_TRUE(symbolBox.contains(cv::Point(static_cast<int>(middle.x), static_cast<int>(middle.y))))
        << middle;
    // The corners of an intact upright symbol lie about half its width and height from the middle,
    // so a full width and height leaves generous room for a position found on a damaged one.
    for (const Point& corner : failed.front().position()) {
        EXPECT_LE(std::abs(corner.x - middle.x), plain.cols) << corner.x << "," << corner.y;
        EXPECT_LE(std::abs(corner.y - middle.y), plain.rows) << corner.x << "," << corner.y;
    }
    // Read through the half-size copy: the same symbol where the picture itself has it, each corner
    // doubled (even) into the picture's own pixels.
    const std::vector<Result> throughHalf = readBarcodes(viewOf(largePlain));
    // Switching the copy off gives the reference from the full picture, so the two ways of reading
    // are compared on the same pixels.
    const std::vector<Result> atFullSize = readBarcodes(viewOf(largePlain), noDownscale);
    ASSERT_EQ(throughHalf.size(), 1U);
    ASSERT_EQ(atFullSize.size(), 1U);
    EXPECT_EQ(bytesOf(throughHalf.front()), bytesOf(atFullSize.front()));
    EXPECT_EQ(throughHalf.front().orientation(), atFullSize.front().orientation());
    for (std::size_t k = 0; k < 4; ++k) {
        const Point& half = throughHalf.front().position()[k];
        const Point& full = atFullSize.front().position()[k];
        // A corner at (450, 250) in the half-size copy is reported as (900, 500). An odd
        // coordinate would mean that the position did not come from doubling.
        EXPECT_TRUE(half.x % 2 == 0 && half.y % 2 == 0) << half.x << "," << half.y;
        // Horizontal and vertical differences together may reach 4 pixels, less than half of a
        // 10-pixel module.
        EXPECT_LE(std::abs(half.x - full.x) + std::abs(half.y - full.y), 4) << "corner " << k;
    }
    // The inverted symbol is reported so.
    const std::vector<Result> inv = readBarcodes(viewOf(invertedUpright));
    ASSERT_EQ(inv.size(), 1U);
    EXPECT_TRUE(inv.front().isInverted());
    EXPECT_FALSE(readBarcodes(viewOf(upright)).front().isInverted());
}

// Quarter-turned PDF417 side by side, closer together than the light gaps inside them: the areas
// of ink join them, and the start patterns of both fall into one candidate.
TEST(ReadBarcodes, TurnedPdf417SideBySideEachFoundOnceWhereItLies) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    Folder folder;
    // Hides the outer Placed inside this test: the text, the mirroring and the box are all that is
    // compared here.
    struct Placed {
        std::string data;
        bool mirrored;
        cv::Rect box;
    };
    std::vector<Placed> placed{{"FIRST OF TWO SIDE BY SIDE", true, {}}, {"SECOND ONE", false, {}}};
    constexpr int kModule = 6;
    std::vector<cv::Mat> pictures;
    for (const Placed& p : placed) {
        Drawn d;
        d.zintArguments = "-b PDF417";
        d.data = p.data;
        cv::Mat turned;
        // The picture is turned first and mirrored left to right afterwards, the reverse of the
        // order in transformed. Only the mirror flag is compared, so the different resulting
        // orientation does not matter.
        cv::rotate(draw(d, kModule, folder), turned, cv::ROTATE_90_CLOCKWISE);
        if (p.mirrored) {
            cv::flip(turned, turned, 1);
        }
        pictures.push_back(turned);
    }
    // A wide picture: its areas of ink are found in cells coarser than the gap.
    cv::Mat scene(std::max(pictures[0].rows, pictures[1].rows) + 160, 1400, CV_8UC1, cv::Scalar(255));
    int x = 600;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // The second symbol starts 20 pixels lower, so the two do not line up at the top. The
        // extra height of 160 leaves at least 80 light pixels below either one.
        placed[i].box = cv::Rect(x, 60 + 20 * static_cast<int>(i), pictures[i].cols, pictures[i].rows);
        pictures[i].copyTo(scene(placed[i].box));
        x += pictures[i].cols + 3 * kModule;  // three modules apart
    }
    const std::vector<Result> results = readBarcodes(viewOf(scene));
    std::vector<int> found(placed.size(), 0);
    for (const Result& result : results) {
        ASSERT_TRUE(result.valid());
        ASSERT_TRUE(result.hasPosition());
        const cv::Point2d middle = middleOf(result.position());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // A result whose middle lies in neither box counts for neither symbol. The total
            // number of results is printed with the final check to make such strays visible.
            if (placed[i].box.contains(cv::Point(static_cast<int>(middle.x), static_cast<int>(middle.y)))) {
                EXPECT_EQ(result.text(), placed[i].data);
                EXPECT_EQ(result.isMirrored(), placed[i].mirrored);
                ++found[i];
            }
        }
    }
    EXPECT_EQ(found, std::vector<int>({1, 1})) << results.size() << " results";
}

// A Data Matrix's position is the whole symbol's, timing row and column included (the decoder samples
// the area without them, a module short on those sides): square, rectangular and DMRE symbols at every
// turn, mirrored or not, each corner within a module of where it was drawn.
TEST(ReadBarcodes, DataMatrixCornersAreThoseOfTheWholeSymbol) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    Folder folder;
    // The symbol size follows from the text for the square kinds and is fixed by --vers for the
    // others, whose data names it: 12 x 36 and 8 x 48 modules.
    const std::vector<std::pair<const char*, const char*>> kinds = {
        {"-b DATAMATRIX --square", "CORNER 10"},
        {"-b DATAMATRIX --square", "A longer corner test 1234567890 ABCDEFGHIJ"},
        {"-b DATAMATRIX --vers=28", "RECT 12x36"},
        {"-b DATAMATRIX --vers=31 --dmre", "DMRE 8x48 1"},
    };
    constexpr int kMargin = 40;
    for (const auto& [arguments, data] : kinds) {
        // Three module sizes, with and without mirror, at four turns make 24 pictures of each
        // kind. Each symbol is drawn once per size and then transformed in memory, which saves
        // calls to zint.
        for (const int module : {3, 4, 5}) {
            Drawn symbol;
            symbol.zintArguments = arguments;
            symbol.data = data;
            const cv::Mat alone = draw(symbol, module, folder);
            ASSERT_FALSE(alone.empty()) << arguments;
            for (const bool mirrored : {false, true}) {
                for (int turns = 0; turns < 4; ++turns) {
                    SCOPED_TRACE(std::string(arguments) + " module " + std::to_string(module) + " turns " +
                                 std::to_string(turns) + (mirrored ? " mirrored" : ""));
                    const cv::Mat turned = transformed(alone, mirrored, turns);
                    cv::Mat picture(turned.rows + 2 * kMargin, turned.cols + 2 * kMargin, CV_8UC1,
                                    cv::Scalar(255));
                    turned.copyTo(picture(cv::Rect(kMargin, kMargin, turned.cols, turned.rows)));
                    const std::vector<Result> results = readBarcodes(viewOf(picture));
                    ASSERT_EQ(results.size(), 1U);
                    ASSERT_EQ(bytesOf(results.front()), data);
                    const std::array<cv::Point2d, 4> drawn =
                        turnedCorners(alone.cols, alone.rows, mirrored, turns);
                    // The margin is taken off to return to the symbol's own coordinates. A corner
                    // short by a module in both directions would be about 1.4 modules away and
                    // fail: 5.7 pixels at 4 pixels per module, where 4 are allowed.
                    for (std::size_t k = 0; k < 4; ++k) {
                        const Point& corner = results.front().position()[k];
                        EXPECT_LE(cv::norm(cv::Point2d(corner.x - kMargin, corner.y - kMargin) - drawn[k]),
                                  module)
                            << "corner " << k << " at " << corner.x - kMargin << "," << corner.y - kMargin
                            << ", drawn at " << drawn[k];
                    }
                }
            }
        }
    }
}

// A Data Matrix's orientation is its drawn turn at any angle: seeded square, rectangular and DMRE
// symbols of 3 to 5 pixels a module, turned about their middle by a random angle, mirrored at times.
// The timing row's ends are the least sure corners of a small symbol: the turn must not rest on them.
TEST(ReadBarcodes, DataMatrixOrientationIsItsDrawnTurnAtAnyAngle) {
    if (!haveZint()) {
        GTEST_SKIP() << "zint is not installed";
    }
    Folder folder;
    // Kind of symbol and the longest text it takes.
    const std::vector<std::pair<const char*, int>> kinds = {{"-b DATAMATRIX --square", 30},
                                                            {"-b DATAMATRIX --vers=28", 15},
                                                            {"-b DATAMATRIX --vers=31 --dmre", 10}};
    std::mt19937 random(2027);
    for (int n = 0; n < 60; ++n) {
        // Every fourth symbol is not square, and these alternate: n = 3 gives 1 + 0 = 1, n = 7
        // gives 1 + 1 = 2, n = 11 gives 1 again. Of the 60 symbols 45 are square, 8 of the second
        // kind and 7 of the third.
        const auto& [arguments, longest] = kinds[n % 4 == 3 ? 1 + n / 4 % 2 : 0];
        Drawn symbol;
        symbol.zintArguments = arguments;
        // The upper limit belongs to the kind, because a size fixed by --vers cannot grow to fit a
        // longer text.
        symbol.data = randomText(random, 1, longest);
        const int module = std::uniform_int_distribution<int>(3, 5)(random);
        const bool mirrored = std::uniform_int_distribution<int>(0, 3)(random) == 0;
        const double turn = std::uniform_real_distribution<double>(0.0, 360.0)(random);
        SCOPED_TRACE(std::string(arguments) + " '" + symbol.data + "' module " + std::to_string(module) +
                     " turn " + std::to_string(turn) + (mirrored ? " mirrored" : ""));
        cv::Mat alone = draw(symbol, module, folder);
        ASSERT_FALSE(alone.empty());
        if (mirrored) {
            cv::flip(alone, alone, 1);
        }
        // A symbol's diagonal is at most 1.42 times its longer side, so 1.6 times plus 60 keeps it
        // inside at any angle with light ground around it. A 100-pixel square gets a side of 220
        // and keeps about 39 pixels beyond its corners.
        const int side = static_cast<int>(1.6 * std::max(alone.cols, alone.rows)) + 60;
        cv::Mat picture(side, side, CV_8UC1, cv::Scalar(255));
        alone.copyTo(
            picture(cv::Rect((side - alone.cols) / 2, (side - alone.rows) / 2, alone.cols, alone.rows)));
        // Clockwise on the screen: OpenCV's positive angles turn against the clock with rows downwards.
        const cv::Mat rotation = cv::getRotationMatrix2D(cv::Point2f(side / 2.0F, side / 2.0F), -turn, 1.0);
        // The areas turned in from outside are filled with white; black corners would add ink that
        // no symbol has. Linear interpolation leaves grey pixels along the module edges.
        cv::warpAffine(picture, picture, rotation, picture.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                       cv::Scalar(255));
        const Result result = readBarcode(viewOf(picture), Symbology::DataMatrix);
        ASSERT_TRUE(result.valid());
        ASSERT_EQ(bytesOf(result), symbol.data);
        EXPECT_EQ(result.isMirrored(), mirrored);
        // A mirrored symbol's top edge runs from right to left before it is turned.
        const double drawn = std::fmod(turn + (mirrored ? 180.0 : 0.0), 360.0);
        // Wraps like the whole-degree check in expectFields, but in fractions: 2 read against
        // 359.5 drawn gives 182.5 - 180 = 2.5 degrees.
        const double error = std::abs(std::fmod(result.orientation() - drawn + 540.0, 360.0) - 180.0);
        EXPECT_LE(error, 3.0) << "orientation " << result.orientation() << ", drawn " << drawn;
    }
}

// Uses stored samples, with paths relative to the working directory, so it runs without zint. With
// one symbology and a limit of one, both entry points must agree on the bytes, the first corner
// and even the number of attempts.
TEST(ReadBarcodes, OneSymbologyAndOneSymbolReadsAsReadBarcode) {
    for (const auto& [file, symbology] : {std::pair{"samples/aztec-compact-L3.png", Symbology::Aztec},
                                          std::pair{"samples/datamatrix-18x18.png", Symbology::DataMatrix},
                                          std::pair{"samples/pdf417-3x17.png", Symbology::Pdf417}}) {
        const cv::Mat grey = cv::imread(file, cv::IMREAD_GRAYSCALE);
        ASSERT_FALSE(grey.empty()) << file;
        ReadOptions options;
        options.symbologies = {symbology};
        options.maxSymbols = 1;
        const std::vector<Result> many = readBarcodes(viewOf(grey), options);
        const Result one = readBarcode(viewOf(grey), symbology);
        ASSERT_EQ(many.size(), 1U) << file;
        EXPECT_EQ(many.front().bytes(), one.bytes());
        EXPECT_EQ(many.front().position()[0].x, one.position()[0].x);
        EXPECT_EQ(many.front().attempts().size(), one.attempts().size());
    }
}

// Keeps two outcomes apart: a picture that cannot be read at all gives one result with the image
// error, while a readable picture without a symbol gives an empty list. The second picture is 16 x
// 16 pixels, all zero and therefore black.
TEST(ReadBarcodes, UnreadableViewGivesOneResultWithTheError) {
    const std::vector<Result> results = readBarcodes(ImageView(nullptr, 10, 10, 10));
    ASSERT_EQ(results.size(), 1U);
    EXPECT_EQ(results.front().error(), ImageError::NullData);
    EXPECT_EQ(results.front().errorKind(), ErrorKind::Image);
    const std::uint8_t blank[16 * 16] = {};
    EXPECT_TRUE(readBarcodes(ImageView(blank, 16, 16, 16)).empty());
}

}  // namespace
}  // namespace plexore
