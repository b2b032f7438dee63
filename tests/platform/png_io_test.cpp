/*
 * Exercises png_io with real files in a temporary directory, comparing what is read back with
 * pictures whose pixels are known. Files come from three sources: png_io's own writer, libpng
 * driven directly for forms such as palettes, 16-bit samples and interlacing, and bytes that are
 * cut, altered or built by hand. Both ways of reading are covered, the whole picture at once and
 * row by row, and a read that fails must raise an EInOutError. The helpers that use ASSERT or FAIL
 * leave only themselves on failure, so the calling test runs on.
 */
#include "platform/png_io.h"

#include "platform/files.h"
#include "tests/common/temp_dir.h"
#include "tests/platform/png_bytes.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <optional>
#include <csetjmp>
#include <cstdio>
#include <thread>
#include <vector>

using pic::Colour;
using pic::Picture;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// The pixels depend only on x and y, so a test can build the same picture again instead of keeping
// a copy. Each channel mixes the coordinates differently, which makes swapped channels, rows or
// columns show. The casts wrap at 256: at x 40, y 5 red is 285 - 256 = 29, green is 65 and blue is
// 45 * 5 = 225.
Picture Pattern(int w, int h)
{
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, Colour{uint8_t(x * 7 + y), uint8_t(y * 13), uint8_t((x ^ y) * 5)});
    return p;
}

void ExpectSame(const Picture& a, const Picture& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    // Compared as a bool, so a mismatch reports a plain failure instead of printing the pixel
    // data.
    EXPECT_TRUE(a.Data() == b.Data());
}

// Writes a PNG of any form straight through libpng, as other programs would.
struct RawPng {
    int width = 0, height = 0, colourType = PNG_COLOR_TYPE_RGB, depth = 8;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<std::vector<uint8_t>> rows; // packed as the PNG stores them
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha; // tRNS of a palette image
    std::optional<png_color_16> transparent; // tRNS of a gray or RGB image
};

RawPng Raw(int w, int h, int colourType, int depth, int interlace = PNG_INTERLACE_NONE)
{
    RawPng r;
    r.width = w;
    r.height = h;
    r.colourType = colourType;
    r.depth = depth;
    r.interlace = interlace;
    return r;
}

