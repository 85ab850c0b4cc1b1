/*
 * Grows a network of cracks with random walkers, then turns it into a tint image and a relief
 * image that are composited over a painting. Walkers live in a crack space whose longer side is
 * about 3000 units, and their positions are divided by the scale only when they stamp pixels. They
 * share a height field, a floor shade, the tint image and an occupancy grid; the grid is what
 * stops a walker at an older crack. The relief is shaded once all walkers are dead. Compositing is
 * a separate, repeatable step that reads the finished images through a mask.
 */
#include "effects/surface/aged/AgedCracks.h"

#include "effects/stroke/painting/HandStrokeMask.h"
#include "imaging/brushes/DabStamping.h"
#include "imaging/brushes/SxCrackBrush.h"
#include "imaging/geometry/SxGeometry.h"
#include "imaging/lighting/SxMaterial.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/pixels/TruncateToInt.h"
#include "imaging/random/NoiseLattice.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    // New directions are rescaled to this length in crack-space units, so turning or pulling a
    // walker does not change its speed and its age in steps stands for a distance.
    constexpr float stepLength = 0.8f;
    constexpr int minimumCrackDab = 3;

    // Widths in crack-space units, so a crack keeps its share of the picture at any image size.
    constexpr float primaryWidth = 10.0f;
    constexpr float branchWidth = 0.55f;    // of the primary's
    constexpr float lipWidth = 2.4f;        // the lifted edge, of the crack's width
    constexpr float lipLift = 0.1f;         // its height, of the carve's depth
    constexpr float taperFloor = 0.3f;      // a crack never fades out while it still walks
    constexpr float referenceScale = 2.5f;  // crack-space units per pixel of a picture 1200 pixels wide
    constexpr float floorShadow = 127.0f;   // relief levels a crack's floor loses at full strength
    constexpr int largestDab = 255;

    float hash01 (int a, int seed) noexcept { return (float) latticeHash16 (a, seed) / 65535.0f; }

    // Smooth value noise along a walker's steps, -0.5..0.5.
    float smoothNoise (int key, float t, int seed) noexcept
    {
        const float f0 = std::floor (t);
        const float f = t - f0;
        // The factor spreads the keys far apart, so neighbouring walkers read different stretches
        // of the hash. Working in long long avoids overflow, and the mask keeps base non-negative
        // with room for base + 1.
        const int base = (int) (((long long) key * 7919 + (long long) f0) & 0x3fffffff);
        const float a = hash01 (base, seed), b = hash01 (base + 1, seed);
        return a + (b - a) * f * f * (3.0f - 2.0f * f) - 0.5f;
    }

    // Crack dabs by size, built on first use, each with the strength that gives it the mass of a dab
    // of the exact diameter asked for (quadratic fall-off: pi d^2 / 24); a crack thinner than the
    // smallest dab keeps the share of it that its width is, so it still reads as a line.
    class CrackDabs
    {
    public:
        struct Dab
        {
            SxCrackBrush& brush;
            float strength;      // carving
            float floorStrength; // the floor's shade
        };

        // Rounds to a whole dab size and corrects the difference by strength, so a slowly changing
        // width does not show as jumps in depth. The returned reference stays valid when the lists
        // grow, because the brushes are held by pointer, but it must not outlive this object.
        Dab forDiameter (float pixels)
        {
            const int size = std::clamp ((int) (pixels + 0.5f), minimumCrackDab, largestDab);
            if ((size_t) size >= brushes.size())
            {
                brushes.resize ((size_t) size + 1);
                masses.resize ((size_t) size + 1, 0.0f);
                acrosses.resize ((size_t) size + 1, 0.0f);
                peaks.resize ((size_t) size + 1, 0.0f);
            }
            auto& brush = brushes[(size_t) size];
            if (brush == nullptr)
            {
                brush = std::make_unique<SxCrackBrush> ((float) size, 1.0f, 1.0f);
                brush->buildDab();
                const auto& dab = *brush->getDab();
                // Measures the dab as built rather than trusting the formula: sum is its whole
                // mass, across adds up the peak of each row, which is the profile left by a line
                // of dabs laid side by side. The lower limits of 1 keep the divisions below away
                // from zero.
                long long sum = 0, across = 0;
                int peak = 1;
                for (int y = 0; y < dab.getHeight(); ++y)
                {
                    int rowPeak = 0;
                    for (int x = 0; x < dab.getWidth(); ++x)
                    {
                        sum += dab.getRow (y)[x];
                        rowPeak = std::max (rowPeak, (int) dab.getRow (y)[x]);
                    }
                    across += rowPeak;
                    peak = std::max (peak, rowPeak);
                }
                masses[(size_t) size] = std::max (1.0f, (float) sum) / 255.0f;
                acrosses[(size_t) size] = std::max (1.0f, (float) across) / 255.0f;
                peaks[(size_t) size] = (float) peak / 255.0f;
            }
            const float wanted = 3.14159265f * pixels * pixels / 24.0f;
            // A line of dabs shaded by their maximum is as wide as one dab across: d / 3 for the exact one.
            const float shade = std::min (pixels / 3.0f / acrosses[(size_t) size], 1.0f / peaks[(size_t) size]);
            // For a width of 1.5 pixels the 3-pixel dab gets at least 1.5 / 3 = 0.5 of its
            // strength; from 3 pixels up the lower limit is 1.
            return { *brush, std::max (wanted / masses[(size_t) size], std::min (1.0f, pixels / (float) minimumCrackDab)),
                     shade };
        }

    private:
        std::vector<std::unique_ptr<SxCrackBrush>> brushes;
        std::vector<float> masses, acrosses, peaks;
    };

    // The crack's floor: each byte keeps the strongest dab that reached it, so overlapping dabs do not
    // pile up and a crack's shade per unit of length is the same at any image size.
    void shadeFloor (SxImageAlphaByte& floor, const SxVertex& point, SxCrackBrush& brush, float strength) noexcept
    {
        const auto& dab = *brush.getDab();
        const int w = dab.getWidth(), h = dab.getHeight();
        const int left = truncToInt (point.x - (float) w / 2.0f), top = truncToInt (point.y - (float) h / 2.0f);
        // Clips the dab to the image; a dab wholly outside gives an end before its start, and the
        // loops do not run.
        const int x0 = std::max (left, 0), x1 = std::min (left + w - 1, floor.getWidth() - 1);
        const int y0 = std::max (top, 0), y1 = std::min (top + h - 1, floor.getHeight() - 1);
        for (int y = y0; y <= y1; ++y)
        {
            const uint8_t* d = dab.getRow (y - top);
            uint8_t* f = floor.getRow (y);
            for (int x = x0; x <= x1; ++x)
                f[x] = std::max (f[x], (uint8_t) std::min (255, (int) ((float) d[x - left] * strength)));
        }
    }

    SxVertex scaledTo (SxVertex v, float length) noexcept
    {
        const float n = std::sqrt (v.x * v.x + v.y * v.y);
        // A zero vector has no direction to keep, so it comes back unchanged instead of being
        // divided by zero.
        if (n > 0.0f)
        {
            v.x = v.x / n * length;
            v.y = v.y / n * length;
        }
        return v;
    }

    // One growing crack end. Position and direction are in crack-space units, while taperLength
    // and lifeLength are compared with the step count. Depth is zero or negative for paint
    // sensitivities up to 1, since carving goes down. A last cell of -1 means the walker has not
    // yet been inside the grid. The id feeds the hashes, so it must be fixed for the walker's
    // whole life or its path changes.
    struct CrackWalker
    {
        SxVertex position, direction, initialDirection;
        float taperLength = 0.0f;
        float lifeLength = 0.0f;
        bool isBranch = false;
        float depth = 0.0f;
        bool dead = false;
        int steps = 0;
        int lastCellX = -1, lastCellY = -1;
        int id = 0;
    };

    // Dark paint weakens the cracks: 0 on white, paintSensitivity on black; no source reads as white.
    float sensitivityAt (const SxImageRgbaBytes* source, int x, int y, float paintSensitivity) noexcept
    {
        if (source == nullptr || source->isEmpty())
            return 0.0f;
        x = std::clamp (x, 0, source->getWidth() - 1);
        y = std::clamp (y, 0, source->getHeight() - 1);
        const uint8_t* p = source->getRow (y) + (size_t) x * 4;
        const int sum = p[PixelOffset::red] + p[PixelOffset::green] + p[PixelOffset::blue];
        return (1.0f - (float) sum / 765.0f) * paintSensitivity;
    }

}

