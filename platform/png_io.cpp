/*
 * Decodes PNG files to rows of 8-bit RGB and encodes pictures back, both through libpng. Reading
 * starts in the PngReader constructor, which opens the file and lets ReadHeader set up the
 * conversions; NextRow then delivers rows in order, and ReadPng copies them into a picture.
 * Writing encodes into a string in memory and touches the target file only after libpng has
 * finished. Both directions share OnError, which stores the message and jumps back to the setjmp
 * of the helper now running.
 */
#include "platform/png_io.h"

#include "platform/files.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace png_io {

// libpng reports errors by longjmp. Every libpng call runs inside one of the small
// functions below, which hold no C++ object across the jump and return false on
// failure; the message is kept in the state and thrown from ordinary code.
struct PngReader::State {
    std::string path;
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // OnError fills this through libpng's error pointer and ReadHeader writes its size refusal
    // here; empty means no message was given.
    char error[256] = {};
    int width = 0, height = 0;
    bool interlaced = false;
    int rowsRead = 0;
    std::vector<uint8_t> row;   // the row handed out
    std::vector<uint8_t> whole; // an interlaced image, decoded at once

    // Also covers a constructor that throws half way: s_ is already built by then, so whatever was
    // opened or allocated is released here, and the null checks skip the rest.
    ~State()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }

    // Throws, so it is called only after a helper has returned false, never between setjmp and a
    // libpng call.
    [[noreturn]] void Fail() const
    {
        throw files::EInOutError("Invalid PNG file \"" + path + "\": " +
                                 (error[0] ? error : "damaged image data"));
    }
};

