// Developer tool, not part of the product: runs the Aztec decoder on image files at the classic
// attempts' thresholds and prints, per attempt, the status it ended with and the text it read (as hex).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "aztec/aztec_decoder.h"
#include "aztec/decode_aztec.h"
#include "aztec/finder.h"
#include "aztec/orientation.h"
#include "reader/recognition.h"

namespace {

// Decodes Aztec pictures step by step and prints how each step ended. Each probing path goes from
// a grey picture to a black-and-white one with bottom-up rows, then to an AztecDecoder, which
// first has to find the bullseye before the later stages have anything to work from. By default
// every file is tried at each classic threshold; the summary goes through recognize() instead and
// prints one line per file. Drawing repeats the stages one at a time on a single picture and
// returns the sampled bits with their layer ends, which the comparison of two pictures then uses.
plexore::ScanImage binarise(const cv::Mat& grey, int threshold) {
    plexore::ScanImage picture;
    picture.width = grey.cols;
    picture.height = grey.rows;
    // Rows are rounded up to a multiple of four bytes: 101 columns give a stride of 104, 100
    // columns stay at 100. The loop below does not write the padding bytes.
    picture.stride = (grey.cols + 3) / 4 * 4;
    picture.format = 1;
    picture.ownsData = 1;
    // The cast comes before the multiplication, so the size is computed as std::size_t and not as
    // int.
    picture.data = plexore::allocatePixels(static_cast<std::size_t>(picture.stride) * picture.height);
    for (int y = 0; y < grey.rows; ++y) {
        // Rows bottom-up, as the decoders receive them.
        const unsigned char* row = grey.ptr<unsigned char>(grey.rows - 1 - y);
        // With 10 rows, y = 0 copies source row 9, so y grows upwards in the result.
        for (int x = 0; x < grey.cols; ++x) {
            // The comparison is strict: at threshold 128 a grey value of 128 becomes 0 and 129
            // becomes 255.
            picture.data[y * picture.stride + x] = row[x] > threshold ? 255 : 0;
        }
    }
    return picture;
}

// Summary mode: one line per file, the text the recognition keeps (that of the last successful
// attempt) and each attempt's status, every attempt decoded. With `extended`, the decoder reaches
// beyond the classic decoding (larger symbols, runes) in the same three attempts.
void summarise(const char* file, const cv::Mat& colour, bool extended) {
    std::string text;
    std::string statuses;
    // A copy, because the decoder options are changed below and the shared list of classic
    // attempts must stay as it is. It has to live until recognize() returns, since the plan refers
    // to it.
    std::vector<plexore::Attempt> attempts(plexore::classicAttempts().begin(),
                                           plexore::classicAttempts().end());
    for (plexore::Attempt& attempt : attempts) {
        attempt.decoder.extendedReach = extended;
    }
    plexore::AttemptPlan plan;
    plan.classic = attempts;
    // Two thresholds can give the same black-and-white picture; with reuse on, the later status
    // would be a repeated one and not the outcome of its own decoding.
    plan.reuseSamePicture = false;
    const plexore::Recognition recognition = plexore::recognize(
        colour, plexore::symbologyForMode(plexore::standardSymbologies(), plexore::SymbologyMode::Aztec),
        plan);
    // Each status is followed by a comma, the last one too, so statuses 4, 4 and 0 print as
    // "4,4,0,".
    for (const plexore::AttemptRecord& attempt : recognition.attempts) {
        statuses += std::to_string(attempt.symbol.status) + ",";
    }
    // Without a successful attempt the pointer is null and the text stays empty; the line still
    // has its three tab-separated columns.
    if (const plexore::DecodedSymbol* symbol = recognition.result()) {
        // Room for two hex digits and the terminating zero; a byte needs no more, as 255 prints as
        // ff.
        char hex[3];
        for (const std::uint8_t byte : symbol->bytes) {
            std::snprintf(hex, sizeof hex, "%02x", byte);
            text += hex;
        }
    }
    std::printf("%s\t%s\t%s\n", file, text.c_str(), statuses.c_str());
}

// Makes one picture at the threshold, looks for the bullseye once and then tries each symbol form
// on that same decoder. When the bullseye is not found, its status is all the line shows.
void probe(const cv::Mat& grey, int threshold) {
    auto decoder = std::make_unique<plexore::aztec::AztecDecoder>(binarise(grey, threshold));
    // The rectangle is inclusive, so it ends at the last pixel: a 640 x 480 picture is searched as
    // 0, 0, 639, 479.
    const plexore::aztec::AztecStatus status = decoder->findBullseye({0, 0, grey.cols - 1, grey.rows - 1});
    std::printf("  t=%d bullseye=%s", threshold, plexore::aztec::toString(status));
    std::string text;
    if (status == plexore::aztec::AztecStatus::Ok) {
        for (const bool compact : plexore::aztec::kCompactAttempts) {
            // A fresh detection for each form, so the figures printed below cannot come from the
            // form tried before.
            plexore::aztec::AztecDetection detection;
            auto attempt = decoder->detect(compact, detection);
            // Decoding needs a complete detection. If detection fails, its status is kept, so the
            // printed status belongs to the stage that stopped the attempt.
            if (attempt == plexore::aztec::AztecStatus::Ok) {
                attempt = plexore::aztec::decodeDetection(detection, text);
            }
            std::printf(" %s=%s (L%d, %d data, %zu bits)", compact ? "compact" : "full",
                        plexore::aztec::toString(attempt), detection.layers, detection.dataCodewords,
                        detection.bits.size());
        }
    }
    std::printf("\n");
    if (!text.empty()) {
        std::printf("  text=");
        for (const char c : text) {
            // Where char is signed, a byte such as e9 would be widened to a negative int and print
            // as ffffffe9; the cast keeps it at two digits.
            std::printf("%02x", static_cast<unsigned char>(c));
        }
        std::printf("\n");
    }
}

// Whole coordinates mean pixel centres, so the half moves the point to the middle of its enlarged
// block. With height 10 and scale 3, point (0, 0) lands at (1.5, 28.5), the middle of the lowest
// left block.
cv::Point2d toView(plexore::PointD p, int height, int scale) {
    // Back to top-down rows for viewing.
    return {(p.x + 0.5) * scale, (height - 0.5 - p.y) * scale};
}

// cv::line works on whole-pixel end points, so the converted points are rounded; at scale 3 this
// shifts a line end by at most a sixth of a picture pixel in each direction.
void drawLineSegment(cv::Mat& view, plexore::PointD a, plexore::PointD b, int height, int scale,
                     cv::Scalar colour) {
    cv::line(view, toView(a, height, scale), toView(b, height, scale), colour, 1, cv::LINE_AA);
}

// Draw mode: one full-range (or compact) attempt at threshold 128, drawing the finder ring, the mode
// ring strips, every layer square, and printing per layer how many of its bits the correction changed.
struct Sampled {
    // One element per bit, in the order of sampling, innermost layer first. Empty when a stage
    // before the sampling failed.
    std::vector<std::uint8_t> bits;
    // The number of bits held after each layer, which is also the index just past its last bit.
    // Ends of 128 and 288 mean that layer 1 has bits 128 to 287.
    std::vector<int> layerEnd;
};

// Runs the decoder's stages by hand, each one only if the one before succeeded, and draws what
// each stage found. Without a bullseye no picture is written; a failure in a later stage still
// writes the picture with everything drawn up to then.
Sampled draw(const cv::Mat& grey, bool compact, const char* outFile) {
    Sampled sampled;
    const int scale = 3;
    auto decoder = std::make_unique<plexore::aztec::AztecDecoder>(binarise(grey, 128));
    const int x1 = grey.cols - 1;
    const int y1 = grey.rows - 1;
    if (decoder->findBullseye({0, 0, x1, y1}) == plexore::aztec::AztecStatus::NoBullseye) {
        std::printf("no bullseye\n");
        return sampled;
    }
    cv::Mat view(grey.rows * scale, grey.cols * scale, CV_8UC3);
    for (int y = 0; y < grey.rows; ++y) {
        for (int x = 0; x < grey.cols; ++x) {
            // The decoder's picture has its rows bottom-up while the view is top-down, so view row
            // y reads row grey.rows - 1 - y.
            const unsigned char v =
                decoder->picture().data[(grey.rows - 1 - y) * decoder->picture().stride + x];
            // binarise() writes only 0 and 255, so a 128 was put there by the decoder during its
            // search. Those pixels are shown in pale red, as the colours are in blue, green, red
            // order.
            const cv::Vec3b c = v == 0     ? cv::Vec3b(60, 60, 60)
                                : v == 128 ? cv::Vec3b(200, 200, 255)
                                           : cv::Vec3b(255, 255, 255);
            view(cv::Rect(x * scale, y * scale, scale, scale)).setTo(cv::Scalar(c[0], c[1], c[2]));
        }
    }
    const int h = grey.rows;
    plexore::aztec::FinderRing ring;
    const plexore::aztec::Bullseye& bullseye = decoder->bullseye();
    auto status =
        plexore::aztec::locateFinderRing(decoder->picture(), decoder->edgeRegions(), decoder->searchRect(),
                                         bullseye.centre, bullseye.region, bullseye.depth, compact, ring);
    std::printf("finder: %s\n", plexore::aztec::toString(status));
    if (status == plexore::aztec::AztecStatus::Ok) {
        // Corners 0 and 1 lie opposite each other, as do 2 and 3. Walking 0, 2, 1, 3 follows the
        // outline, while plain index order would draw the diagonals.
        const int order[4] = {0, 2, 1, 3};
        for (int i = 0; i < 4; ++i) {
            drawLineSegment(view, ring.corners[order[i]], ring.corners[order[(i + 1) % 4]], h, scale,
                            {255, 0, 0});
        }
        plexore::aztec::ModeRingSquare square;
        plexore::aztec::buildModeRingSquare(ring, compact, square);
        // Filled by readOrientation() and needed again by readModeRing(), so the orientation has
        // to be read first.
        int darkCount[4];
        status = plexore::aztec::readOrientation(decoder->picture(), ring, square, darkCount);
        std::printf("orientation: %s counts %d %d %d %d\n", plexore::aztec::toString(status), darkCount[0],
                    darkCount[1], darkCount[2], darkCount[3]);
        plexore::aztec::ModeRing modeRing;
        if (status == plexore::aztec::AztecStatus::Ok) {
            status =
                plexore::aztec::readModeRing(decoder->picture(), ring, square, darkCount, compact, modeRing);
            std::printf("mode ring: %s\n", plexore::aztec::toString(status));
        }
        plexore::aztec::ModeMessage message;
        if (status == plexore::aztec::AztecStatus::Ok) {
            status = plexore::aztec::decodeModeMessage(modeRing.bits, compact, message);
            std::printf("mode message: %s layers %d data %d\n", plexore::aztec::toString(status),
                        message.layers, message.dataCodewords);
        }
        plexore::aztec::LayerFrame frame;
        if (status == plexore::aztec::AztecStatus::Ok &&
            plexore::aztec::setUpLayerFrame(modeRing, square, compact, frame)) {
            // For each side only the lines from point 0 to 2 and from 3 to 1 of its strip are
            // drawn; the short ends between them are left out.
            for (int j = 0; j < 4; ++j) {
                const auto& st = modeRing.sides[j].strip;
                drawLineSegment(view, st[0], st[2], h, scale, {0, 160, 0});
                drawLineSegment(view, st[3], st[1], h, scale, {0, 160, 0});
            }
            plexore::RunTable runs;
            plexore::aztec::StripGrids grids;
            std::vector<std::uint8_t> bits(plexore::aztec::kAztecBitCapacity);
            // The buffer points into the vector above, which therefore must not be resized while
            // layers are sampled. Its count starts at 0 and grows with each layer.
            plexore::aztec::BitBuffer buffer{bits.data(), plexore::aztec::kAztecBitCapacity, 0};
            std::vector<int> layerEnd;
            // At most 11 layers are drawn and sampled: a message of 8 layers gives 8, one of 15
            // gives 11.
            const int layers = std::min(message.layers, 11);
            for (int i = 0; i < layers; ++i) {
                // The frame carries the state from one layer to the next, so the order is fixed:
                // advance to the layer, sample it, then finish it. A layer that cannot be set up
                // ends the loop, and the layers sampled before it are kept.
                if (!plexore::aztec::advanceLayer(decoder->picture(), runs, frame, i, message.layers,
                                                  compact)) {
                    std::printf("layer %d: degenerate\n", i);
                    break;
                }
                for (int k = 0; k < 4; ++k) {
                    drawLineSegment(view, frame.outerCorner[k], frame.outerCorner[(k + 1) % 4], h, scale,
                                    {0, 0, 255});
                    // Only full-range symbols have this line drawn, at the fifth layer. Each line
                    // is cut where it meets the two neighbouring outer sides: for k = 0 these are
                    // sides 3 and 1.
                    if (i == 4 && !compact) {
                        const plexore::Line2D& g = frame.gridInner[k];
                        plexore::PointD a, b;
                        plexore::intersectLines(g, frame.outerSide[(k + 3) % 4], a.x, a.y);
                        plexore::intersectLines(g, frame.outerSide[(k + 1) % 4], b.x, b.y);
                        drawLineSegment(view, a, b, h, scale, {255, 0, 255});
                    }
                }
                plexore::aztec::sampleLayer(decoder->picture(), frame, i, compact, grids, buffer);
                layerEnd.push_back(buffer.count);
                plexore::aztec::finishLayer(frame);
            }
            const int width = plexore::aztec::aztecCodewordWidth(message.layers);
            std::vector<std::int32_t> codewords(plexore::aztec::kAztecCodewordCapacity);
            const int count = plexore::aztec::assembleCodewords(
                bits.data(), buffer.count, width, codewords.data(), plexore::aztec::kAztecCodewordCapacity);
            // The correction works in place, so the codewords as read are kept apart to show
            // afterwards which bits it changed.
            std::vector<std::int32_t> corrected = codewords;
            const int fixed =
                plexore::aztec::correctCodewordBlock(corrected.data(), count, message.dataCodewords, width);
            std::printf("codewords %d, corrected %d\n", count, fixed);
            if (fixed > 0) {
                // Map wrong codewords back to bit positions and layers.
                std::vector<int> wrongPerLayer(layerEnd.size(), 0);
                for (int c = 0; c < count; ++c) {
                    for (int b = 0; b < width; ++b) {
                        // The exclusive or leaves a 1 at each changed bit. Bit b counts from the
                        // most significant end: with a width of 6, b = 0 is reached by a shift of
                        // 5.
                        if (((codewords[c] ^ corrected[c]) >> (width - 1 - b)) & 1) {
                            // Codewords run against the sampling order, from the last bit back to
                            // the first. With 10 codewords of 6 bits, the top bit of codeword 0 is
                            // position 59 and the lowest bit of codeword 9 is position 0.
                            const int position = count * width - 1 - width * c - b;
                            int layer = 0;
                            // Layer ends are exclusive, so a position equal to layerEnd[0] already
                            // belongs to layer 1.
                            while (position >= layerEnd[layer])
                                ++layer;
                            ++wrongPerLayer[layer];
                        }
                    }
                }
                for (std::size_t l = 0; l < wrongPerLayer.size(); ++l) {
                    std::printf("  layer %zu: %d wrong bits of %d\n", l, wrongPerLayer[l],
                                layerEnd[l] - (l ? layerEnd[l - 1] : 0));
                }
            }
            // Only the bits actually sampled are handed back, not the whole capacity of the
            // buffer.
            sampled.bits.assign(bits.begin(), bits.begin() + buffer.count);
            sampled.layerEnd = layerEnd;
        }
    }
    cv::imwrite(outFile, view);
    return sampled;
}

}  // namespace