namespace AgedCracks
{
// Picks the span so that the longer side covers about 3000 units. For 1200 x 800 the span is 2999
// and the scale 3000 / 1200 = 2.5; for 800 x 1200 the height is the limit, the span is 1998 and
// the scale 1999 / 800, almost the same. An image one pixel wide or high gets scale 1, which
// avoids dividing by zero.
Space spaceFor (int width, int height) noexcept
{
    Space space;
    if (width <= 0 || height <= 0)
        return space;
    const long long w1 = width - 1, h1 = height - 1;
    if (w1 != 0 && h1 != 0)
        space.span = (int) ((h1 * 2999 / w1 < 3000) ? 2999 : w1 * 2999 / h1);
    else
        space.span = (int) w1;
    space.scale = (float) (space.span + 1) / (float) width;
    return space;
}

// Steps along the longer axis, so the line has no gaps, and marks both ends. From (0, 0) to (4, 2)
// the rows are 0, 0, 1, 1, 2. Cells outside the grid are skipped one by one. Equal ends are
// handled first because dx and dy would both be 0 and the division would fail.
void drawMaskLine (SxImageAlphaByte& grid, int x0, int y0, int x1, int y1, uint8_t value) noexcept
{
    const int w = grid.getWidth(), h = grid.getHeight();
    auto set = [&] (int x, int y)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            grid.getRow (y)[x] = value;
    };
    if (x0 == x1 && y0 == y1)
    {
        set (x0, y0);
        return;
    }
    const long long dx = (long long) x1 - x0, dy = (long long) y1 - y0;
    if (std::llabs (dy) > std::llabs (dx))
    {
        const int step = dy > 0 ? 1 : -1;
        for (int y = y0;; y += step)
        {
            set ((int) (x0 + (long long) (y - y0) * dx / dy), y);
            if (y == y1)
                break;
        }
    }
    else
    {
        const int step = dx > 0 ? 1 : -1;
        for (int x = x0;; x += step)
        {
            set (x, (int) (y0 + (long long) (x - x0) * dy / dx));
            if (x == x1)
                break;
        }
    }
}

