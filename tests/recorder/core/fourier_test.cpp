/*
 * Puts a Fourier component through its public calls: real samples go in by 1-based number, a
 * transform overwrites them in place, and elements or bin powers are read back. Because one array
 * holds both input and output, ComputeFFT(-1) after Transform recovers the weighted samples, which
 * is how the window tests see the weights. Spectra of random signals are compared with a slow
 * direct sum that shares no code with the component. The last test lowers the address-space limit
 * and therefore runs in a child process, so the limit cannot reach the other tests.
 */
#include "recorder/core/fourier.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using rec::EVemrakError;
using rec::TFastFourier;
using rec::TFastFourierWgtWin;

namespace {

using cplx = std::complex<double>;

// The message of the EVemrakError that f raises, or "" when it raises none.
template <class F>
std::string ErrorOf(F f)
{
    try {
        // Other exception types pass through to the caller, so an unexpected kind of failure is
        // not mistaken for a message.
        f();
    } catch (const EVemrakError& e) {
        return e.what();
    }
    return "";
}

std::vector<double> RandomSignal(int32_t n, unsigned seed)
{
    // A fixed seed repeats the same signal from run to run, but the distribution's algorithm may
    // differ between standard libraries, so no test may rely on particular values.
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = dist(gen);
    return x;
}

void Load(TFastFourier& fft, const std::vector<double>& x)
{
    // SetSample replaces only real parts, so without this call the imaginary parts of an earlier
    // transform would become part of the new input.
    fft.ClearData();
    for (size_t i = 0; i < x.size(); ++i)
        fft.SetSample(static_cast<int32_t>(i + 1), x[i]);
}

// Sum over n of x(n) e^(sign 2 pi i n k / N), in long double with the angle reduced
// exactly, so it is far more accurate than the transform it checks.
std::vector<cplx> DirectSum(const std::vector<cplx>& x, int sign)
{
    const size_t n = x.size();
    std::vector<long double> cosine(n), sine(n);
    for (size_t m = 0; m < n; ++m) {
        // sign * 2 becomes long double before it meets m. Multiplied directly by the unsigned m, a
        // sign of -1 would wrap round to a huge positive number.
        const long double a = sign * 2 * std::numbers::pi_v<long double> * m / n;
        cosine[m] = std::cos(a);
        sine[m] = std::sin(a);
    }
    std::vector<cplx> out(n);
    for (size_t k = 0; k < n; ++k) {
        long double re = 0, im = 0;
        for (size_t t = 0; t < n; ++t) {
            // The exponential repeats after N steps, so the product can be reduced in integers
            // without rounding: for N = 8, t = 3 and k = 5, 15 becomes 7. It also keeps the index
            // inside the tables.
            const size_t m = (t * k) % n;
            re += x[t].real() * cosine[m] - x[t].imag() * sine[m];
            im += x[t].real() * sine[m] + x[t].imag() * cosine[m];
        }
        out[k] = cplx(static_cast<double>(re), static_cast<double>(im));
    }
    return out;
}

// Largest element difference relative to the largest expected magnitude.
double RelativeError(std::span<const cplx> got, const std::vector<cplx>& want)
{
    // got needs at least as many elements as want, and want needs a non-zero element: an exact
    // match of all zeros would give 0/0, a NaN, which fails every EXPECT_LT.
    double err = 0, scale = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        err = std::max(err, std::abs(got[i] - want[i]));
        scale = std::max(scale, std::abs(want[i]));
    }
    return err / scale;
}

} // namespace

TEST(FastFourier, ConstructionDefaultsAndRecorderSetup)
{
    TFastFourier plain;
    EXPECT_EQ(plain.SpectrumSize(), 256);
    EXPECT_EQ(plain.WeightingWindow(), TFastFourierWgtWin::fwRectangle);
    ASSERT_EQ(plain.Elements().size(), 256u);
    for (cplx e : plain.Elements())
        EXPECT_EQ(e, cplx(0, 0));

    TFastFourier recorder(4096, TFastFourierWgtWin::fwHamming);
    EXPECT_EQ(recorder.SpectrumSize(), 4096);
    EXPECT_EQ(recorder.Elements().size(), 4096u);
    EXPECT_EQ(recorder.WeightingWindow(), TFastFourierWgtWin::fwHamming);

    EXPECT_EQ(ErrorOf([] { TFastFourier bad(100, TFastFourierWgtWin::fwRectangle); }),
              "FFT data length must be power of 2");
}

