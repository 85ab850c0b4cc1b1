/*
 * Works out orientation, page size and picture rectangle from numbers alone; PrintPdf::write turns
 * the result into page and image coordinates.
 */
#include "platform/printing/PrintLayout.h"

#include <algorithm>

PrintLayout PrintLayout::forPicture (int pictureWidth, int pictureHeight, float paperWidth, float paperHeight)
{
    PrintLayout layout;
    const float shortSide = std::min (paperWidth, paperHeight);
    const float longSide = std::max (paperWidth, paperHeight);
    layout.landscape = pictureWidth > pictureHeight;
    layout.pageWidth = layout.landscape ? longSide : shortSide;
    layout.pageHeight = layout.landscape ? shortSide : longSide;
    // The page size is already set here, so this return leaves only the rectangle empty, which
    // PrintPdf::write refuses.
    if (pictureWidth <= 0 || pictureHeight <= 0 || ! (shortSide > 0.0f))
        return layout;

    // The tighter side decides: 3000 x 2000 on an 842 x 595 page gives min (0.2807, 0.2975), so
    // the picture is 842 x 561.3 with 16.8 left below and above.
    const float scale = std::min (layout.pageWidth / (float) pictureWidth, layout.pageHeight / (float) pictureHeight);
    const float w = (float) pictureWidth * scale;
    const float h = (float) pictureHeight * scale;
    layout.picture = { (layout.pageWidth - w) * 0.5f, (layout.pageHeight - h) * 0.5f, w, h };
    return layout;
}
