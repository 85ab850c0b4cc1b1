#include "imaging/pixels/ParallelRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

TEST (ParallelRowsForRows, VisitsEveryRowOfTheSpanOnceWithItsLeftAndWidth)
{
    struct Case { const char* name; BoxSpan span; };
    const Case cases[] = {
        { "one row", { 3, 5, 9, 5 } },
        { "many rows, narrow", { 0, 0, 0, 4999 } },
        { "wide", { 10, 20, 70009, 39 } },
        { "empty", { 4, 4, 3, 9 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int rows = c.span.isEmpty() ? 0 : c.span.height();
        std::vector<std::atomic<int>> visits ((size_t) std::max (rows, 1));
        std::atomic<bool> argumentsRight { true };
        forRows (c.span, [&] (int y, int left, int width)
        {
            if (left != c.span.left || width != c.span.width() || y < c.span.top || y > c.span.bottom)
            {
                argumentsRight = false;
                return;
            }
            ++visits[(size_t) (y - c.span.top)];
        });
        EXPECT_TRUE (argumentsRight);
        for (int r = 0; r < rows; ++r)
            ASSERT_EQ (visits[(size_t) r].load(), 1) << r;
        if (rows == 0)
        {
            EXPECT_EQ (visits[0].load(), 0);
        }

        std::atomic<int> count { 0 };
        forRows (c.span, [&] (int) { ++count; }, 4);
        EXPECT_EQ (count.load(), rows);
    }
}

TEST (ParallelRowsForRows, ResultDoesNotDependOnTheThreadCount)
{
    const BoxSpan span { 0, 0, 299, 999 };
    auto render = [&]
    {
        std::vector<uint32_t> out ((size_t) span.width() * (size_t) span.height());
        forRows (span, [&] (int y)
        {
            for (int x = 0; x < span.width(); ++x)
                out[(size_t) y * (size_t) span.width() + (size_t) x] = (uint32_t) (x * 7919 + y * 104729);
        });
        return out;
    };
    const int saved = cv::getNumThreads();
    cv::setNumThreads (1);
    const auto one = render();
    cv::setNumThreads (4);
    const auto four = render();
    cv::setNumThreads (saved);
    EXPECT_EQ (one, four);
}