TEST(FastFourier, AcceptedSizesReplaceElementsByZeros)
{
    // 8388608 is 2^23, the largest size accepted here; the next power of two is among the refused
    // sizes of the following test. The list also covers growing and shrinking from the default
    // 256, down to a single element.
    for (int32_t size : {4096, 1, 2, 8388608}) {
        SCOPED_TRACE(size);
        TFastFourier fft;
        fft.SetSample(1, 5.0);
        fft.Transform(); // leaves non-zero parts everywhere
        fft.SetSpectrumSize(size);
        EXPECT_EQ(fft.SpectrumSize(), size);
        ASSERT_EQ(fft.Elements().size(), static_cast<size_t>(size));
        EXPECT_TRUE(std::all_of(fft.Elements().begin(), fft.Elements().end(),
                                [](cplx e) { return e == cplx(0, 0); }));
    }
}

TEST(FastFourier, RefusedSizesChangeNothing)
{
    // Being a power of two is not enough: 16777216 and 1 << 30 are refused with the same message.
    // Zero and the int32_t minimum are there because bit tricks for powers of two tend to let them
    // through; the minimum has exactly one bit set.
    const int32_t refused[] = {0, -4096, 3, 4097, 16777216, 1 << 30, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max()};
    for (int32_t size : refused) {
        SCOPED_TRACE(size);
        TFastFourier fft(16, TFastFourierWgtWin::fwRectangle);
        // A marker that shows the old array survives with its contents; sample 3 is element 2.
        fft.SetSample(3, 2.5);
        EXPECT_EQ(ErrorOf([&] { fft.SetSpectrumSize(size); }), "FFT data length must be power of 2");
        EXPECT_EQ(fft.SpectrumSize(), 16);
        ASSERT_EQ(fft.Elements().size(), 16u);
        EXPECT_EQ(fft.Elements()[2], cplx(2.5, 0));
    }
}

TEST(FastFourier, SetSampleWritesOnlyTheRealPartInRange)
{
    TFastFourier fft(8, TFastFourierWgtWin::fwRectangle);
    fft.SetSample(2, 1.0);
    fft.ComputeFFT(+1); // element k is now e^(2 pi i k / 8): imaginary parts set
    const std::vector<cplx> before(fft.Elements().begin(), fft.Elements().end());

    // Samples run from 1 to 8 here, so 0, 9 and -1 lie just outside and must be ignored without an
    // error.
    fft.SetSample(0, 9.0);
    fft.SetSample(9, 9.0);
    fft.SetSample(-1, 9.0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), fft.Elements().begin()));

    fft.SetSample(8, 7.0);
    fft.SetSample(1, -3.0);
    EXPECT_EQ(fft.Elements()[7], cplx(7.0, before[7].imag()));
    EXPECT_EQ(fft.Elements()[0], cplx(-3.0, before[0].imag()));
    // Guards the check on element 7: its imaginary part is about -0.707, so a SetSample that
    // cleared it could not pass unnoticed.
    EXPECT_NE(before[7].imag(), 0.0);
}

TEST(FastFourier, UnitImpulseGivesFlatSpectrum)
{
    // At N = 1 sample 2 is out of range and ignored, and the loop over bins from 1 to N/2 runs
    // zero times.
    for (int32_t n : {1, 2, 8, 4096}) {
        SCOPED_TRACE(n);
        TFastFourier fft(n, TFastFourierWgtWin::fwRectangle);
        fft.SetSample(2, 3.0); // complex leftovers that ClearData must remove
        fft.Transform();
        fft.ClearData();
        fft.SetSample(1, 1.0);
        fft.Transform();
        for (cplx e : fft.Elements())
            ASSERT_EQ(e, cplx(1, 0));
        // Bin 0 has no mirror, so its power is |1|^2 / N, while the bins below add two elements:
        // for N = 8, 0.125 against 0.25.
        EXPECT_DOUBLE_EQ(fft.BinPower(0), 1.0 / n);
        for (int32_t k = 1; k <= n / 2; ++k) // bin N / 2 counts its element twice
            ASSERT_DOUBLE_EQ(fft.BinPower(k), 2.0 / n) << "bin " << k;
        EXPECT_EQ(fft.BinPower(-1), 0.0);
        EXPECT_EQ(fft.BinPower(n / 2 + 1), 0.0);
        // The extreme values check that the range test itself does not overflow, for instance
        // while working out the mirror index.
        EXPECT_EQ(fft.BinPower(std::numeric_limits<int32_t>::min()), 0.0);
        EXPECT_EQ(fft.BinPower(std::numeric_limits<int32_t>::max()), 0.0);
    }
}

TEST(FastFourier, BinPowerAddsTheMirrorElement)
{
    // Elements 1, 3 + i, -1, -i: bins k and N-k differ, as they never do for real input.
    TFastFourier fft(4, TFastFourierWgtWin::fwRectangle);
    fft.SetSample(2, 1.0);
    fft.ComputeFFT(+1); // 1, i, -1, -i
    fft.SetSample(2, 3.0);
    EXPECT_NEAR(fft.BinPower(0), 1.0 / 4, 1e-15);
    // |3 + i|^2 is 10 and the mirror element -i adds 1, giving 11/4. Doubling element 1 instead
    // would give 20/4, a difference that real input could never show.
    EXPECT_NEAR(fft.BinPower(1), (9.0 + 1.0 + 1.0) / 4, 1e-15);
    EXPECT_NEAR(fft.BinPower(2), 2.0 / 4, 1e-15);
    EXPECT_EQ(fft.BinPower(3), 0.0);
}

