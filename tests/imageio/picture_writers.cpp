/*
 * Builds small picture files in memory, so that a reader can be tried on variants chosen by a
 * layout struct. A picture matrix supplies the samples, which packRow squeezes to the wanted depth
 * for PNG, TIFF and palette BMP. PNG and JPEG go through library calls that write to memory, TIFF
 * takes a detour through a temporary file, and BMP and the Exif segment are put together byte by
 * byte with appendLittle and appendBig. Each file writer returns the finished bytes as a string
 * and keeps no state between calls.
 */
#include "picture_writers.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace plexore::testing {

namespace {

// Writes the lowest `bytes` bytes of `value`, low one first, and drops the rest: 0x0112 with two
// bytes gives 12 01. `bytes` may be at most 4, as a larger shift would exceed the 32-bit value.
void appendLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

void appendBig(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// libpng calls this for each piece of output; the io pointer is the string handed to
// png_set_write_fn, so pieces gather there in order.
void writeToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// Must exist although it does nothing: given a null flush callback, libpng falls back to its own,
// which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// Packs one row of 8-bit values into `bitDepth`-bit samples, most significant first (16-bit
// samples repeat the byte).
std::vector<std::uint8_t> packRow(const std::uint8_t* values, int count, int bitDepth) {
    std::vector<std::uint8_t> row;
    // The value comes first and its xor with 0x5a second, so the two bytes always differ: 0x12
    // gives 12 48. PNG reads the first as the high half, while libtiff takes samples in host byte
    // order.
    if (bitDepth == 16) {
        for (int i = 0; i < count; ++i) {
            row.push_back(values[i]);
            row.push_back(static_cast<std::uint8_t>(values[i] ^ 0x5a));
        }
        return row;
    }
    if (bitDepth == 8) {
        return std::vector<std::uint8_t>(values, values + count);
    }
    // Rounds up to whole bytes, so five 4-bit samples take (20 + 7) / 8 = 3 bytes. The zero fill
    // matters because samples are OR-ed in, and it leaves the spare bits at the end clear.
    row.assign(static_cast<std::size_t>((count * bitDepth + 7) / 8), 0);
    for (int i = 0; i < count; ++i) {
        // Keeps the top bits of each value. At depth 2, 0xc0 and 0x40 become samples 3 and 1,
        // shifted by 6 and 4 into the single byte 0xd0. Depths 1, 2 and 4 divide 8, so no sample
        // straddles two bytes.
        const int sample = values[i] >> (8 - bitDepth);
        const int bit = i * bitDepth;
        row[static_cast<std::size_t>(bit / 8)] |=
            static_cast<std::uint8_t>(sample << (8 - bitDepth - bit % 8));
    }
    return row;
}

// Stream buffer iterators copy raw bytes, whitespace included; a file that cannot be opened yields
// an empty string.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

cv::Mat samplePicture(int width, int height, int channels, unsigned seed) {
    cv::Mat picture(height, width, CV_8UC(channels));
    cv::RNG random(seed);
    // The upper bound is exclusive, so values run from 0 to 255. This fills the whole picture, and
    // the loop below then overwrites the upper half with ramps that wrap at 256: x 30, y 2,
    // channel 1 gives 350 & 255 = 94.
    random.fill(picture, cv::RNG::UNIFORM, 0, 256);
    // Some smooth areas too, where lossy codecs and chroma subsampling behave differently.
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                picture.ptr<std::uint8_t>(y)[x * channels + c] =
                    static_cast<std::uint8_t>((x * 9 + y * 5 + c * 70) & 255);
            }
        }
    }
    return picture;
}

