/*
 * Blurs a byte mask in place with a fourth-order recursive approximation of a Gaussian, so the
 * arithmetic per pixel does not grow with sigma. One set of coefficients is computed per call and
 * only read by the parallel jobs. Columns are filtered first, then rows, in groups of 16 lines
 * that share one kernel: a causal pass writes doubles to scratch memory, then an anti-causal pass
 * adds its own result and overwrites the bytes. The row stage reads the truncated bytes of the
 * column stage, so swapping the two can change the result.
 */
#include "imaging/filters/RecursiveGaussian.h"

#include "imaging/pixels/ParallelRows.h"
#include "imaging/pixels/PixelMath.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The 32-byte vector helpers are inlined into their callers, so no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace
{
    // Weights, decay rates and frequencies of two damped cosine and sine pairs whose sum imitates
    // one half of the Gaussian. a0 + c0 is 1, which makes the centre tap 1 / (sigma * sqrtTwoPi).
    constexpr double a0 = 1.6803, a1 = 3.735, b0 = 1.783, b1 = 1.723;
    constexpr double w0 = 0.6318, w1 = 1.997, c0 = -0.6803, c1 = -0.2598;
    constexpr double sqrtTwoPi = 2.5066282746310002;

    // Lines filtered side by side; each lane is one column or one row.
    constexpr int lanes = 16;

    // Four doubles handled as one value; plain IEEE arithmetic in every build.
    typedef double Vec4 __attribute__ ((vector_size (32)));
    typedef uint8_t Bytes4 __attribute__ ((vector_size (4)));
    typedef int32_t Ints4 __attribute__ ((vector_size (16)));

    inline Vec4 loadBytes (const uint8_t* p) noexcept
    {
        Bytes4 b;
        std::memcpy (&b, p, 4);
        return __builtin_convertvector (b, Vec4);
    }

    // The conversion to int drops the fraction and the narrowing to bytes does not saturate, so v
    // must already lie within 0 .. 255.
    inline void storeBytes (uint8_t* p, Vec4 v) noexcept
    {
        const Bytes4 b = __builtin_convertvector (__builtin_convertvector (v, Ints4), Bytes4);
        std::memcpy (p, &b, 4);
    }

    // Copying with memcpy means p needs no 32-byte alignment.
    inline Vec4 loadVec (const double* p) noexcept
    {
        Vec4 v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    inline void storeVec (double* p, Vec4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }

    // Filters `lanes` lines of length n in place. Sample i of lane l is data[i * stride + l].
    // y is scratch for n * lanes doubles (the causal outputs).
    VELIMORA_VECTOR_CLONES
    void filterLines (const DericheCoefficients& c, uint8_t* data, size_t stride, int n, double* y)
    {
        // n must be at least 1, because the first and last samples are read without a check.
        const double n0 = c.n[0], n1 = c.n[1], n2 = c.n[2], n3 = c.n[3];
        const double d1 = c.d[1], d2 = c.d[2], d3 = c.d[3], d4 = c.d[4];
        const double m1 = c.m[1], m2 = c.m[2], m3 = c.m[3], m4 = c.m[4];
        auto sample = [&] (int i, int l) { return (double) data[(size_t) i * stride + (size_t) l]; };

        // Causal pass. The first four outputs take missing inputs as the first value and missing
        // feedback as the steady state (bc_j times the first value).
        const int head = std::min (n, 4);
        // For i = 1, in (-1) and in (-2) yield the first value, back (1) uses the output of sample
        // 0, and back (2) to back (4) fall back on bc.
        for (int i = 0; i < head; ++i)
            for (int l = 0; l < lanes; ++l)
            {
                const double f = sample (0, l);
                auto in = [&] (int k) { return k < 0 ? f : sample (k, l); };
                auto back = [&] (int j) { return i - j >= 0 ? c.d[j] * y[(i - j) * lanes + l] : c.bc[j] * f; };
                y[i * lanes + l] = n0 * in (i) + n1 * in (i - 1) + n2 * in (i - 2) + n3 * in (i - 3)
                                   - back (1) - back (2) - back (3) - back (4);
            }
        constexpr int groups = lanes / 4;
        if (n > 4)
        {
            // The history of the recursion: x1 .. x3 are the three previous inputs, y1 .. y4 the
            // four previous outputs. Ahead of i = 4 these are inputs 3, 2, 1 and outputs 3, 2, 1,
            // 0. The anti-causal pass has not run yet, so data still holds the original bytes.
            Vec4 x1[groups], x2[groups], x3[groups], y1[groups], y2[groups], y3[groups], y4[groups];
            for (int v = 0; v < groups; ++v)
            {
                x1[v] = loadBytes (data + 3 * stride + 4 * v);
                x2[v] = loadBytes (data + 2 * stride + 4 * v);
                x3[v] = loadBytes (data + 1 * stride + 4 * v);
                y1[v] = loadVec (y + 3 * lanes + 4 * v);
                y2[v] = loadVec (y + 2 * lanes + 4 * v);
                y3[v] = loadVec (y + 1 * lanes + 4 * v);
                y4[v] = loadVec (y + 4 * v);
            }
            for (int i = 4; i < n; ++i)
            {
                const uint8_t* xi = data + (size_t) i * stride;
                double* yi = y + (size_t) i * lanes;
                for (int v = 0; v < groups; ++v)
                {
                    const Vec4 x0 = loadBytes (xi + 4 * v);
                    const Vec4 out = n0 * x0 + n1 * x1[v] + n2 * x2[v] + n3 * x3[v]
                                     - d1 * y1[v] - d2 * y2[v] - d3 * y3[v] - d4 * y4[v];
                    storeVec (yi + 4 * v, out);
                    // The history moves oldest first; in another order a value would be
                    // overwritten before it is passed on.
                    x3[v] = x2[v];
                    x2[v] = x1[v];
                    x1[v] = x0;
                    y4[v] = y3[v];
                    y3[v] = y2[v];
                    y2[v] = y1[v];
                    y1[v] = out;
                }
            }
        }

        // Anti-causal pass, from the end, with the last value continued beyond it; each output is
        // written over its input once that input has been read.
        double z1[lanes], z2[lanes], z3[lanes], z4[lanes];
        // The array a1 hides the constant a1 of the namespace inside this function.
        double a1[lanes], a2[lanes], a3[lanes], a4[lanes]; // inputs i + 1 .. i + 4
        // The last four samples take the scalar path, which handles positions past the end: n = 10
        // gives 6, so samples 6 to 9 are done here. A line of four samples or fewer is finished
        // here entirely.
        const int tailStart = std::max (0, n - 4);
        for (int l = 0; l < lanes; ++l)
        {
            const double e = sample (n - 1, l);
            double zs[5] = { 0.0, 0.0, 0.0, 0.0, 0.0 };
            // Inputs are saved first, because the loop overwrites data while later steps still
            // need the original values.
            double original[4];
            for (int i = tailStart; i < n; ++i)
                original[i - tailStart] = sample (i, l);
            auto in = [&] (int k) { return k >= n ? e : original[k - tailStart]; };
            for (int i = n - 1; i >= tailStart; --i)
            {
                auto back = [&] (int j) { return i + j < n ? c.d[j] * zs[j] : c.ba[j] * e; };
                // Uses inputs i + 1 .. i + 4 but not i itself, whose weight n0 is already part of
                // the causal output; the centre is therefore counted once.
                const double z = m1 * in (i + 1) + m2 * in (i + 2) + m3 * in (i + 3) + m4 * in (i + 4)
                                 - back (1) - back (2) - back (3) - back (4);
                zs[4] = zs[3];
                zs[3] = zs[2];
                zs[2] = zs[1];
                zs[1] = z;
                data[(size_t) i * stride + (size_t) l] = clampTruncToByte (y[i * lanes + l] + z);
            }
            z1[l] = zs[1];
            z2[l] = zs[2];
            z3[l] = zs[3];
            z4[l] = zs[4];
            // Hands the state to the vector loop: inputs and outputs of samples tailStart ..
            // tailStart + 3. For n below 4 some entries are only padding, but then tailStart is 0
            // and that loop does not run.
            a1[l] = in (tailStart);
            a2[l] = in (tailStart + 1);
            a3[l] = in (tailStart + 2);
            a4[l] = in (tailStart + 3);
        }
        if (tailStart > 0)
        {
            Vec4 vz1[groups], vz2[groups], vz3[groups], vz4[groups], va1[groups], va2[groups], va3[groups], va4[groups];
            for (int v = 0; v < groups; ++v)
            {
                vz1[v] = loadVec (z1 + 4 * v);
                vz2[v] = loadVec (z2 + 4 * v);
                vz3[v] = loadVec (z3 + 4 * v);
                vz4[v] = loadVec (z4 + 4 * v);
                va1[v] = loadVec (a1 + 4 * v);
                va2[v] = loadVec (a2 + 4 * v);
                va3[v] = loadVec (a3 + 4 * v);
                va4[v] = loadVec (a4 + 4 * v);
            }
            const Vec4 zero = { 0.0, 0.0, 0.0, 0.0 }, top = { 255.0, 255.0, 255.0, 255.0 };
            for (int i = tailStart - 1; i >= 0; --i)
            {
                uint8_t* xi = data + (size_t) i * stride;
                const double* yi = y + (size_t) i * lanes;
                for (int v = 0; v < groups; ++v)
                {
                    // The input must be loaded before storeBytes replaces it, since the next step
                    // to the left needs it as its input i + 1.
                    const Vec4 x0 = loadBytes (xi + 4 * v);
                    const Vec4 z = m1 * va1[v] + m2 * va2[v] + m3 * va3[v] + m4 * va4[v]
                                   - d1 * vz1[v] - d2 * vz2[v] - d3 * vz3[v] - d4 * vz4[v];
                    vz4[v] = vz3[v];
                    vz3[v] = vz2[v];
                    vz2[v] = vz1[v];
                    vz1[v] = z;
                    va4[v] = va3[v];
                    va3[v] = va2[v];
                    va2[v] = va1[v];
                    va1[v] = x0;
                    Vec4 sum = loadVec (yi + 4 * v) + z;
                    // Limits the sum while it is still a double, as storeBytes requires.
                    sum = sum > zero ? sum : zero;
                    sum = sum < top ? sum : top;
                    storeBytes (xi + 4 * v, sum);
                }
            }
        }
    }

    // Filters down the columns. Full groups run directly in the mask with the row width as stride,
    // which relies on rows lying back to back without padding. Jobs work on separate columns.
    void filterColumns (SxImageAlphaByte& mask, const DericheCoefficients& c)
    {
        const int W = mask.getWidth(), H = mask.getHeight();
        const int groups = (W + lanes - 1) / lanes;
        // The second argument shrinks as the columns get longer: H = 1024 gives 1024 / 17 = 60
        // groups.
        parallelForRows (groups, std::max (1, 1024 / std::max (1, H / 64 + 1)), [&] (int g0, int g1)
        {
            // Allocated inside the job, so no two jobs write to the same scratch memory.
            std::vector<double> y ((size_t) H * lanes);
            std::vector<uint8_t> edge ((size_t) H * lanes);
            for (int g = g0; g < g1; ++g)
            {
                // W = 40 makes three groups, the last with x0 = 32 and count = 8. Filtering 16
                // lanes in place there would reach into the next row's pixels and, on the last
                // row, past the end of the mask.
                const int x0 = g * lanes, count = std::min (lanes, W - x0);
                if (count == lanes)
                {
                    filterLines (c, mask.getRow (0) + x0, (size_t) W, H, y.data());
                    continue;
                }
                // The last, narrower group goes through a buffer of full width.
                for (int i = 0; i < H; ++i)
                    for (int l = 0; l < lanes; ++l)
                        edge[(size_t) i * lanes + (size_t) l] = mask.getRow (i)[x0 + (l < count ? l : 0)];
                // Spare lanes hold copies of the group's first column; only the first count lanes
                // are copied back.
                filterLines (c, edge.data(), lanes, H, y.data());
                for (int i = 0; i < H; ++i)
                    std::copy_n (edge.data() + (size_t) i * lanes, count, mask.getRow (i) + x0);
            }
        });
    }

    // Filters along the rows. filterLines needs the lanes side by side in memory, so each group of
    // 16 rows is transposed into a buffer, where sample i of row l sits at i * 16 + l, and is
    // transposed back afterwards.
    void filterRows (SxImageAlphaByte& mask, const DericheCoefficients& c)
    {
        const int W = mask.getWidth(), H = mask.getHeight();
        const int groups = (H + lanes - 1) / lanes;
        parallelForRows (groups, std::max (1, 1024 / std::max (1, W / 64 + 1)), [&] (int g0, int g1)
        {
            std::vector<double> y ((size_t) W * lanes);
            std::vector<uint8_t> lines ((size_t) W * lanes);
            for (int g = g0; g < g1; ++g)
            {
                const int y0 = g * lanes, count = std::min (lanes, H - y0);
                for (int l = 0; l < lanes; ++l)
                {
                    // A last group with fewer than 16 rows fills its spare lanes with its first
                    // row, so no row beyond the mask is read.
                    const uint8_t* row = mask.getRow (y0 + (l < count ? l : 0));
                    uint8_t* to = lines.data() + l;
                    for (int i = 0; i < W; ++i)
                        to[(size_t) i * lanes] = row[i];
                }
                filterLines (c, lines.data(), lanes, W, y.data());
                for (int l = 0; l < count; ++l)
                {
                    uint8_t* row = mask.getRow (y0 + l);
                    const uint8_t* from = lines.data() + l;
                    for (int i = 0; i < W; ++i)
                        row[i] = from[(size_t) i * lanes];
                }
            }
        });
    }
}

// Expands the two damped pairs into the taps n and feedback d of one fourth-order recursion. sigma
// must be positive and finite, as it is a divisor throughout. Index 0 of d, m, bc and ba is not
// set here, and filterLines does not read it.
DericheCoefficients dericheCoefficients (double sigma)
{
    DericheCoefficients c;
    const double k = 1.0 / (sigma * sqrtTwoPi);
    const double A0 = a0 * k, A1 = a1 * k, C0 = c0 * k, C1 = c1 * k;
    const double e0 = std::exp (-b0 / sigma), e1 = std::exp (-b1 / sigma);
    const double cos0 = std::cos (w0 / sigma), sin0 = std::sin (w0 / sigma);
    const double cos1 = std::cos (w1 / sigma), sin1 = std::sin (w1 / sigma);

    c.n[0] = A0 + C0;
    c.n[1] = e1 * (C1 * sin1 - (C0 + 2.0 * A0) * cos1) + e0 * (A1 * sin0 - (2.0 * C0 + A0) * cos0);
    c.n[2] = 2.0 * e0 * e1 * ((A0 + C0) * cos1 * cos0 - A1 * cos1 * sin0 - C1 * cos0 * sin1) + C0 * e0 * e0 + A0 * e1 * e1;
    c.n[3] = e1 * e0 * e0 * (C1 * sin1 - C0 * cos1) + e0 * e1 * e1 * (A1 * sin0 - A0 * cos0);

    c.d[1] = -2.0 * e1 * cos1 - 2.0 * e0 * cos0;
    c.d[2] = 4.0 * cos1 * cos0 * e0 * e1 + e1 * e1 + e0 * e0;
    c.d[3] = -2.0 * cos0 * e0 * e1 * e1 - 2.0 * cos1 * e1 * e0 * e0;
    c.d[4] = e0 * e0 * e1 * e1;

    // The anti-causal taps mirror the causal response without its centre sample. Taking d[i] *
    // n[0] away removes that centre, and as there is no n[4], the fourth tap is the subtraction
    // alone.
    for (int i = 1; i <= 3; ++i)
        c.m[i] = c.n[i] - c.d[i] * c.n[0];
    c.m[4] = -c.d[4] * c.n[0];

    const double sn = c.n[0] + c.n[1] + c.n[2] + c.n[3];
    const double sm = c.m[1] + c.m[2] + c.m[3] + c.m[4];
    const double sd = c.d[1] + c.d[2] + c.d[3] + c.d[4];
    // For a constant input of 1 the causal output settles at sn / (1 + sd) and the anti-causal one
    // at sm / (1 + sd). Multiplied by d[i], these are the feedback terms a line would have if its
    // edge value had gone on forever, so edges do not fade towards 0.
    for (int i = 1; i <= 4; ++i)
    {
        c.bc[i] = c.d[i] * sn / (1.0 + sd);
        c.ba[i] = c.d[i] * sm / (1.0 + sd);
    }
    return c;
}

void recursiveGaussian (SxImageAlphaByte& mask, double sigma)
{
    // The negated comparison also turns away a NaN sigma, which sigma <= 0.0 would let through.
    if (mask.isEmpty() || ! (sigma > 0.0) || ! std::isfinite (sigma))
        return;
    const DericheCoefficients c = dericheCoefficients (sigma);
    filterColumns (mask, c);
    filterRows (mask, c);
}