TEST(FastFourier, RealCosinePutsHalfNInItsBin)
{
    constexpr int32_t n = 4096;
    TFastFourier fft(n, TFastFourierWgtWin::fwRectangle);
    for (int32_t k0 : {1, 280, 437, 600, 2047}) {
        SCOPED_TRACE(k0);
        // The recorder's order: the previous spectrum's imaginary parts are still there.
        fft.ClearData();
        for (int32_t t = 0; t < n; ++t)
            fft.SetSample(t + 1, std::cos(2 * std::numbers::pi * k0 * t / n));
        fft.Transform();
        // A unit cosine puts N/2 into each of elements k0 and N - k0. Their squares add up to
        // N^2/2, and dividing by N leaves N/2 = 2048. This holds only strictly between bins 0 and
        // N/2, hence the choice of k0 from 1 to 2047.
        EXPECT_NEAR(fft.BinPower(k0), n / 2.0, 1e-8);
        for (int32_t k = 0; k <= n / 2; ++k) {
            if (k != k0) {
                // Power is quadratic in the rounding error, so 1e-12 still admits stray element
                // magnitudes up to about 4.5e-5.
                ASSERT_NEAR(fft.BinPower(k), 0.0, 1e-12) << "bin " << k;
            }
        }
    }
}

TEST(FastFourier, TriangleOnFourElements)
{
    TFastFourier fft(4, TFastFourierWgtWin::fwTriangle);
    Load(fft, {1, 1, 1, 1});
    fft.Transform();
    fft.ComputeFFT(-1); // back to the weighted samples
    // The peak is shared by the two middle samples, and the weights fall by 2/N per step on both
    // sides, here 0.5.
    const double want[] = {0.5, 1, 1, 0.5};
    for (int e = 0; e < 4; ++e) {
        EXPECT_NEAR(fft.Elements()[e].real(), want[e], 1e-15) << "element " << e;
        EXPECT_NEAR(fft.Elements()[e].imag(), 0.0, 1e-15) << "element " << e;
    }
}

// Weights on N = 8 at n = 1 (an end), 4 (the middle, c = 0), 5 and 8 (the other end,
// c = N/2), read back by undoing the transform of a constant 1.
TEST(FastFourier, WindowWeightsAtEndsAndMiddle)
{
    // The triangle is symmetric about the gap between samples 4 and 5, but the curved windows are
    // centred on sample 4, so their two ends differ: c is 3 at n = 1 and 4 at n = 8. For fwCos2
    // the weight is cos^2(pi c / 8), which gives 0.146 at n = 1, 0.854 at n = 5 and 0 at n = 8.
    const struct {
        TFastFourierWgtWin window;
        double w1, w4, w5, w8;
    } cases[] = {
        {TFastFourierWgtWin::fwRectangle, 1, 1, 1, 1},
        {TFastFourierWgtWin::fwTriangle, 0.25, 1, 1, 0.25},
        {TFastFourierWgtWin::fwCos2, 0.1464466094067263, 1, 0.8535533905932737, 0},
        {TFastFourierWgtWin::fwGauss, 0.07955950871822769, 1, 0.7548396019890073, 0.011108996538242306},
        {TFastFourierWgtWin::fwHamming, 0.22066864359402483, 1, 0.8662878784059751, 0.086956522},
        {TFastFourierWgtWin::fwBlackman, 0.07546905673400799, 0.999998, 0.7777109432659921, 0.006878},
        {static_cast<TFastFourierWgtWin>(6), 1, 1, 1, 1},
        {static_cast<TFastFourierWgtWin>(255), 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.window));
        TFastFourier fft(8, c.window);
        // The bare values 6 and 255 must also be kept as given, although they weight like the
        // rectangle.
        EXPECT_EQ(fft.WeightingWindow(), c.window);
        Load(fft, std::vector<double>(8, 1.0));
        fft.Transform();
        fft.ComputeFFT(-1);
        const auto e = fft.Elements();
        EXPECT_NEAR(e[0].real(), c.w1, 1e-13);
        EXPECT_NEAR(e[3].real(), c.w4, 1e-13);
        EXPECT_NEAR(e[4].real(), c.w5, 1e-13);
        EXPECT_NEAR(e[7].real(), c.w8, 1e-13);
    }
}

