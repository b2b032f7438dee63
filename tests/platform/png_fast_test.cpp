/*
 * Holds the fast PNG decoder against libpng: a file it accepts must give the same rows byte for
 * byte, and for a file it declines it must return false, so that libpng can read it or raise its
 * own error. Pictures are encoded through libpng with chosen filters and chunk sizes, while most
 * of the damaged files are put together chunk by chunk. One decoder serves all cases of a test, so
 * nothing may carry over from one file to the next.
 */
#include "platform/png_fast.h"

#include "platform/files.h"
#include "platform/png_io.h"
#include "tests/common/temp_dir.h"
#include "tests/platform/png_bytes.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <random>

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// A picture with smooth runs and noise, so every filter has work to do.
pic::Picture Scene(int w, int h, unsigned seed)
{
    // The same seed gives the same picture again, which lets a test rebuild its source instead of
    // keeping it. Sums beyond 255 wrap in the casts.
    std::mt19937 rng(seed);
    pic::Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, rng() % 4 == 0 ? pic::Colour{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())}
                                            : pic::Colour{uint8_t(x * 3 + y), uint8_t(y * 5), uint8_t(x ^ y)});
    return p;
}

// Writes the picture through libpng with the given row filters; a small output
// buffer splits the data over several IDAT chunks.
struct Encoding {
    int filters = PNG_ALL_FILTERS;
    std::size_t idatSize = 8192;
    bool text = false; // an ancillary chunk before the image data
};

