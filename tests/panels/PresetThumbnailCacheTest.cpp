#include "imaging/storage/PropertySetFile.h"
#include "imaging/storage/SxPropertySet.h"
#include "panels/browser/PresetThumbnailCache.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

// The style browser's decoded thumbnails: fitted into the hover preview's 300 pixels (JPEGs decoded at a
// reduced size, resampled once when still larger), with the colours of the picture, decoded again only when a file changes.
namespace
{
    // Red to blue from left to right, green 90.
    juce::Image gradient (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (230, 90, 20), 0.0f, 0.0f, juce::Colour (20, 90, 230), (float) width, 0.0f, false));
        g.fillAll();
        return image;
    }

    void writeJpeg (const juce::File& file, const juce::Image& image)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::JPEGImageFormat format;
        format.setQuality (0.9f);
        ASSERT_TRUE (format.writeImageToStream (image, out));
    }

    juce::MemoryBlock jpegBytes (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::JPEGImageFormat format;
        format.setQuality (0.9f);
        format.writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // The mean colour of a column (x as a fraction of the width).
    juce::Colour columnColour (const juce::Image& image, float fraction)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const int x = juce::jlimit (0, image.getWidth() - 1, (int) (fraction * (float) image.getWidth()));
        int r = 0, g = 0, b = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = data.getPixelColour (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
        const int h = image.getHeight();
        return juce::Colour ((uint8_t) (r / h), (uint8_t) (g / h), (uint8_t) (b / h));
    }

    void expectNear (juce::Colour a, juce::Colour b, int tolerance)
    {
        EXPECT_NEAR (a.getRed(), b.getRed(), tolerance);
        EXPECT_NEAR (a.getGreen(), b.getGreen(), tolerance);
        EXPECT_NEAR (a.getBlue(), b.getBlue(), tolerance);
    }
}

TEST (PresetThumbnailCache, PicturesAreFittedIntoTheHoverPreviewWithTheirColours)
{
    ScratchFolder scratch;
    // A preset with its preview inside (400 x 400), and presets with a picture beside them.
    SxPropertySet set;
    juce::String error;
    ASSERT_TRUE (PropertySetFile::writeFile (scratch["Inside.pre"], set, jpegBytes (gradient (400, 400)), false, error)) << error;
    scratch["Wide.pre"].replaceWithText ("x");
    writeJpeg (scratch["Wide.jpg"], gradient (1000, 600));
    scratch["Small.pre"].replaceWithText ("x");
    writeJpeg (scratch["Small.jpg"], gradient (120, 80));
    scratch["Huge.pre"].replaceWithText ("x");
    writeJpeg (scratch["Huge.jpg"], gradient (4000, 3000));

    struct Case { const char* name; int width, height; };
    PresetThumbnailCache cache;
    // 400 decodes at 3/4 straight to 300; 1000 at 3/8 (375) and 4000 at 1/8 (500) are resampled.
    const Case cases[] = { { "Inside.pre", 300, 300 }, { "Wide.pre", 300, 180 }, { "Small.pre", 120, 80 }, { "Huge.pre", 300, 225 } };
    juce::Array<juce::File> presets;
    for (const auto& c : cases)
        presets.add (scratch[c.name]);
    const auto images = cache.getAll (presets);
    ASSERT_EQ (images.size(), 4);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (cases[i].name);
        ASSERT_TRUE (images[i].isValid());
        EXPECT_EQ (images[i].getWidth(), cases[i].width);
        EXPECT_EQ (images[i].getHeight(), cases[i].height);
        EXPECT_EQ (images[i].getPixelAt (images[i].getWidth() / 2, images[i].getHeight() / 2).getAlpha(), 255);
        // The gradient's ends and middle where they were.
        const auto source = gradient (images[i].getWidth(), images[i].getHeight());
        for (float at : { 0.05f, 0.5f, 0.95f })
            expectNear (columnColour (images[i], at), columnColour (source, at), 8);
        // The same pictures as one at a time.
        EXPECT_EQ (PresetThumbnailCache::decode (presets[i]).getWidth(), cases[i].width);
    }
}

TEST (PresetThumbnailCache, APictureIsDecodedAgainOnlyWhenItsFileChanges)
{
    ScratchFolder scratch;
    scratch["Wide.pre"].replaceWithText ("x");
    writeJpeg (scratch["Wide.jpg"], gradient (1000, 600));
    PresetThumbnailCache cache;
    const auto first = cache.get (scratch["Wide.pre"]);
    EXPECT_EQ (cache.get (scratch["Wide.pre"]).getPixelData(), first.getPixelData());
    EXPECT_EQ (cache.getAll ({ scratch["Wide.pre"] })[0].getPixelData(), first.getPixelData());

    writeJpeg (scratch["Wide.jpg"], gradient (200, 200));
    scratch["Wide.jpg"].setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    const auto changed = cache.getAll ({ scratch["Wide.pre"] })[0];
    EXPECT_NE (changed.getPixelData(), first.getPixelData());
    EXPECT_EQ (changed.getWidth(), 200);
    EXPECT_EQ (changed.getHeight(), 200);
    EXPECT_EQ (cache.size(), 1);
}
