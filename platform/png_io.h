#pragma once
// PNG files through libpng. Any colour type and bit depth is decoded to 8-bit RGB
// (palette expanded, gray copied to all three channels, alpha and transparency
// dropped, 16-bit scaled). Every failure raises files::EInOutError whose message
// names the file. No global state: separate readers may run on separate threads at once.
#include "platform/picture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace png_io {

// The largest width and height read. The recorder writes 629 x 400 and the analysis
// takes heights up to 1010; a file declaring more is refused from its header, before
// any pixel memory is taken, so a few tiny hostile files cannot exhaust the memory.
inline constexpr int kMaxSide = 4096;

// Hands an image over one row at a time, top to bottom, without holding the whole
// picture (an interlaced file is the exception: it is decoded whole first).
class PngReader {
public:
    explicit PngReader(const std::string& path); // opens and reads the header
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    int Width() const;
    int Height() const;
    // The next row as Width() * 3 bytes r, g, b; valid until the next call. A read
    // past the last row or damaged image data raises the error.
    const uint8_t* NextRow();
    int RowsRead() const;

    struct State; // decoder state, opaque

private:
    std::unique_ptr<State> s_;
};

pic::Picture ReadPng(const std::string& path);

// Writes an 8-bit RGB PNG. The data go to a new file beside the target, which is
// then renamed over it, so a failure leaves an existing file as it was.
void WritePng(const pic::Picture& picture, const std::string& path);

} // namespace png_io