// The drawing and comparing modes need exactly four arguments after the program name; any other
// command line is read as optional switches followed by picture files.
int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--draw") == 0) {
        const cv::Mat colour = cv::imread(argv[2], cv::IMREAD_COLOR);
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        // Only the word "compact" selects the compact form; any other word in this place means
        // full range.
        draw(grey, std::strcmp(argv[3], "compact") == 0, argv[4]);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--compare") == 0) {
        // Per layer, how many sampled bits differ between a reference picture and a degraded copy.
        Sampled both[2];
        for (int f = 0; f < 2; ++f) {
            const cv::Mat colour = cv::imread(argv[2 + f], cv::IMREAD_COLOR);
            cv::Mat grey;
            cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
            both[f] = draw(grey, std::strcmp(argv[4], "compact") == 0,
                           f ? "/tmp/compare_b.png" : "/tmp/compare_a.png");
        }
        // Pictures may have been sampled to different depths, so only layers present in both are
        // compared.
        for (std::size_t l = 0; l < both[0].layerEnd.size() && l < both[1].layerEnd.size(); ++l) {
            int wrong = 0;
            const int from = l ? both[0].layerEnd[l - 1] : 0;
            // The bounds come from the first picture's layers, so the second test is needed in
            // case the other picture has fewer bits.
            for (int b = from; b < both[0].layerEnd[l] && b < static_cast<int>(both[1].bits.size()); ++b) {
                wrong += both[0].bits[b] != both[1].bits[b];
            }
            std::printf("layer %zu: %d of %d differ\n", l, wrong, both[0].layerEnd[l] - from);
        }
        return 0;
    }
    int first = 1;
    // The switches have a fixed order, --extended before --summary. The other way round,
    // --extended would be taken for a picture file. It has an effect only together with --summary.
    const bool extended = argc > first && std::strcmp(argv[first], "--extended") == 0;
    first += extended ? 1 : 0;
    const bool summary = argc > first && std::strcmp(argv[first], "--summary") == 0;
    first += summary ? 1 : 0;
    for (int i = first; i < argc; ++i) {
        const cv::Mat colour = cv::imread(argv[i], cv::IMREAD_COLOR);
        // cv::imread reports a failure by an empty picture, on which cvtColor would throw; the
        // file is reported and the next one is tried.
        if (colour.empty()) {
            std::printf("%s: unreadable\n", argv[i]);
            continue;
        }
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        if (summary) {
            summarise(argv[i], colour, extended);
            continue;
        }
        std::printf("%s\n", argv[i]);
        for (const plexore::Attempt& attempt : plexore::classicAttempts()) {
            probe(grey, static_cast<int>(attempt.threshold));
        }
    }
    return 0;
}