void WriteRaw(const RawPng& r, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a nonzero result, so it must be
    // set before the first call that writes. Both png and info are assigned before it and left
    // unchanged until the end, so their values still hold after a jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        FAIL() << "libpng failed to write the fixture";
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, r.width, r.height, r.depth, r.colourType, r.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!r.palette.empty())
        png_set_PLTE(png, info, r.palette.data(), int(r.palette.size()));
    // A tRNS chunk takes one of two shapes: a list of alpha bytes for palette entries, or a single
    // colour for gray and RGB images. The colour's address is passed only when one was given,
    // otherwise the all-zero default would be offered as transparent.
    if (!r.paletteAlpha.empty() || r.transparent) {
        png_color_16 colour = r.transparent.value_or(png_color_16{});
        png_set_tRNS(png, info, r.paletteAlpha.empty() ? nullptr : r.paletteAlpha.data(), int(r.paletteAlpha.size()),
                     r.transparent ? &colour : nullptr);
    }
    // This writes the chunks that precede the image data, so the palette and transparency must
    // already be set.
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // libpng wants one non-const pointer per row. The pointers refer to the vectors in r.rows, so
    // there must be as many rows as the declared height, each holding a full packed row.
    for (const auto& row : r.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    // Given whole rows, libpng makes the Adam7 passes itself, so an interlaced fixture needs no
    // rearranging.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void ExpectNamesFile(const std::string& path, const std::string& name)
{
    try {
        png_io::ReadPng(path);
        // Reached only when the read succeeds. An exception of another type is not caught here and
        // fails the test through gtest.
        ADD_FAILURE() << "no error for " << path;
    } catch (const files::EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
}

} // namespace

TEST(PngTest, RoundTripIsExactAndReplacesTheFile)
{
    TempDir dir;
    const std::string path = dir.file("AB2403070905.png");
    png_io::WritePng(Pattern(50, 30), path);
    // The second picture differs from the first in size as well as pixels, so a file that was not
    // replaced is caught by the width check already.
    const Picture second = Pattern(629, 400);
    png_io::WritePng(second, path);
    ExpectSame(png_io::ReadPng(path), second);
    // No file with the added ".new" may remain beside the target once the write is complete.
    EXPECT_FALSE(testing_support::Exists(path + ".new"));
}

// The name read differs from the name written in both stem and extension, so on a case-sensitive
// file system opening it literally would find nothing.
TEST(PngTest, ReadsFileNamesWithoutRegardToCase)
{
    TempDir dir;
    png_io::WritePng(Pattern(3, 2), dir.file("AB2403070900.png"));
    EXPECT_EQ(png_io::ReadPng(dir.file("ab2403070900.PNG")).Width(), 3);
}

TEST(PngTest, FailedWriteLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string path = dir.file("keep.png");
    png_io::WritePng(Pattern(6, 5), path);
    // A default-constructed Picture is the input that makes the write fail. The target must not
    // have been touched by then, which the read below proves by decoding the first picture again.
    EXPECT_THROW(png_io::WritePng(Picture(), path), files::EInOutError);
    ExpectSame(png_io::ReadPng(path), Pattern(6, 5));
}

// Each case is a one-row image with the colours expected from it. Transparency is dropped and not
// blended: a pixel with alpha 0 keeps its stored colour, whether the alpha comes from a channel or
// from tRNS.
TEST(PngTest, DecodesEveryColourTypeAndDepthTo8BitRgb)
{
    TempDir dir;
    struct Case {
        const char* name;
        RawPng raw;
        std::vector<Colour> want; // row 0, left to right
    };
    std::vector<Case> cases;
    {
        RawPng r = Raw(3, 1, PNG_COLOR_TYPE_PALETTE, 8);
        r.palette = {{255, 0, 0}, {0, 255, 255}, {128, 128, 128}};
        r.rows = {{2, 0, 1}};
        cases.push_back({"palette8", r, {pic::kGray, pic::kRed, pic::kAqua}});
    }
    {
        RawPng r = Raw(3, 1, PNG_COLOR_TYPE_PALETTE, 8);
        r.palette = {{255, 0, 0}, {0, 255, 255}, {128, 128, 128}};
        // Two alpha values for three entries: PNG treats the entries left over as opaque. Index 0
        // is fully transparent here and must still come back red.
        r.paletteAlpha = {0, 128};
        r.rows = {{2, 0, 1}};
        cases.push_back({"palette8-tRNS", r, {pic::kGray, pic::kRed, pic::kAqua}});
    }
    {
        RawPng r = Raw(3, 1, PNG_COLOR_TYPE_GRAY, 8);
        // The fields are index, red, green, blue, gray, so this marks gray 128 as transparent. It
        // matches the middle pixel, which must stay gray.
        r.transparent = png_color_16{0, 0, 0, 0, 128};
        r.rows = {{0, 128, 255}};
        cases.push_back({"gray8-tRNS", r, {pic::kBlack, pic::kGray, pic::kWhite}});
    }
    {
        RawPng r = Raw(2, 1, PNG_COLOR_TYPE_RGB, 8);
        // Red 255, green 255, blue 0 is the first pixel's own colour, so that pixel is transparent
        // in the file and yellow once read.
        r.transparent = png_color_16{0, 255, 255, 0, 0};
        r.rows = {{255, 255, 0, 1, 2, 3}};
        cases.push_back({"rgb8-tRNS", r, {pic::kYellow, {1, 2, 3}}});
    }
    {
        RawPng r = Raw(4, 1, PNG_COLOR_TYPE_PALETTE, 2);
        r.palette = {{0, 0, 0}, {255, 255, 0}, {1, 2, 3}, {9, 8, 7}};
        r.rows = {{0b00011011}}; // indices 0, 1, 2, 3
        cases.push_back({"palette2", r, {pic::kBlack, pic::kYellow, {1, 2, 3}, {9, 8, 7}}});
    }
    {
        RawPng r = Raw(3, 1, PNG_COLOR_TYPE_GRAY, 8);
        r.rows = {{0, 128, 255}};
        cases.push_back({"gray8", r, {pic::kBlack, pic::kGray, pic::kWhite}});
    }
    {
        RawPng r = Raw(8, 1, PNG_COLOR_TYPE_GRAY, 1);
        // Pixels are packed from the high bit down, and a 1-bit sample of 1 widens to 255. Only
        // the first four of the eight pixels are compared.
        r.rows = {{0b10100000}};
        cases.push_back({"gray1", r, {pic::kWhite, pic::kBlack, pic::kWhite, pic::kBlack}});
    }
    {
        RawPng r = Raw(2, 1, PNG_COLOR_TYPE_GRAY, 16);
        // PNG stores 16-bit samples high byte first, so 0x8080 becomes 0x80, or 128.
        r.rows = {{0xFF, 0xFF, 0x80, 0x80}};
        cases.push_back({"gray16", r, {pic::kWhite, pic::kGray}});
    }
    {
        RawPng r = Raw(2, 1, PNG_COLOR_TYPE_RGB, 16);
        r.rows = {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}};
        cases.push_back({"rgb16", r, {{255, 0, 128}, pic::kAqua}});
    }
    {
        RawPng r = Raw(2, 1, PNG_COLOR_TYPE_RGBA, 8);
        r.rows = {{255, 255, 0, 0, 128, 128, 128, 255}};
        cases.push_back({"rgba8", r, {pic::kYellow, pic::kGray}});
    }
    {
        RawPng r = Raw(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8);
        r.rows = {{255, 10, 128, 255}};
        cases.push_back({"grayalpha8", r, {pic::kWhite, pic::kGray}});
    }
    {
        RawPng r = Raw(2, 1, PNG_COLOR_TYPE_RGBA, 16);
        // The red sample 0x12FF tells scaling from truncation: 4863 / 257 is about 18.9 and rounds
        // to 19, while keeping only the high byte would give 18.
        r.rows = {{0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x12, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}};
        cases.push_back({"rgba16", r, {{0, 255, 255}, {19, 0, 255}}});
    }
    for (const Case& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".png");
        WriteRaw(c.raw, path);
        const Picture p = png_io::ReadPng(path);
        // Asserted before the pixels are read, so that a picture of the wrong size is not indexed
        // beyond its edge.
        ASSERT_EQ(p.Width(), c.raw.width) << c.name;
        ASSERT_EQ(p.Height(), 1) << c.name;
        for (std::size_t x = 0; x < c.want.size(); ++x)
            EXPECT_EQ(p.Pixel(int(x), 0), c.want[x]) << c.name << " x " << x;
    }
}