// Sets up the scale and the settings' factors, seeds walker pairs, lets them grow until none is
// left, then shades the height field and darkens the crack floors. The result depends on the order
// in which walkers move, since each one reads the occupancy marks of those before it, so the
// growth cannot simply be split over threads. An empty painting returns before the images are
// created.
Images render (const Settings& settings, const SxImageRgbaBytes& below, const SxImageRgbaBytes* source,
               bool fullResolution)
{
    Images images;
    const int width = below.getWidth(), height = below.getHeight();
    if (width <= 0 || height <= 0)
        return images;

    const Space space = spaceFor (width, height);
    const float s = space.scale;
    const float nwi = (float) (int) ((float) width * s), nhi = (float) (int) ((float) height * s);
    const int gridW = std::max (1, (int) nwi), gridH = std::max (1, (int) nhi);
    const int maxX = gridW - 1, maxY = gridH - 1;

    std::vector<float> height_ ((size_t) width * (size_t) height, 0.0f);
    images.crack = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    SxImageAlphaByte occupancy (gridW, gridH);
    SxImageAlphaByte floorShade (width, height);
    // Two seeds give two separate draws from one index, as for the x and y jitter. A variation of
    // 0.5 gives 500 and 1500.
    const int seedA = (int) (settings.variation * 1000.0f);
    const int seedB = (int) (settings.variation * 1000.0f + 1000.0f);

    const float spacingTerm = settings.spacing * 0.8f + 0.2f;
    // With spacing 0.5 and a space 3000 wide, stepX is 0.6 x 600 x 1.15 = 414 and gapX about 124.
    // The lower limits matter: a gap near zero would make the seeding loops below run almost
    // without end.
    const float stepX = std::max (spacingTerm * (nwi * 0.2f) * 1.15f, 2.0f);
    const float stepY = std::max (spacingTerm * (nhi * 0.2f) * 1.15f, 2.0f);
    const float gapX = std::max (stepX * 0.3f, 8.0f), gapY = std::max (stepY * 0.3f, 8.0f);
    const float branchTerm = (100.0f - settings.branching * 100.0f) * 0.35f + 60.0f;
    const float k = branchTerm * 0.006f + 0.15f;
    const float wobble = settings.irregularity * 0.25f + 0.25f;
    // Alignment 1 gives w = 0, which also removes the start jitter below; alignment 0 gives w =
    // 0.5.
    const float w = 1.0f - (settings.alignment * 0.5f + 0.5f);
    const float jitter = 100.0f * w * 0.25f * k * k * 0.5f * wobble * 2.0f;
    const float depthK = settings.depth * 1.75f + 0.25f;
    const float baseLength = (branchTerm * -0.01f + 1.5f) * (10.0f * gapX);
    const int colourAlpha = (int) (std::clamp (settings.shadowColorStrength, 0.0f, 1.0f) * 55.0f);
    const float wobbleRoot = std::sqrt (wobble);
    // The packed colour holds red, green and blue in bits 8, 16 and 24. Its low byte, the alpha,
    // is not used here; colourAlpha sets the tint's strength, at most 55.
    const uint8_t cr = (uint8_t) (settings.shadowColor >> 8), cg = (uint8_t) (settings.shadowColor >> 16),
                  cb = (uint8_t) (settings.shadowColor >> 24);

    // Below 3 pixels the dab's pixels all lie outside its radius: thinner cracks stamp a 3-pixel dab
    // more lightly. Coarser pixels carve deeper, so a wall's shade along a crack is about the same at
    // any image size.
    CrackDabs dabs;
    const float pixelsPerUnit = 1.0f / s;
    // 1 for a picture 1200 x 800, where s is 2.5, and 0.5 for one of 2400 x 1600, where s is 1.25.
    const float depthScale = s / referenceScale;
    const float meanderAngle = 0.35f + (wobble - 0.25f) * 1.2f;

    // Seeds: pairs of walkers going opposite ways from a jittered grid.
    std::vector<CrackWalker> walkers;
    int counter = 0;
    // Shifts the whole seed grid by up to one step to the left and up, so its columns and rows do
    // not line up with the picture's edges. Starts can therefore lie outside; the clamped cell
    // below is used for the paint lookup, while the walker keeps its true position.
    const float startX = -stepX * hash01 (0, seedA), startY = -stepY * hash01 (1, seedA);
    for (float y = startY; y < nhi; y += gapY)
        for (float x = startX; x < nwi; x += gapX)
        {
            const int xc = std::clamp ((int) x, 0, maxX), yc = std::clamp ((int) y, 0, maxY);
            const float sens = sensitivityAt (source, (int) ((float) xc / s), (int) ((float) yc / s),
                                              settings.paintSensitivity);
            if (latticeHash16 (xc + counter + 7777, seedA) == 0)
                continue;
            const float px = x + (hash01 (counter, seedA) - 0.5f) * gapX * jitter;
            const float py = y + (hash01 (counter, seedB) - 0.5f) * gapY * jitter;
            float turns;
            if (settings.crackStyle != 0)
            {
                const float ra = hash01 (counter + 999, seedA) * 4.0f;
                // Whole turns drop out of the angle, so w narrows the spread to (1 - w) / 2 of a
                // turn either way. For ra = 2.6 and w = 0.5 this is 1 + 1.05 = 2.05 turns, a
                // heading of 18 degrees. The opposite walker of the pair covers the other half of
                // the circle.
                turns = (float) (int) ra * w + (ra - 0.5f) * (1.0f - w);
            }
            else
                turns = settings.direction / (2.0f * 3.14159265f);
            const float angle = 2.0f * 3.14159265f * turns;
            const SxVertex d = scaledTo (SxVertex (std::cos (angle), std::sin (angle)), stepLength);
            // With baseLength 900 and a hash of 0, lc is 450 and lifeLength 495, so the walker
            // dies after 990 steps, or about 790 units.
            const float lc = (1.0f - hash01 (counter + 555, seedB) * 0.25f) * baseLength * 0.5f;
            for (int side = 0; side < 2; ++side)
            {
                CrackWalker walker;
                walker.position = SxVertex (px, py);
                walker.direction = side == 0 ? d : SxVertex (-d.x, -d.y);
                walker.initialDirection = walker.direction;
                walker.taperLength = (1.1f - k) * lc;
                walker.lifeLength = 1.1f * lc;
                walker.depth = (1.0f - sens) * -0.01f * depthK;
                walker.id = counter + side;
                walkers.push_back (walker);
            }
            counter += 2;
        }

    // Growth in passes; branches made in a pass first move in the next.
    while (! walkers.empty())
    {
        // The loop ends because each walker ages by a step in each pass, even outside the grid,
        // and branches do not branch again.
        const size_t count = walkers.size();
        for (size_t i = 0; i < count; ++i)
        {
            CrackWalker& c = walkers[i];
            const float ex = hash01 (c.steps + c.id, seedA) - 0.5f, ey = hash01 (c.steps + c.id, seedB) - 0.5f;
            // The first step stays at the seed apart from the small jitter, so the two walkers of
            // a pair join up without a gap.
            if (c.steps > 0)
            {
                c.position.x += c.direction.x;
                c.position.y += c.direction.y;
            }
            c.position.x += ex * wobbleRoot;
            c.position.y += ey * wobbleRoot;
            const int cx = (int) c.position.x, cy = (int) c.position.y;
            // The float position is tested for its sign because truncation would turn -0.4 into
            // cell 0. A walker outside carves nothing and does not turn, but it still ages and may
            // walk back in.
            if (c.position.x >= 0.0f && c.position.y >= 0.0f && cx < gridW && cy < gridH)
            {
                const float t = ((float) c.steps / c.taperLength) * ((float) c.steps / c.taperLength);
                // The truncated tenth of the step count holds one random value for about ten
                // steps, so the depth varies in short stretches and not from dab to dab.
                const float hw = hash01 ((int) ((float) c.steps * 0.1f + (float) c.id * 770.0f), seedB);
                const float fade = std::max (1.0f - t, taperFloor);
                const float depthHere = std::min (0.0f, (1.0f - (hw - 0.5f) * wobble) * c.depth * fade);
                // Depth also drives the strength of the carve, which makes the carve grow with the
                // square of the depth. At -0.01 e is 1 and the carve -0.015 before scaling; at
                // -0.005 it is a quarter of that.
                const float e = -100.0f * depthHere;
                const float alpha = std::clamp (e * 1.05f, 0.0f, 1.0f);
                const SxVertex pixel (c.position.x / s, c.position.y / s);
                if (depthHere < 0.0f)
                {
                    // Wider and narrower along the crack, finer on branches and towards its end.
                    const float along = 1.0f + 0.7f * smoothNoise (c.id + 31, (float) c.steps / 22.0f, seedA);
                    const float units = primaryWidth * (c.isBranch ? branchWidth : 1.0f) * along * (0.5f + 0.5f * fade);
                    const float pixels = units * pixelsPerUnit;
                    const float carve = depthHere * e * 1.5f * depthScale;
                    // The carve is negative, so the negated lip stamp pushes the other way from
                    // the core, over a dab 2.4 times as wide.
                    const auto lip = dabs.forDiameter (pixels * lipWidth);
                    stampCrackDab (height_.data(), width, height, nullptr, pixel, lip.brush, -carve * lipLift * lip.strength);
                    const auto core = dabs.forDiameter (pixels);
                    stampCrackDab (height_.data(), width, height, nullptr, pixel, core.brush, carve * core.strength);
                    // The tint has to thin out with the width, as the dab itself cannot: at 1.5
                    // pixels and full alpha a colourAlpha of 55 becomes 27.
                    const float share = std::min (1.0f, pixels / (float) minimumCrackDab);
                    const int tint = std::min (255, (int) (alpha * share * (float) colourAlpha));
                    stampColorDab (*images.crack, nullptr, pixel, packColor ((uint8_t) tint, cr, cg, cb), core.brush, 1.0f);
                    shadeFloor (floorShade, pixel, core.brush, core.floorStrength * alpha);
                }

                uint8_t& cell = occupancy.getRow (cy)[cx];
                const bool moved = cx != c.lastCellX || cy != c.lastCellY;
                // A diagonal step between two marked cells crosses an older crack too.
                const bool diagonal = c.steps > 0 && cx != c.lastCellX && cy != c.lastCellY
                                   && std::abs (cx - c.lastCellX) == 1 && std::abs (cy - c.lastCellY) == 1;
                const bool slipsThrough = diagonal && occupancy.getRow (c.lastCellY)[cx] != 0
                                       && occupancy.getRow (cy)[c.lastCellX] != 0;
                // Tested before this step draws its own mark, or each walker would stop itself.
                // The first five steps are exempt because a pair starts at one point and a branch
                // starts on its parent's crack. Marks do not say whose they are, so a walker can
                // also end on its own older trail. A dead walker still finishes the step, which
                // joins its line to the crack it met.
                if (moved && (cell != 0 || slipsThrough) && c.steps >= 5)
                    c.dead = true;
                // A walker entering from outside has no previous cell to draw from.
                if (c.steps == 0 || c.lastCellX < 0)
                    cell = 255;
                else
                    drawMaskLine (occupancy, c.lastCellX, c.lastCellY, cx, cy, 255);
                c.lastCellX = cx;
                c.lastCellY = cy;

                // One hash decides both whether to turn and how far: below 0.5, hr - 0.25 is
                // spread evenly around zero, so left and right turns balance.
                const float hr = hash01 (c.id * 111 + c.steps + 567, seedB);
                if (hr < 0.5f)
                {
                    rotateVector (c.direction.x, c.direction.y, (hr - 0.25f) * 6.0f * wobble);
                    // Drawn back towards its first direction, meandering slowly about it.
                    SxVertex towards = c.initialDirection;
                    rotateVector (towards.x, towards.y,
                                  meanderAngle * (smoothNoise (c.id, (float) c.steps / 48.0f, seedB)
                                                  + 0.4f * smoothNoise (c.id + 17, (float) c.steps / 13.0f, seedB)) * 2.0f);
                    // Without this pull the random turns would add up and the crack would curl. At
                    // 1 the wandering heading counts as much as the current one.
                    const float pull = hash01 (c.id * 111 + c.steps + 157, seedB);
                    c.direction = scaledTo (SxVertex (c.direction.x + pull * towards.x,
                                                      c.direction.y + pull * towards.y), stepLength);
                }

                // A chance per step: k = 0.6 gives 1.2 in 100.
                if (! c.isBranch && hash01 (c.id * 777 + c.steps + 123, seedB) < k * 0.02f)
                {
                    const float sensB = sensitivityAt (source, (int) (c.position.x / s), (int) (c.position.y / s),
                                                       settings.paintSensitivity);
                    const bool clockwise = hash01 (c.id * 777 + c.steps + 456, seedA) < 0.5f;
                    const SxVertex db = scaledTo (perpendicularVertex (c.direction.x, c.direction.y, clockwise), stepLength);
                    CrackWalker branch;
                    branch.position = SxVertex ((float) cx, (float) cy);
                    branch.direction = db;
                    branch.initialDirection = db;
                    branch.lifeLength = hash01 (c.id + 555, seedB) * baseLength;
                    branch.taperLength = 0.75f * branch.lifeLength;
                    branch.isBranch = true;
                    // Starts from the parent's depth at this spot, already tapered, so a branch
                    // near a crack's end is shallow too. Dark paint here weakens it once more.
                    branch.depth = depthHere * (1.0f - sensB);
                    branch.id = counter++;
                    // Steers the parent to the side opposite the branch, so the junction forks
                    // instead of a straight line with a side arm.
                    c.direction = scaledTo (SxVertex (c.direction.x - db.x * 0.8f, c.direction.y - db.y * 0.8f), stepLength);
                    walkers.push_back (branch); // may move the list: c is read again below
                }
            }
            // Every step counts, a branching one too: the hashes move on and the walker ages.
            CrackWalker& again = walkers[i];
            if (++again.steps >= 2.0f * again.lifeLength)
                again.dead = true;
        }
        // Removal waits for the end of the pass, so the indices stay valid during it, and keeps
        // the survivors in order, on which the occupancy results depend.
        walkers.erase (std::remove_if (walkers.begin(), walkers.end(), [] (const CrackWalker& c) { return c.dead; }),
                       walkers.end());
    }

    // Relief of the carved height field: no highlight, no texture.
    SxFloatPlane plane;
    // The plane points into height_, which must not be resized or freed until the relief has been
    // rendered.
    plane.data = height_.data();
    plane.width = width;
    plane.height = height;
    SxMaterial material;
    material.specularAmount = 0.0f;
    material.textureStrength = 0.0f;
    material.textureScale = 0.0f;
    material.displacement = 0.0f;
    material.prepare (&plane, fullResolution);
    SxShading shading;
    shading.prepare (width, height, true);
    images.relief = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    shading.renderRelief (*images.relief, &plane, material, SxBox (0.0f, 0.0f, (float) (width - 1), (float) (height - 1)));

    // The crack's floor in shadow; a lit wall keeps its light. Only where the painting below has paint.
    multiplyAlphaByImage (*images.crack, below);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* b = below.getRow (y);
        const uint8_t* f = floorShade.getRow (y);
        uint8_t* r = images.relief->getRow (y);
        for (int x = 0; x < width; ++x)
        {
            // The value 127 is neutral, as the compositing subtracts it. A flat 127 under full
            // floor shade drops to 0, while a lit 200 stays 200.
            const float shaded = r[x] > 127 ? (float) r[x] : (float) r[x] - (float) f[x] / 255.0f * floorShadow;
            r[x] = (uint8_t) (int) ((float) b[(size_t) x * 4 + PixelOffset::alpha] / 255.0f * std::max (0.0f, shaded));
        }
    }
    return images;
}

