#pragma once

#include "realfft/RealFFTImpl.h"

#include <cstddef>
#include <vector>

namespace realfft
{
// Real FFT built on an in-place radix-4 complex FFT of half the length with a
// precomputed bit-reversal index table, in double precision.
//
// The transform routines share one interface: n is the number of doubles in
// the data array a, ip is the integer work area (ip[0] twiddle-table length,
// ip[1] cosine-table length, then the bit-reversal indices) and w holds the
// twiddle table followed by the cosine table. They use nothing of the object;
// every table they read is built by init, once per length.
class Radix4FFT final : public detail::RealFFTImpl
{
public:
    Radix4FFT() = default;
    ~Radix4FFT() override = default;

    Radix4FFT (const Radix4FFT&) = delete;
    Radix4FFT& operator= (const Radix4FFT&) = delete;

    void init (std::size_t newSize) override;
    void fft (const float* data, float* re, float* im) override;
    void ifft (float* data, const float* re, const float* im) override;

private:
    std::size_t size = 0;
    std::vector<int> bitReversalWork; // 2 + floor (sqrt (size)) entries
    std::vector<double> twiddleTable; // size / 2 entries: twiddles, then cosines
    std::vector<double> workBuffer;   // size entries, transformed in place

    // Real transform of n samples in place. isgn >= 0: forward, leaving
    // a[2k] = sum a[j] cos (2 pi j k / n), a[2k + 1] = sum a[j] sin (2 pi j k / n)
    // for 0 < k < n / 2, a[0] the DC sum and a[1] the Nyquist sum. isgn < 0:
    // backward from that layout, giving n / 2 times the inverse transform.
    static void rdft (int n, int isgn, double* a, const int* ip, const double* w) noexcept;

    // Reorders the n / 2 complex values of a into bit-reversed order.
    static void bitrv2 (int n, const int* ip, double* a) noexcept;

    // Complex FFT of n / 2 values from bit-reversed to natural order, with the
    // kernel exp (sign * 2 pi i j k / (n / 2)); unscaled.
    static void complexTransform (int n, double* a, const double* w, double sign) noexcept;

    // First stage without twiddles: sums and differences of pairs when the
    // number of complex values is an odd power of two, radix-4 groups of four
    // otherwise. sign is +1 for the forward kernel, -1 for the backward one.
    static void cft1st (int n, double* a, double sign) noexcept;

    // One radix-4 stage joining four transforms of l / 4 complex values into
    // transforms of l values.
    static void cftmdl (int n, int l, double* a, const double* w, double sign) noexcept;

    // Table builders used by init.
    static void makewt (int nw, int* ip, double* w);
    static void makect (int nc, int* ip, double* c);
    static void makeBitReversalIndices (int n, int* ip) noexcept;
};
} // namespace realfft
