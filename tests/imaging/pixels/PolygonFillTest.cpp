/*
 * Compares fillPolygonMask with a slow scan-line fill that walks one row at a time, and with
 * shapes whose filled cells can be stated directly. Random polygons go through both fills on masks
 * of equal size and must give identical bytes. Further tests pass coordinates far outside the
 * mask, where one limits the time taken and another checks exactly which cells are painted.
 */
#include "imaging/pixels/PolygonFill.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <random>

namespace
{
    // The scan-line rules transcribed literally: buckets for every row from the smallest vertex y,
    // one step per row. Slow, and only usable for small coordinates; it is the reference.
    void referenceFill (SxVertexList polygon, SxImageAlphaByte& mask, uint8_t value)
    {
        if (polygon.empty())
            return;
        if (polygon.front().x != polygon.back().x || polygon.front().y != polygon.back().y)
            polygon.push_back (polygon.front());
        struct Edge { long x, end, dx, dy, err; };
        long minY = 5000000, maxY = 0;
        for (auto& v : polygon)
        {
            minY = std::min (minY, (long) (int) v.y);
            maxY = std::max (maxY, (long) (int) v.y);
        }
        std::vector<std::vector<Edge>> buckets ((size_t) (maxY - minY + 1));
        // With the list closed, the last pair wraps round to two equal points and is dropped below
        // as a horizontal edge.
        for (size_t i = 0; i < polygon.size(); ++i)
        {
            long ax = (int) polygon[i].x, ay = (int) polygon[i].y;
            long bx = (int) polygon[(i + 1) % polygon.size()].x, by = (int) polygon[(i + 1) % polygon.size()].y;
            // Leaving out horizontal edges keeps dy above zero for the division further down.
            if (ay == by)
                continue;
            if (ay > by) { std::swap (ax, bx); std::swap (ay, by); }
            buckets[(size_t) (ay - minY)].push_back ({ ax, by, bx - ax, by - ay, 0 });
        }
        std::list<Edge> active;
        for (long y = minY; y <= maxY; ++y)
        {
            for (auto it = active.begin(); it != active.end();)
            {
                // An edge leaves before its end row is painted, so sides running from 10 to 20
                // fill rows 10 to 19.
                if (it->end == y) { it = active.erase (it); continue; }
                if (it->dx != 0)
                {
                    // The whole part of the slope is added and the rest gathers in err, doubled to
                    // avoid fractions. With dx 7 and dy 3, x goes 0, 2, 5: err is 2 after the
                    // first step, then 4, which exceeds 3 and adds one column, leaving -2.
                    long q = it->dx / it->dy;
                    it->x += q;
                    it->err += 2 * it->dx - 2 * q * it->dy;
                    if (it->err > it->dy || it->err < -it->dy)
                    {
                        if (it->dx > 0) { it->x++; it->err -= 2 * it->dy; }
                        else { it->x--; it->err += 2 * it->dy; }
                    }
                }
                ++it;
            }
            auto& bucket = buckets[(size_t) (y - minY)];
            while (! bucket.empty())
            {
                Edge e = bucket.back();
                bucket.pop_back();
                // The new edge goes before the first one that lies further right, or that starts
                // at the same x with an equal or greater slope, so the list stays in crossing
                // order below a shared vertex.
                auto it = active.begin();
                while (it != active.end() && ! (it->x > e.x || (it->x == e.x && it->dx * e.dy >= it->dy * e.dx)))
                    ++it;
                active.insert (it, e);
            }
            // Rows outside the mask skip only the painting; their edges were stepped above, or the
            // crossings of later rows would be wrong.
            if (y < 0 || y >= mask.getHeight())
                continue;
            // Edges are taken in pairs, which gives the even-odd rule for self-intersecting
            // polygons.
            for (auto it = active.begin(); it != active.end(); std::advance (it, 2))
            {
                auto next = std::next (it);
                if (next == active.end())
                    break;
                for (long x = it->x + 1; x < next->x; ++x)
                    if (x >= 0 && x < mask.getWidth())
                        mask.at ((int) x, (int) y) = value;
            }
        }
    }

    // Both masks must have the same size, as only the pixel count of the first one sets the
    // length.
    bool sameBytes (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
    {
        return std::equal (a.getData(), a.getData() + a.getPixelCount(), b.getData());
    }
}

TEST (PolygonFill, SquareFillsStrictlyInsideTheCrossingColumnsAndClosesTheList)
{
    SxImageAlphaByte mask (32, 32);
    SxVertexList square { { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 } };
    fillPolygonMask (square, mask, 255);
    // The fill appends the first vertex to the caller's own list, so four points become five.
    EXPECT_EQ (square.size(), 5u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const bool inside = y >= 10 && y <= 19 && x >= 11 && x <= 19;
            ASSERT_EQ (mask.at (x, y), inside ? 255 : 0) << x << "," << y;
        }
}

TEST (PolygonFill, EmptyListDrawsNothing)
{
    SxImageAlphaByte mask (8, 8);
    SxVertexList none;
    fillPolygonMask (none, mask, 255);
    EXPECT_TRUE (none.empty());
    EXPECT_EQ (*std::max_element (mask.getData(), mask.getData() + 64), 0);
}

TEST (PolygonFill, MatchesTheLiteralRulesOnRandomPolygons)
{
    std::mt19937 rng (1234);
    for (int trial = 0; trial < 300; ++trial)
    {
        SCOPED_TRACE (trial);
        // Some trials reach above row 0 and past the right and bottom edges, some self-intersect.
        const bool outside = trial % 3 == 0;
        std::uniform_real_distribution<float> coord (outside ? -60.0f : 0.0f, outside ? 110.0f : 63.0f);
        const int points = 3 + (int) (rng() % 9);
        SxVertexList polygon;
        for (int i = 0; i < points; ++i)
            polygon.emplace_back (coord (rng), coord (rng));
        SxImageAlphaByte fast (64, 64), slow (64, 64);
        // The fill may close the list it is given, so it gets a copy and the reference starts from
        // the same open polygon.
        auto copy = polygon;
        fillPolygonMask (copy, fast, 200);
        referenceFill (polygon, slow, 200);
        ASSERT_TRUE (sameBytes (fast, slow));
    }
}

TEST (PolygonFill, HostileCoordinatesReturnQuicklyAndStayBounded)
{
    SxImageAlphaByte mask (100, 100);
    SxVertexList hostile { { 10, -1e9f }, { 90, 50 }, { 10, 80 }, { -1e12f, 1e12f } };
    const auto start = std::chrono::steady_clock::now();
    fillPolygonMask (hostile, mask, 255);
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (200));
    int filled = 0;
    for (int i = 0; i < 100 * 100; ++i)
        filled += mask.getData()[i] != 0;
    EXPECT_GT (filled, 0);

    // No particular cells are expected for a NaN coordinate; the call only has to return.
    SxVertexList nan { { std::nanf (""), 5 }, { 20, 30 }, { 40, 5 } };
    fillPolygonMask (nan, mask, 1);
}

TEST (PolygonFill, NegativeRowsAndColumnsPastTheMaskAreSkipped)
{
    SxImageAlphaByte mask (20, 20);
    SxVertexList tall { { 5, -10 }, { 30, -10 }, { 30, 10 }, { 5, 10 } };
    fillPolygonMask (tall, mask, 9);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (mask.at (x, y), (y < 10 && x >= 6) ? 9 : 0) << x << "," << y;
}
