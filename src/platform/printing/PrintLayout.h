#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a picture goes on the printed page: landscape exactly when the picture is wider than high (a
// square prints portrait), no margins, the picture scaled to fit the page (up or down, keeping its
// proportions) and centred both ways. Sizes are in points (1/72 inch); the page's origin is its
// bottom-left corner, as in PDF.
struct PrintLayout
{
    bool landscape = false;
    float pageWidth = 0, pageHeight = 0;   // in the chosen orientation
    juce::Rectangle<float> picture;        // on the page, from the bottom-left corner

    // paperWidth and paperHeight in either order (the paper's portrait size is taken from them). A picture
    // or paper without area gives an empty picture rectangle on a page of the paper's size.
    static PrintLayout forPicture (int pictureWidth, int pictureHeight, float paperWidth, float paperHeight);
};
