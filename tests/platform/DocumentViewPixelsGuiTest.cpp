/*
 * Checks which pixel a view point lands on once offset and zoom are undone. One view goes from no
 * image through a 4 x 3 image and back to none. Points with no pixel under them read 0 in all
 * three states.
 */
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/document/GenericAppDocument.h"

#include "support/GuiTestSupport.h"

TEST (GenericAppDocument, PixelColourUnderAViewPoint)
{
    GenericAppDocument view;
    EXPECT_EQ (view.getPixelColourAt (5.0f, 5.0f), 0u); // no image

    SxImageRgbaBytes image (4, 3);
    const PackedColor translucent = packColor (90, 200, 100, 50);
    image.setPixel (translucent, 2, 1);
    image.setPixel (packColor (255, 1, 2, 3), 3, 2);
    view.setDisplayImage (&image);
    view.setZoom (2.0f);
    view.setViewOffset ({ 10.0f, 20.0f });
    EXPECT_EQ (view.viewToImage ({ 20.0f, 30.0f }), juce::Point<float> (5.0f, 5.0f));

    struct Case
    {
        float x, y;
        PackedColor expected;
    };
    // At zoom 2 the image covers x 10 to 18 and y 20 to 26, far borders excluded: x 17.9 gives
    // 3.95, so column 3, while 18 gives 4, one past the last.
    const Case cases[] = {
        { 14.0f, 22.0f, translucent },              // image (2, 1), unchanged
        { 15.9f, 23.9f, translucent },              // still inside that pixel
        { 17.9f, 25.9f, packColor (255, 1, 2, 3) }, // the last pixel
        { 18.0f, 24.0f, 0 },                        // exactly on the right border
        { 14.0f, 26.0f, 0 },                        // exactly on the bottom border
        { 9.9f, 22.0f, 0 },                         // left of the image
    };
    for (const auto& c : cases)
        EXPECT_EQ (view.getPixelColourAt (c.x, c.y), c.expected) << c.x << ", " << c.y;

    view.setDisplayImage (nullptr);
    EXPECT_EQ (view.getPixelColourAt (14.0f, 22.0f), 0u);
}
