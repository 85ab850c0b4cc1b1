/*
 * Blurs an 8-bit mask in place with a recursive approximation of a Gaussian, whose work per pixel
 * does not grow with sigma. recursiveGaussian computes the coefficients once, then filters the
 * columns and, on their result, the rows. Both steps gather 16 lines into an interleaved block of
 * doubles, run filterLines on it and copy the bytes back. Each output is the sum of a forward
 * pass, which covers the pixel and those before it, and a backward pass, which covers those after
 * it.
 */
#include "imaging/RecursiveGaussian.h"

#include "imaging/ParallelRows.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    // Two damped waves that together approximate half a Gaussian: a0, a1 weight the cosine and
    // sine of the first, with decay b0 and frequency w0; c0, c1, b1, w1 do so for the second. At
    // distance 0 only the cosines count, and 1.6803 - 0.6803 = 1, the peak before scaling.
    constexpr double a0 = 1.6803, a1 = 3.735, b0 = 1.783, b1 = 1.723;
    constexpr double w0 = 0.6318, w1 = 1.997, c0 = -0.6803, c1 = -0.2598;
    constexpr double sqrtTwoPi = 2.5066282746310002;

    // Lines filtered side by side; each lane is one column or one row.
    constexpr int lanes = 16;

    // Clamps before the cast, because converting an out-of-range double to an integer is
    // undefined. The fraction is cut off, not rounded: 254.9 gives 254.
    inline uint8_t toByte (double v) noexcept
    {
        return (uint8_t) (int) std::min (255.0, std::max (0.0, v));
    }

    // Filters `lanes` lines of length n held interleaved in x (x[i * lanes + l]) and writes the
    // bytes to out in the same layout. y is scratch of the same size.
    VELIMORA_VECTOR_CLONES
    void filterLines (const DericheCoefficients& c, const double* x, double* y, uint8_t* out, int n)
    {
        const double n0 = c.n[0], n1 = c.n[1], n2 = c.n[2], n3 = c.n[3];
        const double d1 = c.d[1], d2 = c.d[2], d3 = c.d[3], d4 = c.d[4];
        const double m1 = c.m[1], m2 = c.m[2], m3 = c.m[3], m4 = c.m[4];
        const double* first = x;
        const double* last = x + (size_t) (n - 1) * lanes;

        // Causal pass. The first four outputs take missing inputs as the first value and missing
        // feedback as the steady state (bc_j * first value).
        const int head = std::min (n, 4);
        // At i = 0 every input is f and every feedback term is bc_j * f, so the output is already
        // the settled value and a constant line shows no dip at its start. Lines shorter than four
        // samples are finished by this loop.
        for (int i = 0; i < head; ++i)
            for (int l = 0; l < lanes; ++l)
            {
                const double f = first[l];
                auto in = [&] (int k) { return k < 0 ? f : x[k * lanes + l]; };
                auto back = [&] (int j) { return i - j >= 0 ? c.d[j] * y[(i - j) * lanes + l] : c.bc[j] * f; };
                y[i * lanes + l] = n0 * in (i) + n1 * in (i - 1) + n2 * in (i - 2) + n3 * in (i - 3)
                                   - back (1) - back (2) - back (3) - back (4);
            }
        // From here all four earlier inputs and outputs exist, so the lanes run without edge
        // tests.
        for (int i = 4; i < n; ++i)
        {
            const double* xi = x + (size_t) i * lanes;
            double* yi = y + (size_t) i * lanes;
            for (int l = 0; l < lanes; ++l)
                yi[l] = n0 * xi[l] + n1 * xi[l - lanes] + n2 * xi[l - 2 * lanes] + n3 * xi[l - 3 * lanes]
                        - d1 * yi[l - lanes] - d2 * yi[l - 2 * lanes] - d3 * yi[l - 3 * lanes] - d4 * yi[l - 4 * lanes];
        }

        // Anti-causal pass, from the end, with the last value continued beyond it.
        double z1[lanes], z2[lanes], z3[lanes], z4[lanes];
        const int tailStart = std::max (0, n - 4);
        // Handles the samples whose four followers reach past the end: for n = 10 these are 9 down
        // to 6, as sample 5 reads no further than 9.
        for (int i = n - 1; i >= tailStart; --i)
            for (int l = 0; l < lanes; ++l)
            {
                const double e = last[l];
                auto in = [&] (int k) { return k >= n ? e : x[k * lanes + l]; };
                const double zs[5] = { 0.0, z1[l], z2[l], z3[l], z4[l] };
                auto back = [&] (int j) { return i + j < n ? c.d[j] * zs[j] : c.ba[j] * e; };
                // Inputs start at i + 1 because the forward pass has already counted sample i;
                // including it here would count it twice.
                const double z = m1 * in (i + 1) + m2 * in (i + 2) + m3 * in (i + 3) + m4 * in (i + 4)
                                 - back (1) - back (2) - back (3) - back (4);
                // z1 to z4 hold the backward results for i + 1 to i + 4. They shift oldest first,
                // so none is overwritten before it has been copied.
                z4[l] = z3[l];
                z3[l] = z2[l];
                z2[l] = z1[l];
                z1[l] = z;
                out[i * lanes + l] = toByte (y[i * lanes + l] + z);
            }
        // The same recurrence without edge tests; for n up to 4 it does not run.
        for (int i = tailStart - 1; i >= 0; --i)
        {
            const double* xi = x + (size_t) i * lanes;
            const double* yi = y + (size_t) i * lanes;
            uint8_t* o = out + (size_t) i * lanes;
            for (int l = 0; l < lanes; ++l)
            {
                const double z = m1 * xi[l + lanes] + m2 * xi[l + 2 * lanes] + m3 * xi[l + 3 * lanes] + m4 * xi[l + 4 * lanes]
                                 - d1 * z1[l] - d2 * z2[l] - d3 * z3[l] - d4 * z4[l];
                z4[l] = z3[l];
                z3[l] = z2[l];
                z2[l] = z1[l];
                z1[l] = z;
                const double v = std::min (255.0, std::max (0.0, yi[l] + z));
                o[l] = (uint8_t) (int) v;
            }
        }
    }

    // Working buffers for one block of 16 lines of length n. Each call of the parallel body makes
    // its own, so concurrent calls share no scratch, and it is reused for all groups of that call.
    struct LineScratch
    {
        explicit LineScratch (int n) : x ((size_t) n * lanes), y ((size_t) n * lanes), out ((size_t) n * lanes) {}
        std::vector<double> x, y;
        std::vector<uint8_t> out;
    };

    void filterColumns (SxImageAlphaByte& mask, const DericheCoefficients& c)
    {
        const int W = mask.getWidth(), H = mask.getHeight();
        // Rounded up so that a partial group is included: a width of 100 gives 7 groups, the last
        // with 4 columns.
        const int groups = (W + lanes - 1) / lanes;
        // The second argument shrinks as columns get longer: H = 1024 gives 2048 / 17 = 120, and
        // it never drops below 1.
        parallelForRows (groups, std::max (1, 2048 / std::max (1, H / 64 + 1)), [&] (int g0, int g1)
        {
            LineScratch s (H);
            for (int g = g0; g < g1; ++g)
            {
                const int x0 = g * lanes, count = std::min (lanes, W - x0);
                for (int i = 0; i < H; ++i)
                {
                    const uint8_t* row = mask.getRow (i) + x0;
                    double* xi = s.x.data() + (size_t) i * lanes;
                    // Spare lanes of a partial group repeat its first column. That keeps the reads
                    // inside the row, and filterLines can still work on full blocks.
                    for (int l = 0; l < lanes; ++l)
                        xi[l] = row[l < count ? l : 0];
                }
                filterLines (c, s.x.data(), s.y.data(), s.out.data(), H);
                // Copies back only the real columns. Each group reads and writes just its own
                // columns, so the mask can be updated in place.
                for (int i = 0; i < H; ++i)
                    std::copy_n (s.out.data() + (size_t) i * lanes, count, mask.getRow (i) + x0);
            }
        });
    }

    // Works like filterColumns with the axes swapped: the copy into x transposes the block so that
    // 16 rows lie side by side. Row 18, column 5 is lane 2 of group 1 and lands at 5 * 16 + 2 =
    // 82.
    void filterRows (SxImageAlphaByte& mask, const DericheCoefficients& c)
    {
        const int W = mask.getWidth(), H = mask.getHeight();
        const int groups = (H + lanes - 1) / lanes;
        parallelForRows (groups, std::max (1, 2048 / std::max (1, W / 64 + 1)), [&] (int g0, int g1)
        {
            LineScratch s (W);
            for (int g = g0; g < g1; ++g)
            {
                const int y0 = g * lanes, count = std::min (lanes, H - y0);
                const uint8_t* rows[lanes];
                // Spare lanes point at the group's first row, so no row beyond the image is read.
                for (int l = 0; l < lanes; ++l)
                    rows[l] = mask.getRow (y0 + (l < count ? l : 0));
                for (int i = 0; i < W; ++i)
                {
                    double* xi = s.x.data() + (size_t) i * lanes;
                    for (int l = 0; l < lanes; ++l)
                        xi[l] = rows[l][i];
                }
                filterLines (c, s.x.data(), s.y.data(), s.out.data(), W);
                for (int l = 0; l < count; ++l)
                {
                    uint8_t* row = mask.getRow (y0 + l);
                    for (int i = 0; i < W; ++i)
                        row[i] = s.out[(size_t) i * lanes + (size_t) l];
                }
            }
        });
    }
}

