#pragma once
// The recorder's spectrum engine: N complex elements, a weighting window, an in-place
// radix-2 transform and the power of one bin at a time. One spectrum is:
// ClearData, SetSample for 1..N, Transform, then BinPower for each bin wanted.
// ClearData must come first because SetSample writes only real parts and the
// previous transform left imaginary parts behind.
#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace rec {

// Raised with "FFT data length must be power of 2" or "not enough memory on heap".
class EVemrakError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stored as one byte; any value above fwBlackman weights like fwRectangle.
enum class TFastFourierWgtWin : uint8_t {
    fwRectangle,
    fwTriangle,
    fwCos2,
    fwGauss,
    fwHamming,
    fwBlackman,
};

class TFastFourier {
public:
    // N = 256, all elements 0, fwRectangle.
    TFastFourier();
    // As the recorder's form sets it up: constructed as above, then both setters
    // applied (the recorder uses 4096 and fwRectangle).
    TFastFourier(int32_t spectrumSize, TFastFourierWgtWin window);
    ~TFastFourier();

    TFastFourier(const TFastFourier&) = delete;
    TFastFourier& operator=(const TFastFourier&) = delete;

    int32_t SpectrumSize() const { return n_; }
    // A power of two from 1 to 2^23; anything else raises before anything changes.
    // An accepted size replaces the elements by N zeros.
    void SetSpectrumSize(int32_t size);

    TFastFourierWgtWin WeightingWindow() const { return window_; }
    void SetWeightingWindow(TFastFourierWgtWin window);

    // Real part of element index-1 for index 1..N; other indexes are ignored.
    void SetSample(int32_t index, double value);
    void ClearData();
    // Weights every element by the window, then ComputeFFT(+1).
    void Transform();
    // In place: element k becomes the sum of x(n) e^(sign 2 pi i n k / N); a negative sign
    // also divides by N.
    void ComputeFFT(int32_t sign);
    // Bin k in 0..N / 2: (|X(k)|^2 + |X(N-k)|^2) / N, and |X(0)|^2 / N for k = 0;
    // 0 outside that range. Bin N / 2 counts its element twice.
    double BinPower(int32_t k) const;

    // Read-only view of the N elements; empty after a failed allocation.
    std::span<const std::complex<double>> Elements() const;

private:
    void Allocate();

    int32_t n_ = 256;
    // Null after a failed allocation: every operation then does nothing.
    std::unique_ptr<std::complex<double>[]> data_;
    TFastFourierWgtWin window_ = TFastFourierWgtWin::fwRectangle;
};

} // namespace rec
