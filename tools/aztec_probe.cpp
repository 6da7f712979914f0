// Developer tool, not part of the product: runs the Aztec decoder on image files at the classic
// attempts' thresholds and prints, per attempt, the status it ended with and the text it read (as hex).
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include "aztec/aztec_decoder.h"
#include "aztec/decode_aztec.h"
#include "aztec/finder.h"
#include "aztec/orientation.h"
#include "app/recognition.h"

namespace {

plexore::ScanImage binarise(const cv::Mat& grey, int threshold) {
    plexore::ScanImage picture;
    picture.width = grey.cols;
    picture.height = grey.rows;
    picture.stride = (grey.cols + 3) / 4 * 4;
    picture.format = 1;
    picture.ownsData = 1;
    picture.data = plexore::allocatePixels(static_cast<std::size_t>(picture.stride) * picture.height);
    for (int y = 0; y < grey.rows; ++y) {
        // Rows bottom-up, as the decoders receive them.
        const unsigned char* row = grey.ptr<unsigned char>(grey.rows - 1 - y);
        for (int x = 0; x < grey.cols; ++x) {
            picture.data[y * picture.stride + x] = row[x] > threshold ? 255 : 0;
        }
    }
    return picture;
}

// Summary mode: one line per file, the text the recognition keeps (that of the last successful
// attempt) and each attempt's status, every attempt decoded.
void summarise(const char* file, const cv::Mat& colour) {
    std::string text;
    std::string statuses;
    plexore::AttemptPlan plan;
    plan.reuseSamePicture = false;
    const plexore::Recognition recognition =
        plexore::recognize(colour, plexore::symbologyForMode(plexore::standardSymbologies(), plexore::SymbologyMode::Aztec), plan);
    for (const plexore::AttemptRecord& attempt : recognition.attempts) {
        statuses += std::to_string(attempt.symbol.status) + ",";
    }
    if (const plexore::DecodedSymbol* symbol = recognition.result()) {
        char hex[3];
        for (const std::uint8_t byte : symbol->bytes) {
            std::snprintf(hex, sizeof hex, "%02x", byte);
            text += hex;
        }
    }
    std::printf("%s\t%s\t%s\n", file, text.c_str(), statuses.c_str());
}

void probe(const cv::Mat& grey, int threshold) {
    auto decoder = std::make_unique<plexore::AztecDecoder>(binarise(grey, threshold));
    const int x1 = grey.cols - 1;
    const int y1 = grey.rows - 1;
    plexore::AztecStatus status = decoder->run(0, 0, x1, y1);
    std::printf("  t=%d run=%s", threshold, plexore::toString(status));
    if (status != plexore::AztecStatus::NoBullseye) {
        for (int compact = 0; compact < 2; ++compact) {
            decoder->compactAttempt = compact != 0;
            auto attempt = decoder->decodeSymbol(0, 0, x1, y1);
            std::printf(" %s=%s", compact ? "compact" : "full", plexore::toString(attempt));
        }
    }
    std::printf("\n");
    if (status == plexore::AztecStatus::Ok) {
        std::printf("  text=");
        for (int k = 0; k < decoder->textLength; ++k) {
            std::printf("%02x", static_cast<unsigned char>(decoder->text[k]));
        }
        std::printf("\n");
    }
}

cv::Point2d toView(plexore::PointD p, int height, int scale) {
    // Back to top-down rows for viewing.
    return {(p.x + 0.5) * scale, (height - 0.5 - p.y) * scale};
}

void drawLineSegment(cv::Mat& view, plexore::PointD a, plexore::PointD b, int height, int scale, cv::Scalar colour) {
    cv::line(view, toView(a, height, scale), toView(b, height, scale), colour, 1, cv::LINE_AA);
}

// Draw mode: one full-range (or compact) attempt at threshold 128, drawing the finder ring, the mode
// ring strips, every layer square, and printing per layer how many of its bits the correction changed.
struct Sampled {
    std::vector<std::uint8_t> bits;
    std::vector<int> layerEnd;
};

Sampled draw(const cv::Mat& grey, bool compact, const char* outFile) {
    Sampled sampled;
    const int scale = 3;
    auto decoder = std::make_unique<plexore::AztecDecoder>(binarise(grey, 128));
    const int x1 = grey.cols - 1;
    const int y1 = grey.rows - 1;
    if (decoder->run(0, 0, x1, y1) == plexore::AztecStatus::NoBullseye) {
        std::printf("no bullseye\n");
        return sampled;
    }
    cv::Mat view(grey.rows * scale, grey.cols * scale, CV_8UC3);
    for (int y = 0; y < grey.rows; ++y) {
        for (int x = 0; x < grey.cols; ++x) {
            const unsigned char v = decoder->image.data[(grey.rows - 1 - y) * decoder->image.stride + x];
            const cv::Vec3b c = v == 0 ? cv::Vec3b(60, 60, 60) : v == 128 ? cv::Vec3b(200, 200, 255) : cv::Vec3b(255, 255, 255);
            view(cv::Rect(x * scale, y * scale, scale, scale)).setTo(cv::Scalar(c[0], c[1], c[2]));
        }
    }
    const int h = grey.rows;
    plexore::FinderRing ring;
    auto status = plexore::locateFinderRing(decoder->image, decoder->regions, plexore::SearchRect{0, 0, x1, y1},
                                            decoder->centre, decoder->bullseyeRegion, decoder->bullseyeDepth,
                                            compact, ring);
    std::printf("finder: %s\n", plexore::toString(status));
    if (status == plexore::AztecStatus::Ok) {
        const int order[4] = {0, 2, 1, 3};
        for (int i = 0; i < 4; ++i) {
            drawLineSegment(view, ring.corners[order[i]], ring.corners[order[(i + 1) % 4]], h, scale, {255, 0, 0});
        }
        plexore::ModeRingSquare square;
        plexore::buildModeRingSquare(ring, compact, square);
        int darkCount[4];
        status = plexore::readOrientation(decoder->image, ring, square, darkCount);
        std::printf("orientation: %s counts %d %d %d %d\n", plexore::toString(status), darkCount[0], darkCount[1],
                    darkCount[2], darkCount[3]);
        plexore::ModeRing modeRing;
        if (status == plexore::AztecStatus::Ok) {
            status = plexore::readModeRing(decoder->image, ring, square, darkCount, compact, modeRing);
            std::printf("mode ring: %s\n", plexore::toString(status));
        }
        plexore::ModeMessage message;
        if (status == plexore::AztecStatus::Ok) {
            status = plexore::decodeModeMessage(modeRing.bits, compact, message);
            std::printf("mode message: %s layers %d data %d\n", plexore::toString(status), message.layers,
                        message.dataCodewords);
        }
        plexore::LayerFrame frame;
        if (status == plexore::AztecStatus::Ok && plexore::setUpLayerFrame(modeRing, square, compact, frame)) {
            for (int j = 0; j < 4; ++j) {
                const auto& st = modeRing.sides[j].strip;
                drawLineSegment(view, st[0], st[2], h, scale, {0, 160, 0});
                drawLineSegment(view, st[3], st[1], h, scale, {0, 160, 0});
            }
            plexore::RunTable runs;
            plexore::StripGrids grids;
            std::vector<std::uint8_t> bits(plexore::kAztecBitCapacity);
            plexore::BitBuffer buffer{bits.data(), plexore::kAztecBitCapacity, 0};
            std::vector<int> layerEnd;
            const int layers = std::min(message.layers, 11);
            for (int i = 0; i < layers; ++i) {
                if (!plexore::advanceLayer(decoder->image, runs, frame, i, message.layers, compact)) {
                    std::printf("layer %d: degenerate\n", i);
                    break;
                }
                for (int k = 0; k < 4; ++k) {
                    drawLineSegment(view, frame.outerCorner[k], frame.outerCorner[(k + 1) % 4], h, scale,
                                    {0, 0, 255});
                    if (i == 4 && !compact) {
                        const plexore::Line2D& g = frame.gridInner[k];
                        plexore::PointD a, b;
                        plexore::intersectLines(g, frame.outerSide[(k + 3) % 4], a.x, a.y);
                        plexore::intersectLines(g, frame.outerSide[(k + 1) % 4], b.x, b.y);
                        drawLineSegment(view, a, b, h, scale, {255, 0, 255});
                    }
                }
                plexore::sampleLayer(decoder->image, frame, i, compact, grids, buffer);
                layerEnd.push_back(buffer.count);
                plexore::finishLayer(frame);
            }
            const int width = plexore::aztecCodewordWidth(message.layers);
            std::vector<std::int32_t> codewords(plexore::kAztecCodewordCapacity);
            const int count = plexore::assembleCodewords(bits.data(), buffer.count, width, codewords.data(),
                                                         plexore::kAztecCodewordCapacity);
            std::vector<std::int32_t> corrected = codewords;
            const int fixed = plexore::correctCodewordBlock(corrected.data(), count, message.dataCodewords, width);
            std::printf("codewords %d, corrected %d\n", count, fixed);
            if (fixed > 0) {
                // Map wrong codewords back to bit positions and layers.
                std::vector<int> wrongPerLayer(layerEnd.size(), 0);
                for (int c = 0; c < count; ++c) {
                    for (int b = 0; b < width; ++b) {
                        if (((codewords[c] ^ corrected[c]) >> (width - 1 - b)) & 1) {
                            const int position = count * width - 1 - width * c - b;
                            int layer = 0;
                            while (position >= layerEnd[layer]) ++layer;
                            ++wrongPerLayer[layer];
                        }
                    }
                }
                for (std::size_t l = 0; l < wrongPerLayer.size(); ++l) {
                    std::printf("  layer %zu: %d wrong bits of %d\n", l, wrongPerLayer[l],
                                layerEnd[l] - (l ? layerEnd[l - 1] : 0));
                }
            }
            sampled.bits.assign(bits.begin(), bits.begin() + buffer.count);
            sampled.layerEnd = layerEnd;
        }
    }
    cv::imwrite(outFile, view);
    return sampled;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--draw") == 0) {
        const cv::Mat colour = cv::imread(argv[2], cv::IMREAD_COLOR);
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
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
            both[f] = draw(grey, std::strcmp(argv[4], "compact") == 0, f ? "/tmp/compare_b.png" : "/tmp/compare_a.png");
        }
        for (std::size_t l = 0; l < both[0].layerEnd.size() && l < both[1].layerEnd.size(); ++l) {
            int wrong = 0;
            const int from = l ? both[0].layerEnd[l - 1] : 0;
            for (int b = from; b < both[0].layerEnd[l] && b < static_cast<int>(both[1].bits.size()); ++b) {
                wrong += both[0].bits[b] != both[1].bits[b];
            }
            std::printf("layer %zu: %d of %d differ\n", l, wrong, both[0].layerEnd[l] - from);
        }
        return 0;
    }
    const bool summary = argc > 1 && std::strcmp(argv[1], "--summary") == 0;
    for (int i = summary ? 2 : 1; i < argc; ++i) {
        const cv::Mat colour = cv::imread(argv[i], cv::IMREAD_COLOR);
        if (colour.empty()) {
            std::printf("%s: unreadable\n", argv[i]);
            continue;
        }
        cv::Mat grey;
        cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
        if (summary) {
            summarise(argv[i], colour);
            continue;
        }
        std::printf("%s\n", argv[i]);
        for (const plexore::Attempt& attempt : plexore::classicAttempts()) {
            probe(grey, static_cast<int>(attempt.threshold));
        }
    }
    return 0;
}