namespace {

// libpng requires that an error handler never returns, hence the jump; the setjmp of the calling
// helper then yields 1 and that helper returns false.
void OnError(png_structp png, png_const_charp msg)
{
    auto* err = static_cast<char*>(png_get_error_ptr(png));
    // The 256 must match the size of the error arrays in both State and WriteState, since only a
    // bare pointer arrives here; longer messages are cut.
    std::snprintf(err, 256, "%s", msg ? msg : "");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Reads the header and sets the decoding to 8-bit RGB.
bool ReadHeader(PngReader::State* s)
{
    // Set anew in each helper, because a jump buffer is valid only while the function that called
    // setjmp is still running.
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_init_io(s->png, s->file);
    png_read_info(s->png, s->info);
    const png_uint_32 w = png_get_image_width(s->png, s->info), h = png_get_image_height(s->png, s->info);
    // Checked before any row buffer is sized. A 5000 x 100 file ends here with "5000 x 100 pixels
    // is larger than 4096 x 4096".
    if (w > png_uint_32(kMaxSide) || h > png_uint_32(kMaxSide)) {
        std::snprintf(s->error, sizeof s->error, "%u x %u pixels is larger than %d x %d", unsigned(w),
                      unsigned(h), kMaxSide, kMaxSide);
        return false;
    }
    const int type = png_get_color_type(s->png, s->info);
    const int depth = png_get_bit_depth(s->png, s->info);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(s->png);
    // Gray of 1, 2 or 4 bits is stretched to the full range: in a 1-bit file the sample 1 becomes
    // 255.
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(s->png);
    if (depth == 16)
        png_set_scale_16(s->png);
    // Palette expansion turns a transparency chunk into alpha; it is dropped like any other.
    if ((type & PNG_COLOR_MASK_ALPHA) || png_get_valid(s->png, s->info, PNG_INFO_tRNS))
        png_set_strip_alpha(s->png);
    if (!(type & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(s->png);
    // The call returns the number of passes, 7 for an interlaced file and 1 otherwise. It has to
    // come before png_read_update_info, which fixes the row layout from the transformations
    // requested so far.
    s->interlaced = png_set_interlace_handling(s->png) > 1;
    png_read_update_info(s->png, s->info);
    s->width = int(png_get_image_width(s->png, s->info));
    s->height = int(png_get_image_height(s->png, s->info));
    // NextRow's callers and the buffers rely on exactly width * 3 bytes per row, so any other
    // layout is turned into an error; png_error jumps to the setjmp above.
    if (png_get_channels(s->png, s->info) != 3 || png_get_bit_depth(s->png, s->info) != 8 ||
        png_get_rowbytes(s->png, s->info) != png_size_t(s->width) * 3)
        png_error(s->png, "unsupported pixel format");
    return true;
}

bool ReadRow(PngReader::State* s, png_bytep row)
{
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_read_row(s->png, row, nullptr);
    return true;
}

bool ReadImage(PngReader::State* s, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_read_image(s->png, rows);
    return true;
}

} // namespace

PngReader::PngReader(const std::string& path) : s_(std::make_unique<State>())
{
    s_->path = path;
    s_->file = std::fopen(files::Resolve(path).c_str(), "rb");
    if (!s_->file)
        throw files::EInOutError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    s_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s_->error, OnError, OnWarning);
    if (s_->png)
        s_->info = png_create_info_struct(s_->png);
    if (!s_->png || !s_->info)
        throw std::bad_alloc();
    if (!ReadHeader(s_.get()))
        s_->Fail();
    // An interlaced image is complete only after its last pass, so no finished row can be handed
    // out earlier. The buffer takes width * 3 * height bytes, at most 4096 * 3 * 4096 = 50331648.
    if (s_->interlaced) {
        s_->whole.resize(std::size_t(s_->width) * 3 * std::size_t(s_->height));
        // Needed only during the decoding: the pointers lead into whole, which stays in the state
        // for NextRow.
        std::vector<png_bytep> rows(std::size_t(s_->height));
        for (int y = 0; y < s_->height; ++y)
            rows[std::size_t(y)] = s_->whole.data() + std::size_t(y) * std::size_t(s_->width) * 3;
        if (!ReadImage(s_.get(), rows.data()))
            s_->Fail();
    } else {
        s_->row.resize(std::size_t(s_->width) * 3);
    }
}

PngReader::~PngReader() = default;

int PngReader::Width() const { return s_->width; }
int PngReader::Height() const { return s_->height; }
int PngReader::RowsRead() const { return s_->rowsRead; }

// For an interlaced file this just steps through the decoded image; otherwise it decodes one more
// row into the same buffer, overwriting the previous one.
const uint8_t* PngReader::NextRow()
{
    if (s_->rowsRead >= s_->height)
        throw files::EInOutError("Read beyond the last row of \"" + s_->path + "\"");
    // Counted before decoding, so a row that fails is included in RowsRead.
    const int y = s_->rowsRead++;
    if (s_->interlaced)
        return s_->whole.data() + std::size_t(y) * std::size_t(s_->width) * 3;
    if (!ReadRow(s_.get(), s_->row.data()))
        s_->Fail();
    return s_->row.data();
}

pic::Picture ReadPng(const std::string& path)
{
    PngReader r(path);
    pic::Picture p(r.Width(), r.Height());
    for (int y = 0; y < r.Height(); ++y)
        std::memcpy(p.Row(y), r.NextRow(), std::size_t(r.Width()) * 3);
    return p;
}

namespace {

struct WriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char error[256] = {};
    std::string* out = nullptr;
};

// Appends libpng's output to the string given to png_set_write_fn. A C++ exception must not pass
// through libpng's C frames, so a failed append is reported as a libpng error.
void OnWrite(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), n);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

// Nothing to flush, as the output is a string; a function is still passed because libpng would
// otherwise install its own flush for a FILE.
void OnFlush(png_structp) {}

bool Encode(WriteState* w, const pic::Picture* p, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(w->png)))
        return false;
    png_set_write_fn(w->png, w->out, OnWrite, OnFlush);
    png_set_IHDR(w->png, w->info, png_uint_32(p->Width()), png_uint_32(p->Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w->png, w->info);
    png_write_image(w->png, rows);
    png_write_end(w->png, w->info);
    return true;
}

} // namespace

// The row pointers and the output string live here rather than in Encode, so a jump inside Encode
// skips no destructor.
void WritePng(const pic::Picture& picture, const std::string& path)
{
    if (picture.Width() == 0 || picture.Height() == 0)
        throw files::EInOutError("Cannot write the empty picture to \"" + path + "\"");
    std::string bytes;
    WriteState w;
    w.out = &bytes;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w.error, OnError, OnWarning);
    if (w.png)
        w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info) {
        // Either creation may have failed; libpng accepts a null struct here.
        png_destroy_write_struct(&w.png, nullptr);
        throw std::bad_alloc();
    }
    std::vector<png_bytep> rows(std::size_t(picture.Height()));
    // libpng's signature wants non-const rows although writing only reads them.
    for (int y = 0; y < picture.Height(); ++y)
        rows[std::size_t(y)] = const_cast<png_bytep>(picture.Row(y));
    const bool ok = Encode(&w, &picture, rows.data());
    const std::string err = w.error;
    // Released before the result is examined, so the throw below leaks nothing.
    png_destroy_write_struct(&w.png, &w.info);
    if (!ok)
        throw files::EInOutError("Cannot write PNG file \"" + path + "\": " + err);
    pic::WriteImageFile(path, bytes);
}

} // namespace png_io