TEST(FastFourier, WindowWeightsImaginaryPartsToo)
{
    // After one transform the elements are complex; a second Transform must weight
    // both parts. Undo both transforms and compare with the weights applied twice.
    TFastFourier fft(8, TFastFourierWgtWin::fwRectangle);
    const std::vector<double> x = RandomSignal(8, 3);
    Load(fft, x);
    // ComputeFFT applies no window, and the triangle is set only afterwards, so the weights enter
    // once, in Transform. The single ComputeFFT(-1) then leads back to the weighted spectrum, not
    // to x.
    fft.ComputeFFT(+1);
    const std::vector<cplx> spectrum(fft.Elements().begin(), fft.Elements().end());
    fft.SetWeightingWindow(TFastFourierWgtWin::fwTriangle);
    fft.Transform();
    fft.ComputeFFT(-1);
    const double w[] = {0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25};
    for (int e = 0; e < 8; ++e) {
        EXPECT_NEAR(fft.Elements()[e].real(), spectrum[e].real() * w[e], 1e-13) << e;
        EXPECT_NEAR(fft.Elements()[e].imag(), spectrum[e].imag() * w[e], 1e-13) << e;
    }
}

TEST(FastFourier, AgreesWithDirectSumBothSigns)
{
    for (int32_t n : {2, 4, 8, 64, 1024, 4096}) {
        SCOPED_TRACE(n);
        const std::vector<double> x = RandomSignal(n, 1000 + n);
        TFastFourier fft(n, TFastFourierWgtWin::fwRectangle);
        Load(fft, x);
        fft.Transform();
        const std::vector<cplx> input(x.begin(), x.end());
        const std::vector<cplx> forward = DirectSum(input, +1);
        EXPECT_LT(RelativeError(fft.Elements(), forward), 1e-9);

        // Complex input with sign -1: the direct sum scaled by 1/N, i.e. the input back.
        const std::vector<cplx> spectrum(fft.Elements().begin(), fft.Elements().end());
        // Works on a copy, because ComputeFFT(-1) below overwrites the elements that this sum
        // needs as input.
        std::vector<cplx> backward = DirectSum(spectrum, -1);
        for (cplx& v : backward)
            v /= n;
        fft.ComputeFFT(-1);
        EXPECT_LT(RelativeError(fft.Elements(), backward), 1e-9);
        EXPECT_LT(RelativeError(fft.Elements(), input), 1e-12); // round trip
    }
}

namespace {

size_t MappedBytes()
{
    // The first field of statm is the total mapped size in pages, the quantity that RLIMIT_AS
    // restricts. If the file cannot be read, pages stays 0.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Runs in the death-test child: a real allocation failure under an address-space
// limit, then every operation on the component without array. Exit code 0 on success.
[[noreturn]] void FailedAllocationChild()
{
    auto fail = [](const char* what) {
        std::fprintf(stderr, "%s\n", what);
        // _Exit skips static destructors and exit handlers, which might need memory that the limit
        // no longer grants.
        std::_Exit(1);
    };
    TFastFourier fft(8, TFastFourierWgtWin::fwRectangle);
    // The limit is set relative to what is already mapped, since that counts towards it; 32 MiB
    // remain for small allocations such as the error strings.
    const rlimit limit{MappedBytes() + (32u << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        fail("setrlimit");
    // 2^23 elements are 128 MiB: more than the limit leaves.
    if (ErrorOf([&] { fft.SetSpectrumSize(8388608); }) != "not enough memory on heap")
        fail("no allocation error");
    // The former 8 elements must be gone as well: a failed resize does not fall back to the old
    // array.
    if (!fft.Elements().empty())
        fail("array left behind");
    // These calls must return without touching an element; a crash would end the child by a signal
    // instead of exit code 0.
    fft.SetSample(1, 1.0);
    fft.ClearData();
    fft.Transform();
    fft.ComputeFFT(+1);
    fft.ComputeFFT(-1);
    if (fft.BinPower(0) != 0 || fft.BinPower(1) != 0)
        fail("BinPower not 0");
    // Size 3 raises an error on a component that has its array, and 8 would allocate. Here both
    // must return silently.
    if (!ErrorOf([&] { fft.SetSpectrumSize(3); }).empty() || !ErrorOf([&] { fft.SetSpectrumSize(8); }).empty())
        fail("SetSpectrumSize acted");
    if (!fft.Elements().empty())
        fail("SetSpectrumSize allocated");
    fft.SetWeightingWindow(TFastFourierWgtWin::fwBlackman);
    if (fft.WeightingWindow() != TFastFourierWgtWin::fwRectangle)
        fail("SetWeightingWindow acted");
    std::_Exit(0);
}

} // namespace

TEST(FastFourierDeathTest, FailedAllocationLeavesAnInertComponent)
{
    // This style starts the test program afresh for the child instead of continuing from a bare
    // fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FailedAllocationChild(), testing::ExitedWithCode(0), "");
}
