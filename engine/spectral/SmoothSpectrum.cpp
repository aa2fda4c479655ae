#include "SmoothSpectrum.h"

#include "SpectrumSize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace spectral
{
// Every bin sums up to 99 taps on each side, each weighted by
// (cos (j pi / w) + 1) / 2 with the angle rounded to float. One cosine call
// per tap made the smoother the costliest part of a plot repaint, so the
// cosines come from a recurrence in double precision instead, corrected to
// the float-rounded angle that the weights are defined on, and eight neighbouring
// bins run side by side so that the compiler can vectorise them. Each bin still
// adds its own taps in the same order, in single precision; a weight differs
// from the library cosine's at most in its last bit.

namespace
{
constexpr int spectrumSize = fftSize;
constexpr int dataBins = halfSize;
constexpr int maxTapsBeyondCentre = 99;
constexpr int lanes = 8;
constexpr double pi = 3.141592653589793;

static_assert (dataBins % lanes == 0, "bins come in whole blocks");

// With GCC or Clang on x86 the smoother is compiled twice, for AVX2 and for
// the baseline, and the processor's best is taken at run time. Both run the
// same single- and double-precision operations lane by lane (no fused
// multiply-adds), so their results are identical.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CORVALUME_SMOOTHER_DISPATCH 1
#define CORVALUME_SMOOTHER_INLINE __attribute__ ((always_inline)) inline
#else
#define CORVALUME_SMOOTHER_DISPATCH 0
#define CORVALUME_SMOOTHER_INLINE inline
#endif

// log2 (i + 1) of every data bin, in single precision as the widths take it.
const float* binLogs()
{
    static const auto logs = []
    {
        std::array<float, dataBins> values {};
        for (int i = 0; i < dataBins; ++i)
            values[(size_t) i] = std::log2 (static_cast<float> (i + 1));
        return values;
    }();
    return logs.data();
}

bool tapAngleFits (int j, float halfWidth)
{
    // The rounded angle decides: at a whole-number width the last angle
    // rounds above pi and its zero-weight tap is not taken.
    const auto angle = static_cast<float> (static_cast<double> (j) * pi / static_cast<double> (halfWidth));
    return static_cast<double> (angle) <= pi;
}

// Taps beyond the centre; 0 when the bin is copied.
int tapCount (float halfWidth)
{
    if (! (halfWidth > 1.0f))
        return 0;

    // A tap beyond the width has an angle well above pi, and angles below the
    // width's whole part stay well under it: only that last one needs the test.
    int count =
        halfWidth >= static_cast<float> (maxTapsBeyondCentre) ? maxTapsBeyondCentre : static_cast<int> (halfWidth);
    while (count > 0 && ! tapAngleFits (count, halfWidth))
        --count;
    return count;
}

// cos and sin of an angle from 0 to pi: Taylor series at a quarter of the
// angle (truncation below 1e-17), then the angle doubled twice.
CORVALUME_SMOOTHER_INLINE void cosSin (double angle, double& c, double& s)
{
    // 1 / ((2k) (2k + 1)) for the sine's terms, 1 / ((2k - 1) (2k)) for the cosine's.
    static constexpr double sineFactors[] = { 1.0 / 272.0, 1.0 / 210.0, 1.0 / 156.0, 1.0 / 110.0,
                                              1.0 / 72.0,  1.0 / 42.0,  1.0 / 20.0,  1.0 / 6.0 };
    static constexpr double cosineFactors[] = { 1.0 / 306.0, 1.0 / 240.0, 1.0 / 182.0, 1.0 / 132.0, 1.0 / 90.0,
                                                1.0 / 56.0,  1.0 / 30.0,  1.0 / 12.0,  1.0 / 2.0 };

    const double q = angle * 0.25;
    const double q2 = q * q;
    double sq = 1.0;
    double cq = 1.0;
    for (const double f : sineFactors)
        sq = 1.0 - q2 * f * sq;
    for (const double f : cosineFactors)
        cq = 1.0 - q2 * f * cq;
    sq *= q;

    const double s2 = 2.0 * sq * cq;
    const double c2 = cq * cq - sq * sq;
    s = 2.0 * s2 * c2;
    c = c2 * c2 - s2 * s2;
}

// x, or +0 when keep is false. Lanes past their own last tap add a zero this
// way rather than through a zero weight, which would turn an infinite bin
// beyond the window into a NaN; and unlike a branch it vectorises.
CORVALUME_SMOOTHER_INLINE float keepIf (float x, bool keep) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    bits &= keep ? 0xffffffffu : 0u;
    float result;
    std::memcpy (&result, &bits, sizeof result);
    return result;
}

// Bins first .. first + lanes - 1. Near bin 0 the left taps repeat bin 0.
template <bool nearBinZero>
CORVALUME_SMOOTHER_INLINE void smoothBlock (const float* in, float* out, int first, const float* logs, float widthScale)
{
    std::array<int, lanes> taps {};
    std::array<double, lanes> step {}, twiceStepCos {}, tapCos {}, previousCos {}, tapSin {}, previousSin {};
    std::array<float, lanes> weighted {}, weightSum {};
    int mostTaps = 0;

    for (int l = 0; l < lanes; ++l)
    {
        const size_t k = (size_t) l;
        const float halfWidth = logs[first + l] * widthScale;
        taps[k] = tapCount (halfWidth);
        step[k] = taps[k] > 0 ? pi / static_cast<double> (halfWidth) : 0.0;
        double c1 = 1.0, s1 = 0.0;
        cosSin (step[k], c1, s1);
        twiceStepCos[k] = 2.0 * c1;
        // Tap 0 and the one before it, for the recurrences.
        tapCos[k] = 1.0;
        previousCos[k] = c1;
        tapSin[k] = 0.0;
        previousSin[k] = -s1;
        weighted[k] = in[first + l];
        weightSum[k] = 1.0f;
        mostTaps = std::max (mostTaps, taps[k]);
    }

    for (int j = 1; j <= mostTaps; ++j)
    {
        const auto jd = static_cast<double> (j);

        for (int l = 0; l < lanes; ++l)
        {
            const size_t k = (size_t) l;
            // cos (j x) = 2 cos x cos ((j - 1) x) - cos ((j - 2) x), and the same for sin.
            const double c = twiceStepCos[k] * tapCos[k] - previousCos[k];
            const double s = twiceStepCos[k] * tapSin[k] - previousSin[k];
            previousCos[k] = tapCos[k];
            tapCos[k] = c;
            previousSin[k] = tapSin[k];
            tapSin[k] = s;

            // cos of the angle rounded to float, from the exact angle's
            // cos and sin: cos (x + e) = cos x - e sin x, to far below a
            // float's resolution.
            const double angle = jd * step[k];
            const double e = static_cast<double> (static_cast<float> (angle)) - angle;
            const auto cosine = static_cast<float> (c - e * s);
            const float weight = (cosine + 1.0f) * 0.5f;

            const int i = first + l;
            const float left = nearBinZero ? in[std::max (i - j, 0)] : in[i - j];
            const float term = weight * (left + in[i + j]);
            const float twice = 2.0f * weight;

            const bool taken = j <= taps[k];
            weighted[k] += keepIf (term, taken);
            weightSum[k] += keepIf (twice, taken);
        }
    }

    for (int l = 0; l < lanes; ++l)
    {
        const int i = first + l;
        const float value = taps[(size_t) l] > 0 ? weighted[(size_t) l] / weightSum[(size_t) l] : in[i];
        out[i] = value;
        if (i >= 1)
            out[spectrumSize - i] = value;
    }
}

CORVALUME_SMOOTHER_INLINE void smoothAllBins (const float* in, float* out, float smoothAmount)
{
    const float widthScale = 4.0f * smoothAmount;
    const float* logs = binLogs();

    for (int first = 0; first < dataBins; first += lanes)
    {
        if (first < maxTapsBeyondCentre)
            smoothBlock<true> (in, out, first, logs, widthScale);
        else
            smoothBlock<false> (in, out, first, logs, widthScale);
    }
}

#if CORVALUME_SMOOTHER_DISPATCH
__attribute__ ((target ("avx2"))) void smoothAllBinsWithAvx2 (const float* in, float* out, float smoothAmount)
{
    smoothAllBins (in, out, smoothAmount);
}
#endif
} // namespace

void smoothSpectrum (const float* in, float* out, float smoothAmount)
{
#if CORVALUME_SMOOTHER_DISPATCH
    if (__builtin_cpu_supports ("avx2"))
    {
        smoothAllBinsWithAvx2 (in, out, smoothAmount);
        return;
    }
#endif
    smoothAllBins (in, out, smoothAmount);
}
} // namespace spectral
