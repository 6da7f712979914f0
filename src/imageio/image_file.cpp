/*
 * Turns a picture file, on disk or in memory, into blue-green-red pixels, choosing the decoder by
 * the leading bytes. A load by path runs readWholeFile and passes the bytes to decodeBgr, which
 * asks detectFormat for the format and hands the same bytes to the matching reader. Readers such
 * as readPnm call checkSize on the declared size before they ask the allocator for memory. The
 * BgrImage overload adds an allocator that owns the pixels and then follows the same path.
 */
#include "imageio/image_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "imageio/format_readers.h"

namespace plexore::imageio {

namespace {

// The length is passed in because the TIFF signatures contain a zero byte, which strlen would stop
// at.
bool startsWith(std::span<const std::uint8_t> head, const char* magic, std::size_t length) {
    return head.size() >= length && std::memcmp(head.data(), magic, length) == 0;
}

bool isSpace(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The whole file, or a status: files above the limit are not read.
LoadStatus readWholeFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    if (path == nullptr) {
        return LoadStatus::CannotOpen;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return LoadStatus::CannotOpen;
    }
    LoadStatus status = LoadStatus::Loaded;
    struct stat information {};
    // Asking the open stream, not the path, ties the size to the very file that is read below.
    const bool regular = fstat(fileno(file), &information) == 0 && S_ISREG(information.st_mode);
    const long long size = regular ? static_cast<long long>(information.st_size) : -1;
    if (size < 0) {
        status = LoadStatus::CannotOpen;  // a directory, or a stream without a length
    } else if (static_cast<unsigned long long>(size) > maxBytes) {
        status = LoadStatus::TooLarge;
    } else {
        bytes.resize(static_cast<std::size_t>(size));
        // A short read counts as a failure. An empty file passes with 0 == 0 and ends as
        // NotSupported in decodeBgr, since no signature matches.
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            status = LoadStatus::CannotOpen;
        }
    }
    std::fclose(file);
    return status;
}

}  // namespace

namespace detail {

// Testing the signs first makes the unsigned casts exact, and int-sized sides cannot overflow the
// 64-bit product. The limits are inclusive: by default 1048576 x 1024 is exactly 2^30 pixels and
// passes, 1048576 x 1025 does not.
LoadStatus checkSize(std::int64_t width, std::int64_t height, const LoadLimits& limits) {
    if (width <= 0 || height <= 0) {
        return LoadStatus::Damaged;
    }
    if (width > limits.maxSide || height > limits.maxSide ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels) {
        return LoadStatus::TooLarge;
    }
    return LoadStatus::Loaded;
}

}  // namespace detail

const char* toString(LoadStatus status) {
    switch (status) {
        case LoadStatus::Loaded:
            return "loaded";
        case LoadStatus::CannotOpen:
            return "cannot open";
        case LoadStatus::NotSupported:
            return "not supported";
        case LoadStatus::Damaged:
            return "damaged";
        case LoadStatus::TooLarge:
            return "too large";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

ImageFormat detectFormat(std::span<const std::uint8_t> head) {
    if (startsWith(head, "\x89PNG\r\n\x1a\n", 8)) {
        return ImageFormat::Png;
    }
    if (startsWith(head, "\xff\xd8\xff", 3)) {
        return ImageFormat::Jpeg;
    }
    if (startsWith(head, "II\x2a\x00", 4) || startsWith(head, "MM\x00\x2a", 4)) {
        return ImageFormat::Tiff;
    }
    // Bytes 4 to 7 hold the RIFF length and are skipped. The size test also covers the read at
    // offset 8.
    if (head.size() >= 32 && startsWith(head, "RIFF", 4) && std::memcmp(head.data() + 8, "WEBP", 4) == 0) {
        return ImageFormat::WebP;
    }
    if (startsWith(head, "BM", 2)) {
        return ImageFormat::Bmp;
    }
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' && isSpace(head[2])) {
        return ImageFormat::Pnm;
    }
    return ImageFormat::Unknown;
}

LoadStatus decodeBgr(std::span<const std::uint8_t> file, const PixelAllocator& allocate,
                     const LoadLimits& limits) {
    // The allocator runs inside this block too, so a failed new in the callback becomes TooLarge.
    // Other exceptions pass through to the caller.
    try {
        switch (detectFormat(file)) {
            case ImageFormat::Png:
                return detail::readPng(file, allocate, limits);
            case ImageFormat::Jpeg:
                return detail::readJpeg(file, allocate, limits);
            case ImageFormat::Tiff:
                return detail::readTiff(file, allocate, limits);
            case ImageFormat::WebP:
                return detail::readWebP(file, allocate, limits);
            case ImageFormat::Bmp:
                return detail::readBmp(file, allocate, limits);
            case ImageFormat::Pnm:
                return detail::readPnm(file, allocate, limits);
            case ImageFormat::Unknown:
                break;
        }
    } catch (const std::bad_alloc&) {
        return LoadStatus::TooLarge;  // within the limits, but more than this machine can give
    }
    return LoadStatus::NotSupported;
}

LoadStatus loadBgrFile(const char* path, const PixelAllocator& allocate, const LoadLimits& limits) {
    // Must outlive decodeBgr, which sees these bytes only through a span.
    std::vector<std::uint8_t> bytes;
    const LoadStatus status = readWholeFile(path, limits.maxFileBytes, bytes);
    if (status != LoadStatus::Loaded) {
        return status;
    }
    return decodeBgr(bytes, allocate, limits);
}

LoadStatus loadBgrFile(const char* path, BgrImage& image, const LoadLimits& limits) {
    // Decoding goes into a local picture, so the caller's image is replaced only once the outcome
    // is known and never holds half-decoded rows.
    BgrImage result;
    const LoadStatus status = loadBgrFile(
        path,
        [&result](int width, int height) {
            result.width = width;
            result.height = height;
            // The cast comes first so the whole product is computed in size_t: 32768 x 32768 x 3
            // is 3221225472, too big for an int.
            result.pixels.reset(new std::uint8_t[static_cast<std::size_t>(width) * height * 3]);
            return result.pixels.get();
        },
        limits);
    image = status == LoadStatus::Loaded ? std::move(result) : BgrImage{};
    return status;
}

}  // namespace plexore::imageio