std::string pngFile(const cv::Mat& picture, const PngLayout& layout) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this has to be set up before the calls that
    // can fail. The structs are released before the error goes on as an exception.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png writer failed");
    }
    png_set_write_fn(png, &out, writeToString, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.cols), static_cast<png_uint_32>(picture.rows),
                 layout.bitDepth, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        // One entry for each index the bit depth can express, so no packed sample points past the
        // palette. The colours wrap to a byte: entry 10 is red 114, green 145, blue 100, with
        // alpha 18.
        const int entries = 1 << layout.bitDepth;
        for (int i = 0; i < entries; ++i) {
            palette.push_back(png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                                        static_cast<png_byte>(i * i)});
            alphas.push_back(static_cast<png_byte>(i * 53));
        }
        png_set_PLTE(png, info, palette.data(), entries);
        if (layout.transparency) {
            png_set_tRNS(png, info, alphas.data(), entries, nullptr);
        }
    } else if (layout.transparency) {
        // Without a palette, tRNS names a single colour instead of a list of alphas: grey pictures
        // use the gray field, RGB pictures the other three.
        png_color_16 colour{};
        colour.red = colour.green = colour.blue = colour.gray = 7;
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // `rows` owns the packed bytes and `pointers` only borrows them, so both must stay untouched
    // until png_write_image returns. It needs the complete picture at once because Adam7 passes
    // over the rows several times.
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < picture.rows; ++y) {
        rows.push_back(
            packRow(picture.ptr<std::uint8_t>(y), picture.cols * picture.channels(), layout.bitDepth));
    }
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string cmykJpegFile(const cv::Mat& cmyk, bool ycck) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(cmyk.cols);
    info.image_height = static_cast<JDIMENSION>(cmyk.rows);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // Derives its defaults from the input colour space, so that has to be set first. It also
    // resets the stored colour space, which is why the CMYK or YCCK choice comes after it.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < cmyk.rows; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(cmyk.ptr<std::uint8_t>(y));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // libjpeg allocates the memory buffer and sets its final size in jpeg_finish_compress.
    // Destroying the compressor does not release it, so it is copied and then freed here.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

std::string withExifOrientation(const std::string& jpeg, int orientation) {
    // "Exif\0\0", then a little-endian TIFF header and one directory with the orientation entry.
    std::string tiff = "II";
    appendLittle(tiff, 42, 2);
    // The directory starts at offset 8, directly after this header, counted from the "II" and not
    // from the start of the JPEG.
    appendLittle(tiff, 8, 4);
    appendLittle(tiff, 1, 2);       // one entry
    appendLittle(tiff, 0x0112, 2);  // orientation
    appendLittle(tiff, 3, 2);       // SHORT
    appendLittle(tiff, 1, 4);
    // A SHORT sits at the start of the four-byte value field; in little-endian order, writing it
    // as 32 bits puts it there and pads with zeros.
    appendLittle(tiff, static_cast<std::uint32_t>(orientation), 4);
    appendLittle(tiff, 0, 4);  // no next directory
    // The explicit length keeps the two zero bytes, which would otherwise end the string early.
    std::string segment = std::string("Exif\0\0", 6) + tiff;
    std::string marker = "\xff\xe1";
    // JPEG lengths are big-endian and count their own two bytes but not the marker: 6 + 26 + 2 =
    // 34, written 00 22.
    appendBig(marker, static_cast<std::uint32_t>(segment.size() + 2), 2);
    return jpeg.substr(0, 2) + marker + segment + jpeg.substr(2);
}