TEST(PngTest, InterlacedFileGivesTheSameRows)
{
    TempDir dir;
    const Picture src = Pattern(13, 11);
    RawPng r = Raw(13, 11, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7);
    // Each row is 13 * 3 = 39 bytes of RGB, given in normal order. Neither 13 nor 11 is a multiple
    // of Adam7's 8 by 8 tile, so the passes also cover partial tiles.
    for (int y = 0; y < 11; ++y)
        r.rows.emplace_back(src.Row(y), src.Row(y) + 13 * 3);
    WriteRaw(r, dir.file("adam7.png"));
    ExpectSame(png_io::ReadPng(dir.file("adam7.png")), src);
}

TEST(PngTest, RowReaderHandsRowsInOrderAndStopsAtTheEnd)
{
    TempDir dir;
    const Picture src = Pattern(20, 7);
    png_io::WritePng(src, dir.file("rows.png"));
    png_io::PngReader r(dir.file("rows.png"));
    ASSERT_EQ(r.Width(), 20);
    ASSERT_EQ(r.Height(), 7);
    for (int y = 0; y < 7; ++y) {
        const uint8_t* row = r.NextRow();
        // 60 is 20 pixels of three bytes. The row is compared before the next call to NextRow, so
        // the test does not rely on the pointer staying valid after that.
        EXPECT_TRUE(std::equal(row, row + 60, src.Row(y))) << "row " << y;
    }
    EXPECT_EQ(r.RowsRead(), 7);
    // An eighth call on a seven-row image must throw, not return a null or repeated row.
    EXPECT_THROW(r.NextRow(), files::EInOutError);
}

