#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/sampling/Resampling.h"
#include "panels/crop/CropController.h"
#include "panels/crop/CropInsideComponent.h"

#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

// The crop panel's picture of the photo, drawn straight from the photo's buffer, holds the same bytes as
// the photo box averaged to the picture's size and copied into a framework image.
TEST (CropDisplay, SameBytesAsTheResampledPhotoInAFrameworkImage)
{
    for (const auto& size : { juce::Point<int> (3000, 2000), juce::Point<int> (1500, 2600), juce::Point<int> (200, 150) })
    {
        SCOPED_TRACE (size.toString());
        // Partly transparent rows among opaque ones.
        SxImageRgbaBytes photo (size.x, size.y);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                photo.setPixel (packColor ((uint8_t) ((y / 40) % 3 == 0 ? 255 : x + y), (uint8_t) x, (uint8_t) y, (uint8_t) (x ^ y)), x, y);

        CropController panel;
        panel.sourcePhoto = &photo;
        panel.setSize (640, 640);
        panel.buildPanel();
        const auto shown = panel.getEditor()->getDisplayImage();
        ASSERT_TRUE (shown.isValid());

        SxImageRgbaBytes resampled (shown.getWidth(), shown.getHeight());
        resampleBox (resampled, photo, SxBox (0.0f, 0.0f, (float) size.x - 1.0f, (float) size.y - 1.0f),
                     SxBox (0.0f, 0.0f, (float) shown.getWidth() - 1.0f, (float) shown.getHeight() - 1.0f), resampleBoxOrBilinear);
        juce::Image expected;
        resampled.toImage (expected);

        const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly), b (expected, juce::Image::BitmapData::readOnly);
        int wrong = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            wrong += std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) shown.getWidth() * 4) != 0 ? 1 : 0;
        EXPECT_EQ (wrong, 0) << "rows differ";
    }
}