std::string tiffFile(const cv::Mat& picture, const TiffLayout& layout) {
    char pattern[] = "/tmp/plexore-tiff-XXXXXX";
    const int descriptor = mkstemp(pattern);
    if (descriptor < 0) {
        throw std::runtime_error("cannot create a temporary file");
    }
    // mkstemp has created the file and put its real name into `pattern`; TIFFOpen opens it again
    // by that name, so the descriptor is not needed.
    close(descriptor);
    TIFF* tiff = TIFFOpen(pattern, "w");
    const int width = picture.cols;
    const int height = picture.rows;
    const int samples = layout.samples;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, layout.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, layout.orientation);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 layout.planarSeparate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // Tells readers that the fourth sample is alpha not multiplied into the colours. libtiff
    // checks the extra count against the samples per pixel, so that tag is set earlier.
    if (samples == 4 && layout.photometric == PHOTOMETRIC_RGB) {
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<std::uint16_t> red(256), green(256), blue(256);
    if (layout.photometric == PHOTOMETRIC_PALETTE) {
        for (int i = 0; i < 256; ++i) {
            // Colour map entries are 16 bits wide, and 257 stretches a byte over the full range:
            // 255 * 257 = 65535. libtiff takes the number of entries from the bits per sample set
            // above.
            red[i] = static_cast<std::uint16_t>(i * 257);
            green[i] = static_cast<std::uint16_t>((255 - i) * 257);
            blue[i] = static_cast<std::uint16_t>(((i * 7) & 255) * 257);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // Row samples per plane: all channels interleaved, or one channel per plane.
    const int planes = layout.planarSeparate ? samples : 1;
    const int perPixel = layout.planarSeparate ? 1 : samples;
    // Gives one packed row, either of all channels or of a single plane. With three separate
    // planes, x 2 of plane 1 reads source[2 * 3 + 1], the eighth byte of the row.
    auto planeRow = [&](int y, int plane) {
        std::vector<std::uint8_t> values(static_cast<std::size_t>(width) * perPixel);
        const std::uint8_t* source = picture.ptr<std::uint8_t>(y);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < perPixel; ++c) {
                values[static_cast<std::size_t>(x * perPixel + c)] =
                    source[x * samples + (planes > 1 ? plane : c)];
            }
        }
        // Floats are scaled to 0..1, so 51 becomes 0.2, and take four bytes in host order whatever
        // bitsPerSample says; the layout has to give 32 to match.
        if (layout.sampleFormat == SAMPLEFORMAT_IEEEFP) {
            std::vector<std::uint8_t> bytes(values.size() * 4);
            for (std::size_t i = 0; i < values.size(); ++i) {
                const float value = values[i] / 255.0f;
                std::memcpy(&bytes[i * 4], &value, 4);
            }
            return bytes;
        }
        return packRow(values.data(), static_cast<int>(values.size()), layout.bitsPerSample);
    };
    if (layout.tiled) {
        const int tile = 16;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, tile);
        // The tile size depends on the tags set so far, so this comes after the tile dimensions.
        // With separate planes it covers one plane only.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(TIFFTileSize(tiff)));
        for (int plane = 0; plane < planes; ++plane) {
            for (int ty = 0; ty < height; ty += tile) {
                for (int tx = 0; tx < width; tx += tile) {
                    // Tiles are stored whole even at the picture's edge. At width 20 the second
                    // tile copies 4 pixels a row, and clearing the reused buffer keeps the
                    // previous tile's data out of the other 12.
                    std::fill(buffer.begin(), buffer.end(), 0);
                    const std::size_t tileRow = buffer.size() / tile;
                    for (int y = ty; y < std::min(height, ty + tile); ++y) {
                        const std::vector<std::uint8_t> row = planeRow(y, plane);
                        const std::size_t pixelBytes = row.size() / width;
                        const std::size_t count =
                            static_cast<std::size_t>(std::min(tile, width - tx)) * pixelBytes;
                        std::memcpy(&buffer[(y - ty) * tileRow], &row[tx * pixelBytes], count);
                    }
                    TIFFWriteTile(tiff, buffer.data(), tx, ty, 0, static_cast<std::uint16_t>(plane));
                }
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        // Rows go in rising order, one plane after another, as libtiff's sequential scanline
        // writing expects.
        for (int plane = 0; plane < planes; ++plane) {
            for (int y = 0; y < height; ++y) {
                std::vector<std::uint8_t> row = planeRow(y, plane);
                TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y),
                                  static_cast<std::uint16_t>(plane));
            }
        }
    }
    // Closing writes out pending data and the directory, so the file can only be read back after
    // this.
    TIFFClose(tiff);
    std::string bytes = readFile(pattern);
    std::remove(pattern);
    return bytes;
}

