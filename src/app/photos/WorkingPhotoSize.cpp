/*
 * Fits the photo's largest coordinates into the bounds in 64-bit integers, taking the full width
 * first and the full height when that is too tall.
 */
#include "app/photos/WorkingPhotoSize.h"

juce::Point<int> computeWorkingPhotoSize (int width, int height, const juce::Rectangle<int>& bounds)
{
    const int64_t w = (int64_t) width - 1, h = (int64_t) height - 1;
    if (w <= 0 || h <= 0)
        return { width, height };
    const int64_t bw = bounds.getWidth(), bh = bounds.getHeight();
    // A 4001 x 3001 photo in bounds 1300 x 1300 gives 1300 * 3000 / 4000 = 975, so 1301 x 976.
    const int64_t fittedHeight = bw * h / w;
    if (fittedHeight <= bh)
        return { (int) bw + 1, (int) fittedHeight + 1 };
    return { (int) (bh * w / h) + 1, (int) bh + 1 };
}
