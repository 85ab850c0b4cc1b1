/*
 * Lays a chain of dabs through a seed point by following the orientation field both ways, and
 * shuffles finished chains as whole blocks. appendChain works out a length, decides by a random
 * test whether to keep the chain, gathers points with trace in both directions and turns them into
 * dabs with sampled colours. It appends the dabs to a shared list and records their run as a Span.
 * reorderChains relies on those spans matching the list, so it has to run after the chains are
 * appended and before other dabs are added or removed.
 */
#include "effects/stroke/impressionism/StrokeChains.h"

#include "effects/stroke/StrokeGrid.h"
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/fields/FloatGrid.h"
#include "imaging/random/ImageRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    using ImpressionismGrid::Inputs;
    constexpr double pi = 3.14159265358979323846;
    // In radians, about 69 degrees, summed over one walk without regard to sign, so an S-shaped
    // path uses it up just as a single bend does.
    constexpr float turnLimit = 1.2f;
    // Reached when the path meets the field line at about 44 degrees.
    constexpr float crossingSine = 0.7f;

    // A 32-bit generator: each draw steps the state, then reads (g >> 8) / 2^24.
    struct ChainRandom
    {
        uint32_t state;
        float next() noexcept { state = StrokeChains::nextState (state); return StrokeChains::unitOf (state); }
    };

    struct Point
    {
        SxVertex position;
        float angle = 0.0f;
    };

    float adjusted (const Inputs& in, float angle)
    {
        return in.angleHook != nullptr ? in.angleHook->adjustStrokeAngle (angle) : angle;
    }

    float gridValue (const Inputs& in, const FloatGrid& grid, float x, float y)
    {
        int cx = 0, cy = 0;
        ImpressionismGrid::fieldCellAt (in, grid, x, y, cx, cy);
        return grid.at (cx, cy);
    }

    // Colours 1, 2 and 3 of a dab at p turned by rot, a quarter of extentY above and below.
    void coloursAt (const Inputs& in, const SxVertex& p, float rot, float extentY, PackedColor out[3])
    {
        SxVertex top (p.x, p.y - 0.25f * extentY), bottom (p.x, p.y + 0.25f * extentY);
        rotatePointAbout (top, p, rot);
        rotatePointAbout (bottom, p, rot);
        out[0] = ImpressionismGrid::sampleColour (in, top.x, top.y);
        out[1] = ImpressionismGrid::sampleColour (in, bottom.x, bottom.y);
        out[2] = ImpressionismGrid::sampleColour (in, p.x, p.y);
    }

    // Every byte moved from a toward b by k, truncated.
    PackedColor mixBytes (PackedColor a, PackedColor b, float k)
    {
        PackedColor result = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            // Floats let the byte move downward too: from 200 to 100 with k = 0.15 gives 185. k
            // has to stay within 0 to 1 for the result to fit a byte.
            const float from = (float) ((a >> shift) & 0xff), to = (float) ((b >> shift) & 0xff);
            result |= (PackedColor) (uint8_t) (int) (from + (to - from) * k) << shift;
        }
        return result;
    }

    // Follows the field from p in direction d (angle a of the seed direction) for at most limit
    // points, storing them through store(point). Stops at the border, at an edge crossed steeply and
    // when the running turn passes the limit.
    template <typename Store>
    void trace (const Inputs& in, const StrokeChains::Inputs& chain, const SxVertex& p, float dx, float dy, float step,
                float stopLevel, int limit, Store&& store)
    {
        const float maxX = in.layoutWidth - 1.0f, maxY = in.layoutHeight - 1.0f;
        float px = dx, py = dy;   // the previous direction
        SxVertex q (p.x + dx * step, p.y + dy * step);
        float turn = 0.0f;
        for (int added = 0; added < limit; ++added)
        {
            // Written as a negated test so that a NaN coordinate also ends the walk.
            if (! (q.x >= 0.0f && q.x <= maxX && q.y >= 0.0f && q.y <= maxY))
                return;
            const float fa = in.orientation != nullptr ? gridValue (in, *in.orientation, q.x, q.y) : 0.0f;
            const float phi = std::atan2 (py, px);
            if (chain.edge != nullptr && gridValue (in, *chain.edge, q.x, q.y) > stopLevel
                && std::abs (std::sin (phi - fa)) > crossingSine)
                return;
            float a = adjusted (in, fa);
            // The field angle is treated as a line without a sense: if it points against the
            // previous direction it is turned by half a circle, otherwise the walk could double
            // back on itself.
            if (std::cos (a) * px + std::sin (a) * py < 0.0f)
                a = (float) ((double) a + pi);
            const float delta = a - phi;
            // Wraps the difference into -pi to pi. Going from 3.1 to -3.1 then counts as about
            // 0.08 instead of 6.2, which would end the walk at once.
            turn += std::abs (std::atan2 (std::sin (delta), std::cos (delta)));
            if (turn > turnLimit)
                return;
            store (q, a);
            px = std::cos (a);
            py = std::sin (a);
            q = SxVertex (q.x + px * step, q.y + py * step);
        }
    }
}

