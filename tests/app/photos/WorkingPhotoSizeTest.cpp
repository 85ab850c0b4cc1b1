/*
 * Runs computeWorkingPhotoSize over a table of photo sizes and bounds, where a bound of 1300
 * admits a side of 1301 pixels.
 */
#include "app/photos/WorkingPhotoSize.h"

#include <gtest/gtest.h>

TEST (WorkingPhotoSize, FitsIntoTheInclusiveBounds)
{
    const juce::Rectangle<int> generic (0, 0, 1300, 1300), product (0, 0, 2500, 2500);
    struct Case { int w, h; juce::Rectangle<int> bounds; int ew, eh; };
    // The expected sides scale as side minus one: for 24000 x 100, 99 * 2500 / 23999 is 10.3, cut
    // to 10, plus 1 gives 11.
    const Case cases[] = {
        { 800, 600, product, 2501, 1875 },   // scaled up as well
        { 800, 600, generic, 1301, 975 },
        { 600, 800, generic, 975, 1301 },
        { 4000, 3000, generic, 1301, 975 },
        { 1301, 1301, generic, 1301, 1301 },
        { 1, 500, generic, 1, 500 },         // a side of 1 keeps the size
        { 700, 1, product, 700, 1 },
        { 24000, 100, product, 2501, 11 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (computeWorkingPhotoSize (c.w, c.h, c.bounds), juce::Point<int> (c.ew, c.eh)) << c.w << " x " << c.h;
}
