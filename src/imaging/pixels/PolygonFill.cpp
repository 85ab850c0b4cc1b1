#include "imaging/pixels/PolygonFill.h"

#include "imaging/buffers/SxImageAlphaByte.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    // Vertex coordinates are truncated toward zero; values beyond this are clamped first so the
    // conversion stays defined and edge arithmetic fits in 64 bits.
    constexpr float coordinateLimit = 1073741824.0f; // 2^30

    int64_t truncateCoordinate (float v)
    {
        if (! (v == v)) // NaN
            return 0;
        return (int64_t) std::clamp (v, -coordinateLimit, coordinateLimit);
    }

    struct Edge
    {
        int64_t x;       // current crossing column
        int64_t startX;
        int64_t startRow;
        int64_t endRow;  // first row the edge no longer covers
        int64_t dx, dy;  // dy > 0
        int64_t error;
    };

    // One scan-line step: x moves by dx/dy, rounded to nearest with a half toward the start.
    inline void stepEdge (Edge& e)
    {
        if (e.dx == 0)
            return;
        const int64_t q = e.dx / e.dy;
        e.x += q;
        e.error += 2 * e.dx - 2 * q * e.dy;
        if (e.error > e.dy || e.error < -e.dy)
        {
            if (e.dx > 0) { e.x += 1; e.error -= 2 * e.dy; }
            else          { e.x -= 1; e.error += 2 * e.dy; }
        }
    }

    // The state stepEdge reaches after `steps` steps from the start, in closed form.
    inline void advanceEdge (Edge& e, int64_t steps)
    {
        if (e.dx == 0 || steps <= 0)
            return;
        const __int128 magnitude = (__int128) (e.dx > 0 ? e.dx : -e.dx) * steps;
        const __int128 twoDy = (__int128) 2 * e.dy;
        // smallest offset o with 2*|dx|*k - dy <= 2*dy*o, i.e. ceil((2|dx|k - dy) / 2dy)
        const __int128 numerator = 2 * magnitude - e.dy;
        __int128 offset = numerator >= 0 ? (numerator + twoDy - 1) / twoDy : -((-numerator) / twoDy);
        if (e.dx < 0)
            offset = -offset;
        e.x = e.startX + (int64_t) offset;
        e.error = (int64_t) (2 * ((__int128) e.dx * steps - (__int128) e.dy * offset));
    }

    inline int64_t crossingAt (const Edge& e, int64_t row)
    {
        Edge copy = e;
        advanceEdge (copy, row - e.startRow);
        return copy.x;
    }

    // Inserts before the first edge whose x is larger, or equal with an inverse slope not smaller.
    template <typename XOf>
    void insertOrdered (std::vector<Edge*>& active, Edge* edge, int64_t edgeX, XOf xOf)
    {
        auto it = active.begin();
        for (; it != active.end(); ++it)
        {
            const int64_t ax = xOf (**it);
            if (ax > edgeX || (ax == edgeX && (__int128) (*it)->dx * edge->dy >= (__int128) (*it)->dy * edge->dx))
                break;
        }
        active.insert (it, edge);
    }
}

void fillPolygonMask (SxVertexList& polygon, SxImageAlphaByte& mask, uint8_t value)
{
    if (polygon.empty())
        return;
    if (polygon.front().x != polygon.back().x || polygon.front().y != polygon.back().y)
        polygon.push_back (polygon.front());

    const int64_t maskHeight = mask.getHeight(), maskWidth = mask.getWidth();

    // Edges, in vertex order; horizontal ones are dropped.
    std::vector<Edge> edges;
    edges.reserve (polygon.size());
    const size_t count = polygon.size();
    int64_t lastRow = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const SxVertex& a = polygon[i];
        const SxVertex& b = polygon[(i + 1) % count];
        int64_t ax = truncateCoordinate (a.x), ay = truncateCoordinate (a.y);
        int64_t bx = truncateCoordinate (b.x), by = truncateCoordinate (b.y);
        if (ay == by)
            continue;
        if (ay > by)
        {
            std::swap (ax, bx);
            std::swap (ay, by);
        }
        edges.push_back ({ ax, ax, ay, by, bx - ax, by - ay, 0 });
        lastRow = std::max (lastRow, by);
    }
    lastRow = std::min (lastRow, maskHeight - 1);
    if (edges.empty() || lastRow < 0)
        return;

    // Buckets of the rows 0..lastRow; each works as a stack (last edge entered comes out first).
    std::vector<std::vector<Edge*>> buckets ((size_t) lastRow + 1);
    std::vector<Edge*> startsAbove;
    for (auto& e : edges)
    {
        if (e.startRow > lastRow)
            continue;
        if (e.startRow >= 0)
            buckets[(size_t) e.startRow].push_back (&e);
        else if (e.endRow >= 0)
            startsAbove.push_back (&e);
    }

    // Edges that begin above row 0 enter the active list in the order row-by-row scanning would give
    // them: by entry row, within a row last-in first-out, each placed by the crossings at that row.
    std::vector<Edge*> active;
    std::stable_sort (startsAbove.begin(), startsAbove.end(), [] (const Edge* l, const Edge* r)
    {
        return l->startRow < r->startRow;
    });
    for (size_t i = 0; i < startsAbove.size();)
    {
        const int64_t row = startsAbove[i]->startRow;
        size_t groupEnd = i;
        while (groupEnd < startsAbove.size() && startsAbove[groupEnd]->startRow == row)
            ++groupEnd;
        active.erase (std::remove_if (active.begin(), active.end(), [row] (const Edge* e) { return e->endRow <= row; }),
                      active.end());
        const auto xAtRow = [row] (const Edge& e) { return crossingAt (e, row); };
        for (size_t j = groupEnd; j-- > i;)
            insertOrdered (active, startsAbove[j], startsAbove[j]->startX, xAtRow);
        i = groupEnd;
    }
    active.erase (std::remove_if (active.begin(), active.end(), [] (const Edge* e) { return e->endRow <= -1; }),
                  active.end());
    for (Edge* e : active)
        advanceEdge (*e, -1 - e->startRow); // state at row -1; row 0 takes the next step

    for (int64_t y = 0; y <= lastRow; ++y)
    {
        active.erase (std::remove_if (active.begin(), active.end(), [y] (const Edge* e) { return e->endRow == y; }),
                      active.end());
        for (Edge* e : active)
            stepEdge (*e);

        auto& bucket = buckets[(size_t) y];
        for (size_t j = bucket.size(); j-- > 0;)
        {
            bucket[j]->error = 0;
            insertOrdered (active, bucket[j], bucket[j]->x, [] (const Edge& e) { return e.x; });
        }

        uint8_t* row = mask.getRow ((int) y);
        for (size_t p = 0; p + 1 < active.size(); p += 2)
        {
            const int64_t from = std::max<int64_t> (active[p]->x + 1, 0);
            const int64_t to = std::min<int64_t> (active[p + 1]->x - 1, maskWidth - 1);
            if (to >= from)
                std::memset (row + from, value, (size_t) (to - from + 1));
        }
    }
}
