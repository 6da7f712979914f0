/*
 * Takes a picture from a path or from memory to pixels in the caller's buffer. The path loaders
 * first read the whole regular file into a vector, then pass it to the same decode functions that
 * serve callers with bytes in hand. Those wrap the caller's callbacks in a colour or grey
 * destination, and one shared dispatcher picks the reader from the leading bytes. Failures travel
 * back as a LoadStatus, and a step that does not return Loaded ends the load.
 */
#include "imageio/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "imageio/destination.h"
#include "imageio/format_readers.h"

namespace plexore::imageio {

namespace {

// The length is passed in because signatures may contain zero bytes: strlen would see only three
// of the four bytes in "II\x2a\x00". Testing the size first keeps memcmp inside a short head.
bool startsWith(std::span<const std::uint8_t> head, const char* magic, std::size_t length) {
    return head.size() >= length && std::memcmp(head.data(), magic, length) == 0;
}

bool isSpace(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

namespace detail {

LoadStatus checkSize(std::int64_t width, std::int64_t height, const LoadLimits& limits) {
    // Must come before the casts below, which would turn a negative side into a huge unsigned
    // number.
    if (width <= 0 || height <= 0) {
        return LoadStatus::Damaged;
    }
    // The sides are tested first, so the product multiplies two values that fit in an int and
    // cannot overflow 64 bits. With the default limits, 20000 x 20000 passes the side test but its
    // 400,000,000 pixels exceed 268,435,456, giving TooLarge.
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
        case LoadStatus::NotAFile:
            return "not a regular file";
    }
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
    // RIFF is a container shared with other kinds of file, so the type at bytes 8 to 11 decides;
    // bytes 4 to 7 hold a length and are skipped. A head under 32 bytes is not taken for WebP even
    // if both tags match.
    if (head.size() >= 32 && startsWith(head, "RIFF", 4) && std::memcmp(head.data() + 8, "WEBP", 4) == 0) {
        return ImageFormat::WebP;
    }
    if (startsWith(head, "BM", 2)) {
        return ImageFormat::Bmp;
    }
    // Two characters alone would match ordinary text, so whitespace must follow: "P6\n" is
    // accepted, "P7\n" and "P65" are not.
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' && isSpace(head[2])) {
        return ImageFormat::Pnm;
    }
    return ImageFormat::Unknown;
}

namespace {

// A descriptor closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        // The descriptor is still -1 when openRegular refused the path before opening it.
        if (fd >= 0) {
            close(fd);
        }
    }
};

// Opens only a regular file, and never waits: a FIFO or device named by the path is refused before
// the open, and the non-blocking open with the second check covers a file swapped in between.
LoadStatus openRegular(const char* path, Descriptor& descriptor, struct stat& information) {
    if (path == nullptr || stat(path, &information) != 0) {
        return LoadStatus::CannotOpen;  // missing, unreadable folder, symlink loop
    }
    if (!S_ISREG(information.st_mode)) {
        return LoadStatus::NotAFile;
    }
    descriptor.fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // fstat overwrites what stat found, so the size used later by readRegularFile is that of the
    // open file, not of whatever the path named earlier.
    if (descriptor.fd < 0 || fstat(descriptor.fd, &information) != 0) {
        return LoadStatus::CannotOpen;
    }
    return S_ISREG(information.st_mode) ? LoadStatus::Loaded : LoadStatus::NotAFile;
}

// Reads up to `count` bytes, fewer only at the end of the file.
bool readFully(int fd, std::uint8_t* data, std::size_t count, std::size_t& got) {
    got = 0;
    // read may deliver less than asked, so the loop carries on from `got` until the count is met
    // or the file ends.
    while (got < count) {
        const ssize_t n = read(fd, data + got, count - got);
        // A signal interrupted the call before any data arrived; nothing is lost by asking again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        // The end of the file is not a failure here; callers compare `got` with what they needed.
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

LoadStatus decodeInto(std::span<const std::uint8_t> file, detail::Destination& destination,
                      const LoadLimits& limits) {
    // Only memory exhaustion becomes a status; other exceptions, such as one thrown by a caller's
    // callback, are not caught here.
    try {
        switch (detectFormat(file)) {
            case ImageFormat::Png:
                return detail::readPng(file, destination, limits);
            case ImageFormat::Jpeg:
                return detail::readJpeg(file, destination, limits);
            case ImageFormat::Tiff:
                return detail::readTiff(file, destination, limits);
            case ImageFormat::WebP:
                return detail::readWebP(file, destination, limits);
            case ImageFormat::Bmp:
                return detail::readBmp(file, destination, limits);
            case ImageFormat::Pnm:
                return detail::readPnm(file, destination, limits);
            case ImageFormat::Unknown:
                break;
        }
    } catch (const std::bad_alloc&) {
        return LoadStatus::TooLarge;  // within the limits, but more than this machine can give
    }
    return LoadStatus::NotSupported;
}

}  // namespace

LoadStatus readRegularFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    Descriptor descriptor;
    struct stat information {};
    const LoadStatus status = openRegular(path, descriptor, information);
    if (status != LoadStatus::Loaded) {
        return status;
    }
    // The sign is tested before the cast, since a negative size would become a huge unsigned one.
    if (information.st_size < 0 || static_cast<unsigned long long>(information.st_size) > maxBytes) {
        return LoadStatus::TooLarge;
    }
    bytes.resize(static_cast<std::size_t>(information.st_size));
    std::size_t got = 0;
    // A file that grew meanwhile is read only up to the size taken at opening. An empty file
    // succeeds with no bytes, and decoding it then gives NotSupported because no signature
    // matches.
    if (!readFully(descriptor.fd, bytes.data(), bytes.size(), got) || got != bytes.size()) {
        return LoadStatus::CannotOpen;  // shrank or failed while being read
    }
    return LoadStatus::Loaded;
}

bool looksLikePicture(std::span<const std::uint8_t> head) {
    // GIF has no ImageFormat of its own, so it counts as a picture here while decoding it returns
    // NotSupported.
    return detectFormat(head) != ImageFormat::Unknown || startsWith(head, "GIF87a", 6) ||
           startsWith(head, "GIF89a", 6);
}

bool isPictureFile(const char* path) {
    Descriptor descriptor;
    struct stat information {};
    if (openRegular(path, descriptor, information) != LoadStatus::Loaded) {
        return false;
    }
    // 32 bytes is the least detectFormat accepts for WebP; a smaller buffer would make such files
    // go unrecognised.
    std::uint8_t head[32];
    std::size_t got = 0;
    // The span covers only the `got` bytes filled in, so the uninitialised rest of the array is
    // not examined for a short file.
    return readFully(descriptor.fd, head, sizeof head, got) && looksLikePicture({head, got});
}

LoadStatus decodeBgr(std::span<const std::uint8_t> file, const PixelAllocator& allocate,
                     const LoadLimits& limits) {
    // The destination keeps a reference to the callback, not a copy, so it must not outlive this
    // call.
    detail::BgrDestination destination(allocate);
    return decodeInto(file, destination, limits);
}

LoadStatus decodeGrey(std::span<const std::uint8_t> file, const PixelAllocator& allocateGrey,
                      const GreyRowConverter& convert, const LoadLimits& limits) {
    detail::GreyDestination destination(allocateGrey, convert);
    return decodeInto(file, destination, limits);
}

LoadStatus loadGreyFile(const char* path, const PixelAllocator& allocateGrey, const GreyRowConverter& convert,
                        const LoadLimits& limits) {
    std::vector<std::uint8_t> bytes;
    const LoadStatus status = readRegularFile(path, limits.maxFileBytes, bytes);
    if (status != LoadStatus::Loaded) {
        return status;
    }
    return decodeGrey(bytes, allocateGrey, convert, limits);
}

LoadStatus loadBgrFile(const char* path, const PixelAllocator& allocate, const LoadLimits& limits) {
    std::vector<std::uint8_t> bytes;
    const LoadStatus status = readRegularFile(path, limits.maxFileBytes, bytes);
    if (status != LoadStatus::Loaded) {
        return status;
    }
    return decodeBgr(bytes, allocate, limits);
}

LoadStatus loadBgrFile(const char* path, BgrImage& image, const LoadLimits& limits) {
    BgrImage result;
    const LoadStatus status = loadBgrFile(
        path,
        [&result](int width, int height) {
            result.width = width;
            result.height = height;
            // `result` owns the buffer from the moment it is allocated, so a decode that fails
            // later frees it. A 1000 x 500 picture takes 1,500,000 bytes, left uninitialised until
            // the reader writes them.
            result.pixels.reset(new std::uint8_t[static_cast<std::size_t>(width) * height * 3]);
            return result.pixels.get();
        },
        limits);
    // On failure the caller's image is replaced by an empty one, so a picture it held before is
    // dropped too.
    image = status == LoadStatus::Loaded ? std::move(result) : BgrImage{};
    return status;
}

}  // namespace plexore::imageio