void StrokeChains::appendChain (std::vector<Sprite*>& dabs, std::vector<Span>& chains, const ImpressionismGrid::Inputs& in,
                                const StrokeChains::Inputs& chain, int i, int j, const SxVertex& p, float extent,
                                const CellDraws& draws)
{
    const auto& c = chain.params;
    const float s = chain.strength;
    const auto& sheet = *in.sheet;
    const int tipCount = sheet.getNumTips();

    // How coherent and how flat the photo is at the seed.
    float cohT = -0.5f, edgeT = 0.0f, edgeK = 0.0f;
    if (chain.coherence != nullptr && ! chain.coherence->isEmpty())
    {
        const float v = gridValue (in, *chain.coherence, p.x, p.y);
        // Coherence of 1 or more gives 0, and 0 or less gives -1; without a grid the middle value
        // -0.5 stays.
        cohT = v < 0.0f ? -1.0f : std::min (v, 1.0f) - 1.0f;
    }
    if (chain.edge != nullptr && ! chain.edge->isEmpty())
    {
        const float e = gridValue (in, *chain.edge, p.x, p.y);
        const float en = e / std::max (c.edgeNormalizer, 0.01f);
        edgeT = en < 0.0f ? -1.0f : std::min (en, 1.0f) - 1.0f;
        // Raises the stop level for a seed that already lies on an edge: a value of 0.2 here lets
        // the walk continue up to 0.5.
        edgeK = 2.5f * e;
    }
    const float a = 1.0f + c.fieldInfluence * cohT;
    const float b = 1.0f + c.fieldInfluence * edgeT;
    const float f = a * b;

    const uint32_t h = cellHash ((uint32_t) i, (uint32_t) j, chain.seedInt);
    const float length = (6.0f * f + 2.0f) * s * b * c.lengthScale + (unitOf (h) - 0.5f) * 1.5f * s * b;
    // The clamp keeps the value in a range lround can return and leaves room for the n + 1 below;
    // a length that is not finite gives the seed alone.
    const long n = std::isfinite (length) ? std::lround (std::clamp (length, -1.0e6f, 1.0e6f)) : 0;
    const int last = n < 0 ? 0 : (int) std::min<long> (n + 1, maxPoints) - 1;

    const float g = 1.0f + c.lengthGrowth * s * f;
    const float weight = (0.5f * (float) last + 1.0f) * g;
    // The chain is kept with a chance of threshold / weight. For weight 5, thinning 0 keeps one
    // chain in five; with s at thinningReference, 0.5 gives threshold 3 and keeps three in five,
    // and 1 keeps all. Larger thinning values therefore drop fewer chains.
    float threshold = 1.0f;
    if (c.thinning > 0.0f && c.thinningReference > 0.0f)
        threshold = (weight - 1.0f) * std::min (s / c.thinningReference, 1.0f) * std::min (c.thinning, 1.0f) + 1.0f;

    ChainRandom random { h };
    if (random.next() * weight > threshold)
        return;

    int tip = std::min (tipCount - 1, (int) (draws.tip * (float) tipCount));
    const SxVertex fitted = sheet.fitTipSize (tip, { extent, extent });
    const float wf = 1.0f + c.widthGrowth * s * f;
    const float ff = 1.0f + 0.15f * (1.0f - f);
    const float scaleX = in.k0 * g * ff, scaleY = in.k1 * wf * ff;
    // Taken from the first tip and fixed for the whole chain, so the step and the colour sampling
    // distances do not change when a later point switches tips.
    const SxVertex z (fitted.x * scaleX, fitted.y * scaleY);

    // The points, seed at mid.
    Point points[maxPoints];
    const float a0 = adjusted (in, in.orientation != nullptr ? gridValue (in, *in.orientation, p.x, p.y) : 0.0f);
    // With last = 5 the seed sits at index 2, with room for 3 points ahead and 2 behind. The
    // limits passed to trace keep first and end within 0 to last.
    const int mid = last / 2;
    points[mid] = { p, a0 };
    int first = mid, end = mid;
    const float step = std::max (z.y * c.spacing, 1.0f);
    const float stopLevel = std::max (0.35f, edgeK);
    const float dx = std::cos (a0), dy = std::sin (a0);
    if (last > mid)
        trace (in, chain, p, dx, dy, step, stopLevel, last - mid,
               [&] (const SxVertex& q, float angle) { points[++end] = { q, angle }; });
    if (last >= 2)
        trace (in, chain, p, -dx, -dy, step, stopLevel, mid,
               [&] (const SxVertex& q, float angle) { points[--first] = { q, angle }; });

    // The seed's colours, pulled toward its sides when asked.
    const float seedRotation = (float) ((double) a0 + pi / 2.0);
    PackedColor seed[3];
    coloursAt (in, p, seedRotation, z.y, seed);
    if (c.sideBlend > 0.01f)
    {
        const float reach = std::max (g * z.x, 1.0f);
        const SxVertex w (reach * std::cos (seedRotation), reach * std::sin (seedRotation));
        PackedColor plus[3], minus[3];
        coloursAt (in, SxVertex (p.x + w.x, p.y + w.y), seedRotation, z.y, plus);
        coloursAt (in, SxVertex (p.x - w.x, p.y - w.y), seedRotation, z.y, minus);
        // At most halfway to the average of the two sides: a seed byte of 100 with sides 60 and 80
        // and sideBlend 1 becomes 85.
        const float kb = std::min (c.sideBlend, 1.0f) * 0.5f;
        for (int k = 0; k < 3; ++k)
            seed[k] = mixBytes (seed[k], mixBytes (minus[k], plus[k], 0.5f), kb);
    }

    // The longer arm sets the scale, so t is 0 at the seed and never exceeds 1. The lower bound of
    // 1 avoids a division by zero for a lone seed.
    const float spanLength = (float) std::max (std::max (end - mid, mid - first), 1);
    const float taper = end > first ? std::clamp (c.taper, 0.0f, 0.85f) : 0.0f;
    // A separate generator, so turning optionVariation on does not shift the draws for offsets and
    // tips.
    ChainRandom options { optionState ((uint32_t) i, (uint32_t) j, chain.seedInt) };

    const size_t chainStart = dabs.size();
    for (int x = first; x <= end; ++x)
    {
        const int k = x - first;
        const float angle = points[x].angle;
        SxVertex pos = points[x].position;
        if (x != mid)
        {
            const double side = (double) angle + pi / 2.0;
            const double offset = ((double) random.next() - 0.5) * (double) z.x * 0.25;
            pos = SxVertex ((float) ((double) pos.x + offset * std::cos (side)), (float) ((double) pos.y + offset * std::sin (side)));
        }
        const float t = (float) std::abs (x - mid) / spanLength;
        const float sf = 1.0f - 0.18f * t;
        // A new tip stays for the following points until the next change. These draws come before
        // the size and opacity test, so a point skipped there still uses up its numbers.
        if (k > 0 && random.next() < c.tipChangeChance)
            tip = std::clamp ((int) ((float) tipCount * random.next()), 0, tipCount - 1);

        const SxVertex tipSize = sheet.fitTipSize (tip, { extent, extent });
        const float w = tipSize.x * scaleX * 0.99f * sf, hgt = tipSize.y * scaleY * sf;
        const float rotation = (float) ((double) angle + pi / 2.0);
        const float opacity = in.opacityOfByte[ImpressionismGrid::fillByteAt (in, pos.x, pos.y)];

        float second = draws.option;
        if (c.optionVariation > 0.01f)
            second = (1.0f - 0.12f * t) * (draws.option + (0.2f + 0.8f * options.next() - draws.option) * c.optionVariation);
        const float third = k == 0 ? 0.0004f : std::max (taper, 0.001f);

        if (! (opacity > 0.01f && w >= 1.0f && hgt >= 1.0f))
            continue;

        PackedColor own[3];
        coloursAt (in, pos, rotation, z.y, own);
        dabs.push_back (ImpressionismGrid::newDab (in, { pos.x, pos.y, w, hgt, rotation, opacity, StrokeGrid::luminanceOf (own[2]),
                                                         second, third, tip,
                                                         (uint8_t) (16.0f * draws.fade1), (uint8_t) (16.0f * draws.fade2),
                                                         mixBytes (seed[0], own[0], 0.15f * t), mixBytes (seed[1], own[1], 0.15f * t),
                                                         mixBytes (seed[2], own[2], 0.15f * t) }));
    }
    // A chain whose points were all skipped records no span, so each span appended here holds at
    // least one dab.
    if (dabs.size() > chainStart)
        chains.push_back ({ chainStart, dabs.size() - chainStart });
}

void StrokeChains::reorderChains (std::vector<Sprite*>& dabs, const std::vector<Span>& chains, size_t start)
{
    if (chains.empty())
        return;
    auto order = chains;
    const size_t n = order.size();
    // Takes one draw per chain. The min guards the index, since the float product can round up to
    // n.
    for (size_t j = 0; j < n; ++j)
        std::swap (order[j], order[std::min ((size_t) (nextImageRandom() * (float) n), n - 1)]);

    std::vector<Sprite*> reordered (dabs.begin(), dabs.begin() + (std::ptrdiff_t) std::min (start, dabs.size()));
    reordered.reserve (dabs.size());
    for (const auto& span : order)
        for (size_t k = 0; k < span.count && span.first + k < dabs.size(); ++k)
            reordered.push_back (dabs[span.first + k]);
    // The new order is taken over only if no dab was lost or added in number; otherwise dabs stays
    // as it was. With start 2 and spans of 3 and 4 dabs, 9 entries must come out. Order within a
    // chain is kept, and only pointers move.
    if (reordered.size() == dabs.size())
        dabs.swap (reordered);
}