TEST(PngTest, MissingDamagedAndForeignFilesRaiseAnErrorNamingTheFile)
{
    TempDir dir;
    ExpectNamesFile(dir.file("none.png"), "none.png");

    png_io::WritePng(Pattern(200, 150), dir.file("whole.png"));
    const std::string bytes = testing_support::ReadAll(dir.file("whole.png"));
    // The first half still starts with a valid signature and header, so the error has to come from
    // running out of data.
    testing_support::WriteAll(dir.file("cut.png"), bytes.substr(0, bytes.size() / 2));
    ExpectNamesFile(dir.file("cut.png"), "cut.png");

    std::string flipped = bytes;
    // XOR with a nonzero value always changes the byte, so the damage does not depend on what the
    // compressor put there.
    flipped[bytes.size() / 2] = char(flipped[bytes.size() / 2] ^ 0x55);
    testing_support::WriteAll(dir.file("flipped.png"), flipped);
    ExpectNamesFile(dir.file("flipped.png"), "flipped.png");

    testing_support::WriteAll(dir.file("text.png"), "not a picture at all\r\n");
    ExpectNamesFile(dir.file("text.png"), "text.png");
    testing_support::WriteAll(dir.file("empty.png"), "");
    ExpectNamesFile(dir.file("empty.png"), "empty.png");
    // Twenty bytes hold the 8-byte signature, the chunk's length and type, and the width; the
    // height is cut off.
    testing_support::WriteAll(dir.file("header.png"), bytes.substr(0, 20));
    ExpectNamesFile(dir.file("header.png"), "header.png");
}

// A header declaring a size no recorder writes is refused before any pixel memory is
// taken, by both readers, with an error naming the file (the scan ends there as at a
// damaged image). The first case is a whole file of 69 bytes.
TEST(PngTest, SizesBeyondTheBoundAreRefusedFromTheHeader)
{
    using namespace png_bytes;
    TempDir dir;
    // The last two cases put a single side just one past kMaxSide, so width and height must each
    // be held to the bound.
    const struct {
        uint32_t width, height;
        int interlace;
    } cases[] = {
        {629, 1000000, 0}, {1000000, 1000000, 0}, {100000, 40000, 1},
        {png_io::kMaxSide + 1, 400, 0}, {629, png_io::kMaxSide + 1, 1},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        // The image data comes from the same four zero bytes for every case, far less than the
        // header declares, so the fixtures stay tiny.
        std::string bytes = Png(Ihdr(c.width, c.height, 8, 2, c.interlace), Zlib(std::string(4, '\0')));
        if (c.width == 629 && c.height == 1000000) {
            EXPECT_EQ(bytes.size(), 69u);
        }
        WriteAll(dir.file(name), bytes);
        ExpectNamesFile(dir.file(name), name);
        try {
            // The constructor itself must throw; no row is asked for.
            png_io::PngReader r(dir.file(name));
            ADD_FAILURE() << "row reader took " << name;
        } catch (const files::EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            // A decoding error would name the file too. This wording shows that it was the size
            // that was refused.
            EXPECT_NE(std::string(e.what()).find("larger than"), std::string::npos) << e.what();
        }
    }
    // The bound itself is read.
    png_io::WritePng(Picture(png_io::kMaxSide, 1), dir.file("widest.png"));
    // Together with the refusals at kMaxSide + 1 this fixes the limit as inclusive. A height of 1
    // keeps the picture small.
    EXPECT_EQ(png_io::ReadPng(dir.file("widest.png")).Width(), png_io::kMaxSide);
}

TEST(PngTest, ReadersOnSeveralThreadsDoNotDisturbEachOther)
{
    TempDir dir;
    const Picture a = Pattern(629, 400), b = Pattern(300, 50);
    png_io::WritePng(a, dir.file("a.png"));
    png_io::WritePng(b, dir.file("b.png"));
    testing_support::WriteAll(dir.file("bad.png"), "bad");
    // The threads only count mismatches, and the single check is made after they have ended.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i) {
                // Threads with an even and an odd number start on different files and swap each
                // round, so pictures of different sizes are decoded side by side.
                const bool first = (t + i) % 2 == 0;
                if (png_io::ReadPng(dir.file(first ? "a.png" : "b.png")).Data() != (first ? a : b).Data())
                    ++wrong;
                try {
                    // A failing read follows every good one, so error handling on one thread runs
                    // while others are decoding.
                    png_io::ReadPng(dir.file("bad.png"));
                    ++wrong;
                } catch (const files::EInOutError&) {
                }
            }
        });
    // The threads hold references to the pictures, the directory and the counter, so all must end
    // before these are used up here.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}
