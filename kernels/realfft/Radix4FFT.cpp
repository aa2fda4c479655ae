#include "realfft/Radix4FFT.h"

#include "realfft/ScaleToFloat.h"

#include <cmath>
#include <utility>

namespace realfft
{
namespace
{
int log2OfPowerOfTwo (int value) noexcept
{
    int bits = 0;
    while ((1 << bits) < value)
        ++bits;
    return bits;
}

// exp (sign * 2 pi i t / m) for 0 <= t < 3m / 4, from the quarter-turn table
// of m / 4 = 2^quarterBits entries (cosine at w[2j], sine at w[2j + 1]).
inline void twiddleAt (const double* w, int quarterBits, int t, double sign, double& c, double& s) noexcept
{
    const int quadrant = t >> quarterBits;
    const int r = t & ((1 << quarterBits) - 1);
    const double wc = w[2 * r];
    const double ws = w[2 * r + 1];

    switch (quadrant)
    {
        case 0:
            c = wc;
            s = ws;
            break;
        case 1:
            c = -ws;
            s = wc;
            break;
        case 2:
            c = -wc;
            s = -ws;
            break;
        default:
            c = ws;
            s = -wc;
            break;
    }

    s *= sign;
}

// The real spectrum from the complex transform Z of the n / 2 interleaved
// even/odd samples: with E and O the spectra of the even and odd samples,
// X[k] = E[k] + W^k O[k], which pairs bins k and m - k around the middle.
void realSpectrumFromHalfLength (int n, double* a, int nc, const double* c) noexcept
{
    for (int k = 1; k < nc; ++k)
    {
        const int j = 2 * k;
        const int jj = n - j;
        const double wr = 0.5 - c[nc - k];
        const double wi = c[k];
        const double dr = a[j] - a[jj];
        const double di = a[j + 1] + a[jj + 1];
        const double yr = wr * dr - wi * di;
        const double yi = wr * di + wi * dr;
        a[j] -= yr;
        a[j + 1] -= yi;
        a[jj] += yr;
        a[jj + 1] -= yi;
    }

    // Bin m / 2 is left as it is: there W^k = i and the formula reduces to Z.
    const double dc = a[0];
    a[0] = dc + a[1];
    a[1] = dc - a[1];
}

// The exact inverse of realSpectrumFromHalfLength, halving the DC/Nyquist pair
// so that the whole backward transform carries the factor n / 2.
void halfLengthFromRealSpectrum (int n, double* a, int nc, const double* c) noexcept
{
    const double dc = a[0];
    a[0] = 0.5 * (dc + a[1]);
    a[1] = 0.5 * (dc - a[1]);

    for (int k = 1; k < nc; ++k)
    {
        const int j = 2 * k;
        const int jj = n - j;
        const double wr = 0.5 - c[nc - k];
        const double wi = c[k];
        const double dr = a[j] - a[jj];
        const double di = a[j + 1] + a[jj + 1];
        const double yr = wr * dr + wi * di;
        const double yi = wr * di - wi * dr;
        a[j] -= yr;
        a[j + 1] -= yi;
        a[jj] += yr;
        a[jj + 1] -= yi;
    }
}
} // namespace

void Radix4FFT::init (std::size_t newSize)
{
    if (newSize == size)
        return;

    bitReversalWork.resize (2 + static_cast<std::size_t> (std::floor (std::sqrt (static_cast<double> (newSize)))));
    twiddleTable.resize (newSize / 2);
    workBuffer.resize (newSize);
    size = newSize;

    const int nw = static_cast<int> (newSize / 4);
    const int nc = static_cast<int> (newSize / 4);
    makewt (nw, bitReversalWork.data(), twiddleTable.data());
    makect (nc, bitReversalWork.data(), twiddleTable.data() + nw);
    makeBitReversalIndices (static_cast<int> (newSize), bitReversalWork.data());
}

void Radix4FFT::fft (const float* data, float* re, float* im)
{
    const std::size_t n = size;
    double* a = workBuffer.data();

    for (std::size_t i = 0; i < n; ++i)
        a[i] = static_cast<double> (data[i]);

    rdft (static_cast<int> (n), 1, a, bitReversalWork.data(), twiddleTable.data());

    // The routine's sine kernel is the conjugate of the usual exp (-i...) one.
    const std::size_t half = n / 2;
    for (std::size_t k = 0; k < half; ++k)
    {
        re[k] = static_cast<float> (a[2 * k]);
        im[k] = static_cast<float> (-a[2 * k + 1]);
    }

    re[half] = -im[0];
    im[0] = 0.0f;
    im[half] = 0.0f;
}

void Radix4FFT::ifft (float* data, const float* re, const float* im)
{
    const std::size_t n = size;
    double* a = workBuffer.data();

    const std::size_t half = n / 2;
    for (std::size_t k = 0; k < half; ++k)
    {
        a[2 * k] = static_cast<double> (re[k]);
        a[2 * k + 1] = -static_cast<double> (im[k]);
    }
    a[1] = static_cast<double> (re[half]);

    rdft (static_cast<int> (n), -1, a, bitReversalWork.data(), twiddleTable.data());

    scaleToFloat (data, a, 2.0 / static_cast<double> (n), n);
}

void Radix4FFT::rdft (int n, int isgn, double* a, const int* ip, const double* w) noexcept
{
    const int nw = ip[0];
    const int nc = ip[1];
    const double* c = w + nw;

    if (isgn >= 0)
    {
        bitrv2 (n, ip, a);
        complexTransform (n, a, w, 1.0);
        realSpectrumFromHalfLength (n, a, nc, c);
    }
    else
    {
        halfLengthFromRealSpectrum (n, a, nc, c);
        bitrv2 (n, ip, a);
        complexTransform (n, a, w, -1.0);
    }
}

void Radix4FFT::bitrv2 (int n, const int* ip, double* a) noexcept
{
    // The p index bits split into high q bits h, an optional middle bit c and
    // low q bits; reversal maps (h, c, rev u) to (u, c, rev h). Enumerating
    // h < u visits every pair that moves exactly once (h == u stays put).
    const int m = n / 2;
    const int p = log2OfPowerOfTwo (m);
    const int q = p / 2;
    const int outer = 1 << q;
    const int middle = (p % 2 != 0) ? 2 : 1;
    const int* reversed = ip + 2;

    for (int h = 0; h < outer; ++h)
    {
        for (int u = h + 1; u < outer; ++u)
        {
            for (int c = 0; c < middle; ++c)
            {
                const int i = 2 * ((h * middle + c) * outer + reversed[u]);
                const int j = 2 * ((u * middle + c) * outer + reversed[h]);
                std::swap (a[i], a[j]);
                std::swap (a[i + 1], a[j + 1]);
            }
        }
    }
}

void Radix4FFT::complexTransform (int n, double* a, const double* w, double sign) noexcept
{
    const int m = n / 2;
    if (m < 2)
        return;

    cft1st (n, a, sign);

    const int firstMiddle = (log2OfPowerOfTwo (m) % 2 != 0) ? 8 : 16;
    for (int l = firstMiddle; l <= m; l *= 4)
        cftmdl (n, l, a, w, sign);
}

void Radix4FFT::cft1st (int n, double* a, double sign) noexcept
{
    const int m = n / 2;

    if (log2OfPowerOfTwo (m) % 2 != 0)
    {
        for (int i = 0; i < n; i += 4)
        {
            const double xr = a[i] - a[i + 2];
            const double xi = a[i + 1] - a[i + 3];
            a[i] += a[i + 2];
            a[i + 1] += a[i + 3];
            a[i + 2] = xr;
            a[i + 3] = xi;
        }
        return;
    }

    // In bit-reversed order a group of four holds x0, x2, x1, x3.
    for (int i = 0; i < n; i += 8)
    {
        const double b0r = a[i], b0i = a[i + 1];
        const double b2r = a[i + 2], b2i = a[i + 3];
        const double b1r = a[i + 4], b1i = a[i + 5];
        const double b3r = a[i + 6], b3i = a[i + 7];

        const double t0r = b0r + b2r, t0i = b0i + b2i;
        const double t1r = b0r - b2r, t1i = b0i - b2i;
        const double t2r = b1r + b3r, t2i = b1i + b3i;
        // (b1 - b3) turned by a quarter in the direction of the kernel.
        const double t3r = -sign * (b1i - b3i);
        const double t3i = sign * (b1r - b3r);

        a[i] = t0r + t2r;
        a[i + 1] = t0i + t2i;
        a[i + 2] = t1r + t3r;
        a[i + 3] = t1i + t3i;
        a[i + 4] = t0r - t2r;
        a[i + 5] = t0i - t2i;
        a[i + 6] = t1r - t3r;
        a[i + 7] = t1i - t3i;
    }
}

void Radix4FFT::cftmdl (int n, int l, double* a, const double* w, double sign) noexcept
{
    // Each block of l values holds, in its quarters, the transforms of the
    // samples at offsets 0, 2, 1 and 3 modulo 4 (bit-reversed order). The
    // twiddles of a run of k are gathered first so that each block is then
    // walked in address order; indices below count doubles.
    constexpr int chunk = 32;
    const int m = n / 2;
    const int q = l / 4;
    const int quarterBits = log2OfPowerOfTwo (m / 4);
    const int tableStep = m / l;
    const int step = 2 * q;
    const int blockLength = 2 * l;

    double w1r[chunk], w1i[chunk], w2r[chunk], w2i[chunk], w3r[chunk], w3i[chunk];

    for (int kStart = 0; kStart < q; kStart += chunk)
    {
        const int kCount = (q - kStart < chunk) ? q - kStart : chunk;
        for (int c = 0; c < kCount; ++c)
        {
            const int t = (kStart + c) * tableStep;
            twiddleAt (w, quarterBits, t, sign, w1r[c], w1i[c]);
            twiddleAt (w, quarterBits, 2 * t, sign, w2r[c], w2i[c]);
            twiddleAt (w, quarterBits, 3 * t, sign, w3r[c], w3i[c]);
        }

        for (int block = 0; block < n; block += blockLength)
        {
            double* const x0 = a + block + 2 * kStart;
            double* const x1 = x0 + step;
            double* const x2 = x0 + 2 * step;
            double* const x3 = x0 + 3 * step;

            for (int c = 0; c < kCount; ++c)
            {
                const int i = 2 * c;
                const double b0r = x0[i], b0i = x0[i + 1];
                const double b2r = w2r[c] * x1[i] - w2i[c] * x1[i + 1];
                const double b2i = w2r[c] * x1[i + 1] + w2i[c] * x1[i];
                const double b1r = w1r[c] * x2[i] - w1i[c] * x2[i + 1];
                const double b1i = w1r[c] * x2[i + 1] + w1i[c] * x2[i];
                const double b3r = w3r[c] * x3[i] - w3i[c] * x3[i + 1];
                const double b3i = w3r[c] * x3[i + 1] + w3i[c] * x3[i];

                const double t0r = b0r + b2r, t0i = b0i + b2i;
                const double t1r = b0r - b2r, t1i = b0i - b2i;
                const double t2r = b1r + b3r, t2i = b1i + b3i;
                const double t3r = -sign * (b1i - b3i);
                const double t3i = sign * (b1r - b3r);

                x0[i] = t0r + t2r;
                x0[i + 1] = t0i + t2i;
                x1[i] = t1r + t3r;
                x1[i + 1] = t1i + t3i;
                x2[i] = t0r - t2r;
                x2[i + 1] = t0i - t2i;
                x3[i] = t1r - t3r;
                x3[i + 1] = t1i - t3i;
            }
        }
    }
}

void Radix4FFT::makewt (int nw, int* ip, double* w)
{
    // nw / 2 points of a quarter turn at steps of 2 pi / (2 nw), the angle step
    // of the half-length complex transform.
    ip[0] = nw;
    if (nw <= 1)
        return;

    const double step = 4.0 * std::atan (1.0) / static_cast<double> (nw);
    for (int j = 0; j < nw / 2; ++j)
    {
        const double angle = step * static_cast<double> (j);
        w[2 * j] = std::cos (angle);
        w[2 * j + 1] = std::sin (angle);
    }
}

void Radix4FFT::makect (int nc, int* ip, double* c)
{
    // Halved cosines over a quarter turn at steps of 2 pi / (4 nc); the sine
    // of angle j is the cosine of angle nc - j.
    ip[1] = nc;
    if (nc <= 1)
        return;

    const double step = 2.0 * std::atan (1.0) / static_cast<double> (nc);
    for (int j = 0; j < nc; ++j)
        c[j] = 0.5 * std::cos (step * static_cast<double> (j));
}

void Radix4FFT::makeBitReversalIndices (int n, int* ip) noexcept
{
    if (n < 2)
        return;

    const int q = log2OfPowerOfTwo (n / 2) / 2;
    const int count = 1 << q;
    int* reversed = ip + 2;

    for (int j = 0; j < count; ++j)
    {
        int r = 0;
        for (int bit = 0; bit < q; ++bit)
            if ((j >> bit) & 1)
                r |= 1 << (q - 1 - bit);
        reversed[j] = r;
    }
}
} // namespace realfft