// Builds the filter for one sigma: n weights the forward inputs, m the backward inputs, and d is
// the feedback both passes share. The formulas divide by sigma, so it must be positive and finite,
// which recursiveGaussian checks before calling.
DericheCoefficients dericheCoefficients (double sigma)
{
    DericheCoefficients c;
    // The peak height of a Gaussian with unit area; sigma = 2 gives about 0.1995.
    const double k = 1.0 / (sigma * sqrtTwoPi);
    const double A0 = a0 * k, A1 = a1 * k, C0 = c0 * k, C1 = c1 * k;
    const double e0 = std::exp (-b0 / sigma), e1 = std::exp (-b1 / sigma);
    const double cos0 = std::cos (w0 / sigma), sin0 = std::sin (w0 / sigma);
    const double cos1 = std::cos (w1 / sigma), sin1 = std::sin (w1 / sigma);

    c.n[0] = A0 + C0;
    c.n[1] = e1 * (C1 * sin1 - (C0 + 2.0 * A0) * cos1) + e0 * (A1 * sin0 - (2.0 * C0 + A0) * cos0);
    c.n[2] = 2.0 * e0 * e1 * ((A0 + C0) * cos1 * cos0 - A1 * cos1 * sin0 - C1 * cos0 * sin1) + C0 * e0 * e0 + A0 * e1 * e1;
    c.n[3] = e1 * e0 * e0 * (C1 * sin1 - C0 * cos1) + e0 * e1 * e1 * (A1 * sin0 - A0 * cos0);

    // These are the coefficients of (1 - 2 e1 cos1 z + e1^2 z^2)(1 - 2 e0 cos0 z + e0^2 z^2). With
    // a positive sigma e0 and e1 lie below 1, so the feedback dies away.
    c.d[1] = -2.0 * e1 * cos1 - 2.0 * e0 * cos0;
    c.d[2] = 4.0 * cos1 * cos0 * e0 * e1 + e1 * e1 + e0 * e0;
    c.d[3] = -2.0 * cos0 * e0 * e1 * e1 - 2.0 * cos1 * e1 * e0 * e0;
    c.d[4] = e0 * e0 * e1 * e1;

    // Takes the centre sample out of the forward response, leaving the mirrored half that the
    // backward pass adds. There is no n[4], which is why m[4] has only the feedback part.
    for (int i = 1; i <= 3; ++i)
        c.m[i] = c.n[i] - c.d[i] * c.n[0];
    c.m[4] = -c.d[4] * c.n[0];

    const double sn = c.n[0] + c.n[1] + c.n[2] + c.n[3];
    const double sm = c.m[1] + c.m[2] + c.m[3] + c.m[4];
    const double sd = c.d[1] + c.d[2] + c.d[3] + c.d[4];
    // A constant input f settles at y = f * sn - sd * y, so y = f * sn / (1 + sd). bc[j] is d[j]
    // times that level for f = 1, as though the first value had gone on forever before the line;
    // ba does the same past its end with sm.
    for (int i = 1; i <= 4; ++i)
    {
        c.bc[i] = c.d[i] * sn / (1.0 + sd);
        c.ba[i] = c.d[i] * sm / (1.0 + sd);
    }
    return c;
}

void recursiveGaussian (SxImageAlphaByte& mask, double sigma)
{
    // Written as a negated test so that NaN is rejected too. In these cases the mask stays
    // unchanged.
    if (mask.isEmpty() || ! (sigma > 0.0) || ! std::isfinite (sigma))
        return;
    const DericheCoefficients c = dericheCoefficients (sigma);
    // The rows read what the columns wrote, already cut to whole bytes, so swapping the two calls
    // could change results slightly.
    filterColumns (mask, c);
    filterRows (mask, c);
}