std::string bmpFile(const cv::Mat& picture, const BmpLayout& layout) {
    const int width = picture.cols;
    const int height = picture.rows;
    const int bits = layout.bitsPerPixel;
    const int paletteEntries = bits <= 8 ? (1 << bits) : 0;
    const int entryBytes = layout.coreHeader ? 3 : 4;
    const int headerBytes = layout.coreHeader ? 12 : 40;
    const int maskBytes = layout.fields565 ? 12 : 0;
    // Where the pixels begin: a 4-bit picture with the long header has 14 + 40 + 16 * 4 = 118
    // bytes before them, with the core header 14 + 12 + 16 * 3 = 74.
    const std::uint32_t offset =
        static_cast<std::uint32_t>(14 + headerBytes + maskBytes + paletteEntries * entryBytes);
    std::string pixels;
    for (int row = 0; row < height; ++row) {
        // BMP rows run from the bottom up by default, so with height 3 the first one written is y
        // 2.
        const int y = layout.topDown ? row : height - 1 - row;
        const std::uint8_t* source = picture.ptr<std::uint8_t>(y);
        std::string line;
        if (bits <= 8) {
            std::vector<std::uint8_t> indices(source, source + width);
            const std::vector<std::uint8_t> packed = packRow(indices.data(), width, bits);
            if (layout.compression == 1) {
                for (std::uint8_t index : packed) {  // runs of one: count, index
                    line.push_back(1);
                    line.push_back(static_cast<char>(index));
                }
                // 0 0 ends a row and 0 1 ends the bitmap. The length argument is needed because
                // both begin with a zero byte.
                line += std::string(row + 1 == height ? "\0\1" : "\0\0", 2);
            } else {
                line.assign(packed.begin(), packed.end());
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t b = source[3 * x], g = source[3 * x + 1], r = source[3 * x + 2];
                if (bits == 16) {
                    // Red 255, green 128, blue 8 give 0xfc01 as 5-6-5 and 0xfe01 as 5-5-5. There
                    // 0x8000 sets the one bit outside the three colour fields.
                    const std::uint32_t value = layout.fields565
                                                    ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)
                                                    : ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) | 0x8000;
                    appendLittle(line, value, 2);
                } else {
                    line += static_cast<char>(b);
                    line += static_cast<char>(g);
                    line += static_cast<char>(r);
                    if (bits == 32) {
                        line += static_cast<char>(x * 7);  // an alpha-like byte that must be dropped
                    }
                }
            }
        }
        // Uncompressed rows are padded to a multiple of four bytes, so three 24-bit pixels grow
        // from 9 to 12. Run-length rows end with their own code and get no padding.
        if (layout.compression == 0) {
            while (line.size() % 4 != 0) {
                line.push_back('\0');
            }
        }
        pixels += line;
    }
    std::string out = "BM";
    appendLittle(out, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    appendLittle(out, 0, 4);
    appendLittle(out, offset, 4);
    appendLittle(out, static_cast<std::uint32_t>(headerBytes), 4);
    if (layout.coreHeader) {
        appendLittle(out, static_cast<std::uint32_t>(width), 2);
        appendLittle(out, static_cast<std::uint32_t>(height), 2);
        appendLittle(out, 1, 2);
        appendLittle(out, static_cast<std::uint32_t>(bits), 2);
    } else {
        appendLittle(out, static_cast<std::uint32_t>(width), 4);
        // A negative height marks rows stored from the top down; the cast keeps its two's
        // complement bits, so -4 is written as 0xfffffffc.
        appendLittle(out, static_cast<std::uint32_t>(layout.topDown ? -height : height), 4);
        appendLittle(out, 1, 2);
        appendLittle(out, static_cast<std::uint32_t>(bits), 2);
        // Compression 3 announces the bit-field masks, which are written between this header and
        // the pixels and are counted in `offset`.
        appendLittle(out, layout.fields565 ? 3u : static_cast<std::uint32_t>(layout.compression), 4);
        appendLittle(out, static_cast<std::uint32_t>(pixels.size()), 4);
        appendLittle(out, 2835, 4);
        appendLittle(out, 2835, 4);
        appendLittle(out, 0, 4);  // all palette entries used
        appendLittle(out, 0, 4);
    }
    if (layout.fields565) {
        appendLittle(out, 0xf800, 4);
        appendLittle(out, 0x07e0, 4);
        appendLittle(out, 0x001f, 4);
    }
    // Entries are blue, green, red, plus a zero byte with the long header. Entry 10 is blue 34,
    // green 102, red 125.
    for (int i = 0; i < paletteEntries; ++i) {
        out += static_cast<char>((i * 29) & 255);
        out += static_cast<char>((i * 83 + 40) & 255);
        out += static_cast<char>(255 - ((i * 13) & 255));
        if (!layout.coreHeader) {
            out += '\0';
        }
    }
    return out + pixels;
}

}  // namespace plexore::testing