// Starts each row from a copy of the painting, lays the crack tint over it, then adds the relief,
// so the tint is shaded as well. The mask value and the opacity scale both parts. The range is
// inclusive and is not clipped here, so it must lie inside all the images.
void compositeRows (SxImageRgbaBytes& out, const CompositeInputs& in, int left, int top, int right, int bottom)
{
    const float o = in.opacity;
    for (int y = top; y <= bottom; ++y)
    {
        const uint8_t* b = in.below->getRow (y);
        const uint8_t* c = in.crack->getRow (y);
        const uint8_t* r = in.relief->getRow (y);
        const uint8_t* m = in.mask->getRow (y);
        const uint8_t* s = in.liveStroke != nullptr ? in.liveStroke->getRow (y) : nullptr;
        uint8_t* d = out.getRow (y);
        std::copy (b + (size_t) left * 4, b + (size_t) (right + 1) * 4, d + (size_t) left * 4);
        for (int x = left; x <= right; ++x)
        {
            uint8_t* dp = d + (size_t) x * 4;
            const uint8_t* cp = c + (size_t) x * 4;
            // A stroke still being drawn is merged with the stored mask for this pixel alone; the
            // mask itself is not written.
            const float v = (float) (s != nullptr ? HandStrokeMask::liveMaskValue (m[x], s[x], in.liveOpacity, in.liveAdds)
                                                  : m[x]);
            const int t = (int) ((float) cp[PixelOffset::alpha] * (v / 255.0f * o));
            if (t >= 255)
                std::copy (cp, cp + 4, dp);
            else if (t > 0)
            {
                // The share of the painting left under the tint. With t = 55 over an opaque pixel
                // h is 200, so a channel of 200 under a black tint becomes 200 x 200 / 255 = 156.
                // The sum t + h cannot be 0 here, since t is above 0.
                const int h = HandStrokeMask::div255 (dp[PixelOffset::alpha] * (255 - t));
                const float inv = 1.0f / (float) (t + h);
                dp[PixelOffset::alpha] = (uint8_t) std::min (255, t + h);
                for (int ch = 1; ch < 4; ++ch)
                    dp[ch] = (uint8_t) (int) ((float) (t * cp[ch] + h * dp[ch]) * inv);
            }
            // A relief of 100 at full mask and opacity takes 27 off each colour channel; alpha is
            // left alone.
            const float g = v / 255.0f * (float) (r[x] - 127) * o;
            for (int ch = 1; ch < 4; ++ch)
                dp[ch] = (uint8_t) std::clamp ((int) ((float) dp[ch] + g), 0, 255);
        }
    }
}

void composite (SxImageRgbaBytes& out, const CompositeInputs& in, int left, int top, int right, int bottom, bool split)
{
    if (left > right || top > bottom)
        return;
    if (! split || bottom <= top)
    {
        compositeRows (out, in, left, top, right, bottom);
        return;
    }
    // A worker per composite: two composites at once never share one.
    const int mid = (top + bottom) / 2;
    // The halves share no row, for example 0 to 4 and 5 to 9, so they need no lock. The worker
    // uses this call's variables by reference and must be joined before returning.
    std::thread worker ([&] { compositeRows (out, in, left, top, right, mid); });
    compositeRows (out, in, left, mid + 1, right, bottom);
    worker.join();
}
}
