#pragma once

#include "imaging/buffers/BoxSpan.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <type_traits>

// Runs body(firstRow, endRow) over row ranges of [0, rows) on the shared worker pool.
// Bodies must write disjoint rows and must not depend on how the range is split, so results are
// the same for any thread count. Small jobs run inline.
template <typename Body>
void parallelForRows (int rows, int rowsPerJob, Body&& body)
{
    if (rows <= 0)
        return;
    rowsPerJob = std::max (1, rowsPerJob);
    if (rows <= rowsPerJob)
    {
        body (0, rows);
        return;
    }
    const int jobs = (rows + rowsPerJob - 1) / rowsPerJob;
    cv::parallel_for_ (cv::Range (0, jobs), [&] (const cv::Range& range)
    {
        body (range.start * rowsPerJob, std::min (rows, range.end * rowsPerJob));
    });
}

// Rows per job so that each job handles roughly pixelsPerJob pixels of an image of the given width.
inline int rowsForPixels (int width, int pixelsPerJob = 1 << 16)
{
    return std::max (1, pixelsPerJob / std::max (1, width));
}

// Runs body for every row of the span on the worker pool, jobs of about 64k pixels times
// costPerPixel. body takes (y) or (y, left, width). An empty span runs nothing.
template <typename Body>
void forRows (const BoxSpan& span, Body&& body, int costPerPixel = 1)
{
    if (span.isEmpty())
        return;
    const int left = span.left, width = span.width();
    parallelForRows (span.height(), rowsForPixels (width * std::max (1, costPerPixel)), [&] (int first, int end)
    {
        for (int y = span.top + first; y < span.top + end; ++y)
        {
            if constexpr (std::is_invocable_v<Body&, int, int, int>)
                body (y, left, width);
            else
                body (y);
        }
    });
}