std::string Encode(const pic::Picture& p, const Encoding& e, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so png, info and f have to be set
    // before it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return "";
    }
    png_init_io(png, f);
    png_set_compression_buffer_size(png, e.idatSize);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, e.filters);
    png_set_IHDR(png, info, png_uint_32(p.Width()), png_uint_32(p.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.key = const_cast<char*>("Comment");
    t.text = const_cast<char*>("spectrogram");
    // The text has to be attached before png_write_info, which writes it ahead of the image data.
    if (e.text)
        png_set_text(png, info, &t, 1);
    png_write_info(png, info);
    for (int y = 0; y < p.Height(); ++y)
        png_write_row(png, p.Row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return ReadAll(path);
}

bool FastDecode(png_fast::Decoder& d, const std::string& bytes)
{
    return d.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Unfiltered rows of w x h pixels: filter byte 0, then the pixels.
std::string PlainRows(const pic::Picture& p)
{
    std::string raw;
    for (int y = 0; y < p.Height(); ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(p.Row(y)), std::size_t(p.Width()) * 3);
    }
    return raw;
}

} // namespace

// Every file the fast path takes gives libpng's rows to the byte.
TEST(PngFast, GivesLibpngsRowsForEachFilter)
{
    TempDir dir;
    // The rows of a 629 x 400 picture take 400 * 1888 = 755200 bytes, so a buffer of 1 << 20 keeps
    // them in one IDAT chunk, while smaller buffers split the longer streams.
    const struct {
        const char* name;
        int width, height, filters;
        std::size_t idatSize;
    } cases[] = {
        {"none", 629, 400, PNG_FILTER_NONE, 1 << 20},  {"sub", 629, 400, PNG_FILTER_SUB, 8192},
        {"up", 629, 400, PNG_FILTER_UP, 8192},         {"average", 629, 400, PNG_FILTER_AVG, 8192},
        {"paeth", 629, 400, PNG_FILTER_PAETH, 8192},   {"adaptive", 629, 400, PNG_ALL_FILTERS, 8192},
        {"one-pixel", 1, 1, PNG_ALL_FILTERS, 8192},    {"small-window", 40, 30, PNG_FILTER_PAETH, 8192},
        {"tall", 3, 1010, PNG_ALL_FILTERS, 100},
    };
    png_fast::Decoder d;
    unsigned seed = 1;
    for (const auto& c : cases) {
        const pic::Picture src = Scene(c.width, c.height, seed++);
        const std::string path = dir.file(std::string(c.name) + ".png");
        const std::string bytes = Encode(src, {c.filters, c.idatSize, false}, path);
        ASSERT_TRUE(FastDecode(d, bytes)) << c.name;
        const pic::Picture viaLibpng = png_io::ReadPng(path);
        ASSERT_EQ(d.Width(), viaLibpng.Width()) << c.name;
        ASSERT_EQ(d.Height(), viaLibpng.Height()) << c.name;
        for (int y = 0; y < d.Height(); ++y)
            ASSERT_EQ(0, std::memcmp(d.Row(y), viaLibpng.Row(y), std::size_t(d.Width()) * 3)) << c.name << " row " << y;
    }
    // The programs' own writer makes the form taken.
    png_io::WritePng(Scene(629, 400, 99), dir.file("own.png"));
    ASSERT_TRUE(FastDecode(d, ReadAll(dir.file("own.png"))));
    // The up, average and Paeth filters predict from the row above, so an error higher up can
    // carry down to this last row.
    EXPECT_EQ(0, std::memcmp(d.Row(399), Scene(629, 400, 99).Row(399), 629 * 3));
}

// Damaged files and every form the recorder does not write are declined, so libpng
// reads them and gives its own error where there is one.
TEST(PngFast, DeclinesDamagedAndForeignFiles)
{
    using namespace png_bytes;
    TempDir dir;
    const pic::Picture src = Scene(50, 40, 7);
    const std::string rows = PlainRows(src);
    const std::string stream = Zlib(rows);
    const std::string good = Png(Ihdr(50, 40), stream);
    std::string badAdler = stream;
    // A zlib stream ends with its Adler-32, so this spoils the checksum and leaves the compressed
    // data intact.
    badAdler.back() = char(badAdler.back() ^ 1);
    std::string badCrc = good;
    // The closing IEND chunk takes 12 bytes: length, type and CRC, with no data. The 13th byte
    // from the end is therefore the last one before it.
    badCrc[badCrc.size() - 13] = char(badCrc[badCrc.size() - 13] ^ 1); // the IDAT chunk's CRC
    std::string badFilter = rows;
    // A row takes 1 + 50 * 3 = 151 bytes, so offset 20 * 151 = 3020 is the filter byte of row 20;
    // PNG defines only filter types 0 to 4.
    badFilter[std::size_t(20) * (1 + 50 * 3)] = 5;
    std::string trailing = stream + std::string(3, '\0');

    // The rgb16 case can reuse the stream because 25 pixels of 6 bytes fill the same 150 bytes as
    // 50 pixels of 3. The header with 41 rows asks for one more than the stream holds.
    const struct {
        const char* name;
        std::string bytes;
        bool libpngReads;
    } cases[] = {
        {"damaged-crc", badCrc, false},
        {"truncated-stream", Png(Ihdr(50, 40), stream.substr(0, stream.size() / 2)), false},
        {"wrong-checksum", Png(Ihdr(50, 40), badAdler), false},
        {"bad-filter", Png(Ihdr(50, 40), Zlib(badFilter)), false},
        {"short-image-data", Png(Ihdr(50, 41), stream), false},
        {"cut-before-iend", good.substr(0, good.size() - 12), true},
        {"trailing-data", Png(Ihdr(50, 40), trailing), true},
        {"interlaced", Png(Ihdr(50, 40, 8, 2, 1), stream), false},
        {"rgba", Png(Ihdr(50, 40, 8, 6), stream), false},
        {"palette", Png(Ihdr(50, 40, 8, 3), stream), false},
        {"rgb16", Png(Ihdr(25, 40, 16, 2), stream), true},
        {"oversized", Png(Ihdr(629, 1000000), stream), false},
        {"text-chunk", Encode(src, {PNG_ALL_FILTERS, 8192, true}, dir.file("text-source.png")), true},
        {"not-png", "GIF89a and more", false},
    };
    png_fast::Decoder d;
    // The undamaged file has to be accepted first; otherwise the refusals below could come from
    // the base file rather than from what a case changes.
    ASSERT_TRUE(FastDecode(d, good));
    for (const auto& c : cases) {
        EXPECT_FALSE(FastDecode(d, c.bytes)) << c.name;
        const std::string path = dir.file(std::string(c.name) + ".png");
        WriteAll(path, c.bytes);
        if (c.libpngReads)
            EXPECT_NO_THROW(png_io::ReadPng(path)) << c.name;
        else
            EXPECT_THROW(png_io::ReadPng(path), files::EInOutError) << c.name;
    }
}
