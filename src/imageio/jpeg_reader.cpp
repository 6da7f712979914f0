// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <vector>

#include "imageio/destination.h"
#include "imageio/format_readers.h"

namespace plexore::imageio::detail {

namespace {

// Progressive files may hold any number of scans; past this many a file is treated as damaged
// rather than decoded for minutes (real files have a dozen or so).
constexpr int kMaxScans = 1000;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void errorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings (a file that ends early, a damaged segment) are not printed; decoding goes on as the
// library decides, as with the former loader.
void quietMessage(j_common_ptr) {}

void limitScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->is_decompressor != 0 && decompress->input_scan_number > kMaxScans) {
        errorExit(info);
    }
}

struct JpegState {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    jpeg_progress_mgr progress{};
    bool created = false;
    ~JpegState() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

// CMYK (and YCCK, which the library turns into CMYK) to blue-green-red with the former loader's
// integer formula.
void cmykRowToBgr(const std::uint8_t* cmyk, std::uint8_t* bgr, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int k = cmyk[3];
        const int c = k - ((255 - cmyk[0]) * k >> 8);
        const int m = k - ((255 - cmyk[1]) * k >> 8);
        const int y = k - ((255 - cmyk[2]) * k >> 8);
        bgr[2] = static_cast<std::uint8_t>(c);
        bgr[1] = static_cast<std::uint8_t>(m);
        bgr[0] = static_cast<std::uint8_t>(y);
    }
}

LoadStatus decode(JpegState& state, Bytes file, Destination& destination, const LoadLimits& limits,
                  std::vector<std::uint8_t>& cmykRow) {
    jpeg_decompress_struct* info = &state.info;
    volatile LoadStatus status = LoadStatus::Damaged;
    if (setjmp(state.error.jump) != 0) {
        return status;  // Damaged, or Loaded when only the reading past the pixels failed
    }
    jpeg_create_decompress(info);
    state.created = true;
    info->progress = &state.progress;
    jpeg_mem_src(info, file.data(), static_cast<unsigned long>(file.size()));
    // Kept as the former loader kept them: how a damaged marker segment is skipped depends on it.
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(info, TRUE);
    jpeg_calc_output_dimensions(info);
    status = checkSize(info->output_width, info->output_height, limits);
    if (status != LoadStatus::Loaded) {
        return status;
    }
    status = LoadStatus::Damaged;
    const int width = static_cast<int>(info->output_width);
    const int height = static_cast<int>(info->output_height);
    if (!destination.begin(width, height)) {
        return LoadStatus::Damaged;
    }
    const bool cmyk = info->num_components == 4;
    info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (cmyk) {
        cmykRow.resize(static_cast<std::size_t>(width) * 4);
    }
    jpeg_start_decompress(info);
    if (static_cast<int>(info->output_width) != width || static_cast<int>(info->output_height) != height) {
        return LoadStatus::Damaged;
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = destination.rowBuffer(y);
        JSAMPROW target = cmyk ? cmykRow.data() : row;
        if (jpeg_read_scanlines(info, &target, 1) != 1) {
            return LoadStatus::Damaged;
        }
        if (cmyk) {
            cmykRowToBgr(cmykRow.data(), row, width);
        }
        destination.rowDone(y);
    }
    // All rows are in: an error while reading on to the end marker keeps the picture, as before.
    status = LoadStatus::Loaded;
    jpeg_finish_decompress(info);
    return status;
}

}  // namespace

LoadStatus readJpeg(Bytes file, Destination& destination, const LoadLimits& limits) {
    JpegState state;
    state.info.err = jpeg_std_error(&state.error.base);
    state.error.base.error_exit = errorExit;
    state.error.base.output_message = quietMessage;
    state.progress.progress_monitor = limitScans;
    std::vector<std::uint8_t> cmykRow;
    return decode(state, file, destination, limits, cmykRow);
}

}  // namespace plexore::imageio::detail
