#pragma once
// The recorder's own PNG form (8-bit RGB, not interlaced) decoded in one pass: the
// IDAT stream inflated by libdeflate in one call, every chunk CRC and the zlib
// check sum verified, the five row filters undone. Anything else, and every file
// with a fault of any kind, is declined, so the caller reads it through libpng and
// its error texts stay those of libpng.
#include <cstddef>
#include <cstdint>
#include <vector>

struct libdeflate_decompressor;

namespace png_fast {

// Undoes the row filters of `height` rows of 8-bit RGB, each a filter byte and
// width * 3 bytes (width at most png_io::kMaxSide), in place; false at an unknown filter.
bool Unfilter(uint8_t* raw, int width, int height);

// One per thread: holds the decompressor and the buffers reused from file to file.
class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Decodes the file bytes; false when declined (then nothing here is valid).
    bool Decode(const uint8_t* data, std::size_t size);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row y as Width() * 3 bytes r, g, b, until the next Decode.
    const uint8_t* Row(int y) const { return raw_.data() + std::size_t(y) * Stride() + 1; }

private:
    std::size_t Stride() const { return 1 + std::size_t(width_) * 3; }

    libdeflate_decompressor* inflater_ = nullptr;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> idat_; // the IDAT data joined, when it spans several chunks
    std::vector<uint8_t> raw_;  // filter byte and pixels of each row, unfiltered in place
};

} // namespace png_fast
