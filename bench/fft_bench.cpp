// One 4096-point spectrum, as the recorder computes twice a second, against FFTW's
// complex double transform of the same size. Each in-place transform gets fresh
// samples with the timer paused, so both sides carry the same pause overhead.
#include "recorder/core/fourier.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#ifdef HAVE_FFTW3
#include <fftw3.h>
#endif

namespace {

constexpr int32_t kSize = 4096;

std::vector<double> Samples()
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-32768.0, 32767.0);
    std::vector<double> x(kSize);
    for (double& v : x)
        v = dist(gen);
    return x;
}

void Load(rec::TFastFourier& fft, const std::vector<double>& x)
{
    fft.ClearData();
    for (int32_t i = 0; i < kSize; ++i)
        fft.SetSample(i + 1, x[i]);
}

void BM_Transform(benchmark::State& state, rec::TFastFourierWgtWin window)
{
    const std::vector<double> x = Samples();
    rec::TFastFourier fft(kSize, window);
    for (auto _ : state) {
        state.PauseTiming();
        Load(fft, x);
        state.ResumeTiming();
        fft.Transform();
        benchmark::DoNotOptimize(fft.Elements().data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_Transform, Rectangle, rec::TFastFourierWgtWin::fwRectangle);
BENCHMARK_CAPTURE(BM_Transform, Hamming, rec::TFastFourierWgtWin::fwHamming);

// The recorder's whole cycle: clear, load, transform, read bins 280..600.
void BM_RecorderSpectrum(benchmark::State& state)
{
    const std::vector<double> x = Samples();
    rec::TFastFourier fft(kSize, rec::TFastFourierWgtWin::fwRectangle);
    for (auto _ : state) {
        Load(fft, x);
        fft.Transform();
        double sum = 0;
        for (int32_t k = 280; k <= 600; ++k)
            sum += fft.BinPower(k);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RecorderSpectrum);

#ifdef HAVE_FFTW3
void BM_Fftw(benchmark::State& state)
{
    const std::vector<double> x = Samples();
    fftw_complex* data = fftw_alloc_complex(kSize);
    // Planned once; the sign matches Transform's e^(+2 pi i n k / N).
    fftw_plan plan = fftw_plan_dft_1d(kSize, data, data, FFTW_BACKWARD, FFTW_MEASURE);
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < kSize; ++i) {
            data[i][0] = x[i];
            data[i][1] = 0;
        }
        state.ResumeTiming();
        fftw_execute(plan);
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(data);
}
BENCHMARK(BM_Fftw);
#endif

} // namespace

BENCHMARK_MAIN();
