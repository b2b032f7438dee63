/*
 * Checks the JPEG and BMP writers by reading their files back independently: libjpeg decodes the
 * JPEG, and the BMP is read byte by byte at fixed header offsets. A picture of flat colour blocks
 * must return from the JPEG with the same size and nearly the same colours. The last test sends
 * the PNG, JPEG and BMP writers to a folder that does not exist and expects an error that names
 * the path.
 */
#include "platform/bmp_io.h"
#include "platform/files.h"
#include "platform/jpeg_io.h"
#include "platform/png_io.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

using pic::Colour;
using pic::Picture;
using testing_support::TempDir;

namespace {

// Four colour blocks, like the chart cells of the upload picture.
Picture Blocks()
{
    Picture p(64, 48, pic::kWhite);
    p.pen = pic::kBlack;
    p.brush = pic::kRed;
    p.FillRect(0, 0, 32, 24);
    p.brush = pic::kBlue;
    p.FillRect(32, 0, 64, 24);
    p.brush = Colour{0, 128, 0};
    p.FillRect(0, 24, 32, 48);
    return p;
}

struct Decoded {
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    int lumaQuant0 = 0; // first luminance quantisation step
    Picture pixels;
};

Decoded DecodeJpeg(const std::string& bytes)
{
    Decoded d;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err); // a broken file ends the test program: fine here
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    d.progressive = cinfo.progressive_mode;
    d.lumaQuant0 = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : 0;
    // jpeg_read_header sets a default output colour space, so the choice of RGB has to come after
    // it and before jpeg_start_decompress.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    d.width = int(cinfo.output_width);
    d.height = int(cinfo.output_height);
    d.components = cinfo.output_components;
    d.pixels = Picture(d.width, d.height);
    // Each read advances output_scanline, which ends the loop. The decoder writes straight into
    // the picture row, which works because both use three bytes per pixel in red, green, blue
    // order.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = d.pixels.Row(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return d;
}

bool Close(Colour a, Colour b, int tol)
{
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

uint32_t Le32(const std::string& s, std::size_t at)
{
    // Each byte goes through uint8_t first, because a negative char would widen with all its
    // higher bits set.
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

} // namespace

TEST(JpegTest, BaselineColourAtQuality90WithCloseColours)
{
    TempDir dir;
    const std::string path = dir.file("AB_032024.jpg");
    testing_support::WriteAll(path, "old");
    jpeg_io::WriteJpeg(Blocks(), path);
    const std::string bytes = testing_support::ReadAll(path);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_NE(bytes.find("\xFF\xC0"), std::string::npos); // baseline frame marker
    const Decoded d = DecodeJpeg(bytes);
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 48);
    EXPECT_EQ(d.components, 3);
    EXPECT_FALSE(d.progressive);
    // Quality 90 gives libjpeg a scale of 200 - 2 * 90 = 20 percent, and (16 * 20 + 50) / 100 = 3
    // in whole numbers.
    EXPECT_EQ(d.lumaQuant0, 3); // 16 scaled to quality 90
    const struct {
        int x, y;
        Colour c;
    } probes[] = {{10, 10, pic::kRed}, {50, 10, pic::kBlue}, {10, 40, {0, 128, 0}}, {50, 40, pic::kWhite}};
    // The probes lie more than a dozen pixels from the borders between blocks, where lossy coding
    // mixes neighbouring colours.
    for (const auto& pr : probes) {
        const Colour got = d.pixels.Pixel(pr.x, pr.y);
        EXPECT_TRUE(Close(got, pr.c, 12))
            << pr.x << "," << pr.y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
    }
}

TEST(BmpTest, Writes24BitBottomUpRowsWithPadding)
{
    TempDir dir;
    const std::string path = dir.file("tempo.bmp");
    Picture p(5, 2, pic::kWhite); // 15 bytes a row, padded to 16
    p.SetPixel(0, 0, Colour{1, 2, 3});
    p.SetPixel(4, 1, Colour{7, 8, 9});
    testing_support::WriteAll(path, "an older, longer bitmap file than the new one");
    bmp_io::WriteBmp(p, path);
    const std::string s = testing_support::ReadAll(path);
    ASSERT_EQ(s.size(), 54u + 2 * 16);
    EXPECT_EQ(s.substr(0, 2), "BM");
    EXPECT_EQ(Le32(s, 2), s.size());
    EXPECT_EQ(Le32(s, 10), 54u); // pixel data offset
    EXPECT_EQ(Le32(s, 14), 40u); // info header size
    EXPECT_EQ(Le32(s, 18), 5u);
    EXPECT_EQ(Le32(s, 22), 2u); // positive height: bottom-up
    EXPECT_EQ(uint8_t(s[26]) | uint8_t(s[27]) << 8, 1);
    EXPECT_EQ(uint8_t(s[28]) | uint8_t(s[29]) << 8, 24);
    EXPECT_EQ(Le32(s, 30), 0u); // no compression
    // Bottom row first, blue-green-red.
    EXPECT_EQ(s.substr(54 + 12, 3), std::string("\x09\x08\x07", 3));
    // Picture row 1 is stored first, so its pixel x = 4 lies 4 * 3 = 12 bytes into the data;
    // picture row 0 starts one padded row of 16 bytes later.
    EXPECT_EQ(s.substr(54 + 16, 3), std::string("\x03\x02\x01", 3));
    EXPECT_EQ(s[54 + 15], '\0');
}

TEST(ImageWriterTest, WriteIntoMissingFolderNamesTheFile)
{
    TempDir dir;
    const struct {
        const char* name;
        void (*write)(const Picture&, const std::string&);
    } writers[] = {
        {"x.png", [](const Picture& p, const std::string& f) { png_io::WritePng(p, f); }},
        {"x.jpg", [](const Picture& p, const std::string& f) { jpeg_io::WriteJpeg(p, f); }},
        {"tempo.bmp", [](const Picture& p, const std::string& f) { bmp_io::WriteBmp(p, f); }},
    };
    // ADD_FAILURE does not leave the test, so the remaining writers are still tried when one
    // raises no error.
    for (const auto& w : writers) {
        const std::string path = dir.file(std::string("img/") + w.name);
        try {
            w.write(Blocks(), path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const files::EInOutError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    // A writer must not create the folder either.
    EXPECT_FALSE(testing_support::Exists(dir.file("img")));
}
