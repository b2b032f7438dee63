/*
 * Turns a block of samples into bin powers with an in-place radix-2 complex FFT. Samples go into
 * the real parts of one heap array, Transform scales that array by the chosen window and hands it
 * to ComputeFFT, and BinPower reads the result from the same memory. Each transform therefore
 * overwrites its input, and a second Transform without reloading would work on the spectrum. The
 * array pointer doubles as the validity flag that the operations test first.
 */
#include "recorder/core/fourier.h"

#include <cmath>
#include <new>
#include <numbers>
#include <utility>

namespace rec {

namespace {

constexpr int32_t kMaxSpectrumSize = 8388608; // 2^23
constexpr double kPi = std::numbers::pi;

// A power of two has a single bit set, so ANDing it with its predecessor gives 0: 4096 & 4095 is
// 0, while 6 & 5 is 4. The lower bound is needed because 0 would pass the bit test. The upper
// bound also keeps the doubled indexes of ComputeFFT well inside int32_t.
bool IsAcceptedSize(int32_t size)
{
    return size >= 1 && size <= kMaxSpectrumSize && (size & (size - 1)) == 0;
}

} // namespace

TFastFourier::TFastFourier()
{
    Allocate();
}

// Delegating first matters: SetSpectrumSize does nothing unless an array already exists, so the
// 256-element one must be there to be replaced.
TFastFourier::TFastFourier(int32_t spectrumSize, TFastFourierWgtWin window) : TFastFourier()
{
    SetSpectrumSize(spectrumSize);
    SetWeightingWindow(window);
}

TFastFourier::~TFastFourier() = default;

void TFastFourier::Allocate()
{
    // Value-initialised, so every element starts as 0 + 0i.
    data_.reset(new (std::nothrow) std::complex<double>[static_cast<size_t>(n_)]());
    // The nothrow form returns null instead of throwing std::bad_alloc, so callers meet a single
    // exception type.
    if (!data_)
        throw EVemrakError("not enough memory on heap");
}

void TFastFourier::SetSpectrumSize(int32_t size)
{
    if (!data_)
        return;
    if (!IsAcceptedSize(size))
        throw EVemrakError("FFT data length must be power of 2");
    // The old block goes first, so a size that does not fit leaves no array behind.
    data_.reset();
    // Must be set before Allocate, which takes its element count from n_.
    n_ = size;
    Allocate();
}

void TFastFourier::SetWeightingWindow(TFastFourierWgtWin window)
{
    if (!data_)
        return;
    window_ = window;
}

void TFastFourier::SetSample(int32_t index, double value)
{
    if (!data_ || index < 1 || index > n_)
        return;
    data_[index - 1].real(value);
}

void TFastFourier::ClearData()
{
    if (!data_)
        return;
    for (int32_t e = 0; e < n_; ++e)
        data_[e] = 0.0;
}

void TFastFourier::Transform()
{
    if (!data_)
        return;
    const int32_t n = n_;
    // The windows that use k - half are centred on k = n/2, not midway between the ends. With n =
    // 8, fwCos2 gives 1 at k = 4, 0 at k = 8 and about 0.146 at k = 1.
    const double half = n * 0.5;
    std::complex<double>* x = data_.get();
    switch (window_) {
    case TFastFourierWgtWin::fwTriangle:
        // Rising weights from both ends meet at 1 in the two middle elements.
        for (int32_t k = 1; k <= n / 2; ++k) {
            // For n = 8 the weights run 0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25. With n = 1 the
            // loop is empty and the element keeps its value.
            const double w = 2.0 * k / n;
            x[k - 1] *= w;
            x[n - k] *= w;
        }
        break;
    case TFastFourierWgtWin::fwCos2:
        for (int32_t k = 1; k <= n; ++k) {
            const double s = std::cos((k - half) * kPi / n);
            x[k - 1] *= s * s;
        }
        break;
    case TFastFourierWgtWin::fwGauss:
        for (int32_t k = 1; k <= n; ++k) {
            const double g = (((k - half) * 3.0) / n) * 2.0; // about -3..+3
            x[k - 1] *= std::exp(g * g * (-0.5));
        }
        break;
    case TFastFourierWgtWin::fwHamming:
        for (int32_t k = 1; k <= n; ++k)
            x[k - 1] *= 0.543478261 + 0.456521739 * std::cos(2 * kPi * (k - half) / n);
        break;
    case TFastFourierWgtWin::fwBlackman:
        for (int32_t k = 1; k <= n; ++k) {
            const double c = k - half;
            x[k - 1] *= 0.42659 + 0.49656 * std::cos(2 * kPi * c / n) + 0.076848 * std::cos(4 * kPi * c / n);
        }
        break;
    default: // fwRectangle and byte values above fwBlackman
        break;
    }
    ComputeFFT(+1);
}

void TFastFourier::ComputeFFT(int32_t sign)
{
    if (!data_)
        return;
    const int32_t n = n_;
    const int32_t n2 = 2 * n;
    // The elements as 2N doubles, real part first (the layout std::complex guarantees).
    double* d = reinterpret_cast<double*>(data_.get());

    // Bit-reversal reordering; j is the 0-based double index of the partner element.
    int32_t j = 0;
    for (int32_t p = 0; p < n2; p += 2) {
        // Swapping only when p is below j exchanges each pair once; without the test the second
        // visit would undo the first.
        if (p < j) {
            std::swap(d[j], d[p]);
            std::swap(d[j + 1], d[p + 1]);
        }
        int32_t m = n;
        // Adds one to j with the carry running from the top bit downwards. For n = 4, j takes the
        // values 0, 4, 2, 6 while p takes 0, 2, 4, 6, so only elements 1 and 2 change places.
        while (m >= 2 && m <= j) {
            j -= m;
            m /= 2;
        }
        j += m;
    }

    // Butterflies, stage by stage; two sines per stage, the recurrence gives the
    // other twiddle factors.
    for (int32_t mmax = 2; n2 > mmax;) {
        const int32_t istep = 2 * mmax;
        const double theta = sign * 2 * kPi / mmax;
        const double h = std::sin(theta / 2);
        // This is cos(theta) - 1 written through the half angle, which avoids the digits lost by
        // subtracting nearly equal numbers when theta is small.
        const double wpr = -2 * h * h;
        const double wpi = std::sin(theta);
        double wr = 1;
        double wi = 0;
        for (int32_t m = 0; m < mmax; m += 2) {
            for (int32_t i = m; i < n2; i += istep) {
                const int32_t k = i + mmax;
                const double tr = wr * d[k] - wi * d[k + 1];
                const double ti = wr * d[k + 1] + wi * d[k];
                d[k] = d[i] - tr;
                d[k + 1] = d[i + 1] - ti;
                d[i] += tr;
                d[i + 1] += ti;
            }
            // The update of wi needs the old wr, which the next line overwrites.
            const double wt = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + wt * wpi + wi;
        }
        mmax = istep;
    }

    if (sign < 0) {
        for (int32_t i = 0; i < n2; ++i)
            d[i] /= n;
    }
}

double TFastFourier::BinPower(int32_t k) const
{
    if (!data_ || k < 0 || k > n_ / 2)
        return 0;
    const std::complex<double>* x = data_.get();
    // Bin 0 has no mirror element: n_ - 0 would index one past the end of the array.
    if (k == 0)
        return std::norm(x[0]) / n_;
    // A real signal splits its power equally between k and N - k. A sine of amplitude 1 centred on
    // a bin, with N = 4096 and no weighting, gives (2048² + 2048²) / 4096 = 2048.
    return (std::norm(x[k]) + std::norm(x[n_ - k])) / n_;
}

// The span points into the live array, so a later SetSpectrumSize leaves it dangling.
std::span<const std::complex<double>> TFastFourier::Elements() const
{
    if (!data_)
        return {};
    return {data_.get(), static_cast<size_t>(n_)};
}

} // namespace rec
