#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/document/GenericAppDocument.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    using Pattern = std::function<uint8_t (int x, int y)>;

    // An opaque grey document drawn from a pattern.
    SxRef<SxImageRgbaBytes> greyDocument (int w, int h, const Pattern& pattern)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const uint8_t v = pattern (x, y);
                image->setPixel (packColor (255, v, v, v), x, y);
            }
        return image;
    }

    uint8_t checker (int x, int y) { return ((x + y) & 1) != 0 ? 255 : 0; }

    // Plain weave: threads four pixels wide, warp over weft on alternate crossings, each thread darker
    // towards its edges and a dark gap between threads.
    uint8_t weave (int x, int y)
    {
        const int u = x % 5, v = y % 5;
        if (u == 4 || v == 4)
            return 40;
        const bool warpOver = ((x / 5 + y / 5) & 1) == 0;
        const int across = warpOver ? u : v;
        return (uint8_t) (across == 0 || across == 3 ? 170 : 235);
    }

    // Mean and standard deviation of the red channel inside a view rectangle.
    struct Spread
    {
        double mean = 0.0, deviation = 0.0;
    };

    Spread greySpread (const juce::Image& shot, juce::Rectangle<int> area)
    {
        double sum = 0.0, squares = 0.0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const double v = shot.getPixelAt (x, y).getRed();
                sum += v;
                squares += v * v;
            }
        const double n = (double) area.getWidth() * area.getHeight();
        const double mean = sum / n;
        return { mean, std::sqrt (std::max (0.0, squares / n - mean * mean)) };
    }

    juce::Image render (GenericAppDocument& view)
    {
        juce::Image out (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (out);
        g.fillAll (juce::Colour (200, 200, 200));
        view.paintEntireComponent (g, false);
        return out;
    }

    // The area the picture takes in the view (whole offsets).
    juce::Rectangle<int> pictureArea (const GenericAppDocument& view)
    {
        const SxBox box = view.getImageBoxInView();
        return { (int) box.minX, (int) box.minY, (int) (box.maxX - box.minX + 1.0f), (int) (box.maxY - box.minY + 1.0f) };
    }

    // What the view drew before zoomed-out copies: the framework image stretched bilinearly.
    juce::Image stretched (const juce::Image& image, juce::Rectangle<int> area, juce::Rectangle<int> viewSize)
    {
        juce::Image out (juce::Image::ARGB, viewSize.getWidth(), viewSize.getHeight(), true);
        juce::Graphics g (out);
        g.fillAll (juce::Colour (200, 200, 200));
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, image.getWidth(), image.getHeight());
        return out;
    }

    juce::Image sideBySide (const juce::Image& left, const juce::Image& right)
    {
        juce::Image out (juce::Image::ARGB, left.getWidth() + right.getWidth(), std::max (left.getHeight(), right.getHeight()), true);
        juce::Graphics g (out);
        g.drawImageAt (left, 0, 0);
        g.drawImageAt (right, left.getWidth(), 0);
        return out;
    }
}

TEST (DocumentViewZoomedOut, FineDetailAtOneSeventhShowsItsAverageTone)
{
    struct Case
    {
        const char* name;
        Pattern pattern;
        double mean, spread;
    };
    // The weave's mean: per 5 x 5 cell, 9 gap pixels at 40 and per thread 4 x 4 pixels, half at 170.
    // A seven-pixel average keeps a fifth of a five-pixel weave's contrast as a faint fine hatch
    // (the bilinear picture spreads over 80).
    const Case cases[] = {
        { "checker", checker, 127.5, 6.0 },
        { "weave", weave, (9.0 * 40.0 + 8.0 * 170.0 + 8.0 * 235.0) / 25.0, 18.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto document = greyDocument (1400, 1050, c.pattern);
        GenericAppDocument view (false);
        view.setSize (260, 200);
        view.setDisplayImage (document.get());
        view.setZoom (1.0f / 7.0f);
        view.setViewOffset ({ 30.0f, 25.0f });

        const auto shot = render (view);
        const auto area = pictureArea (view);
        EXPECT_NEAR (area.getWidth(), 200, 1);
        const auto inside = area.reduced (2);
        const auto spread = greySpread (shot, inside);
        EXPECT_NEAR (spread.mean, c.mean, 4.0);
        EXPECT_LT (spread.deviation, c.spread);

        const auto before = stretched (view.getDisplayFrameworkImage(), area, view.getLocalBounds());
        EXPECT_GT (greySpread (before, inside).deviation, 20.0); // the moire the averaged copy removes
        writeReviewPng (sideBySide (before, shot), juce::String ("document-view-zoomed-out-") + c.name + ".png");
    }
}

TEST (DocumentViewZoomedOut, AtScaleOneAndAboveThePictureIsStretchedAsBefore)
{
    juce::Random random (7);
    auto document = greyDocument (90, 70, [&random] (int, int) { return (uint8_t) random.nextInt (256); });
    for (const float zoom : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (zoom);
        GenericAppDocument view (false);
        view.setSize (220, 180);
        view.setDisplayImage (document.get());
        view.setZoom (zoom);
        view.setViewOffset ({ 12.0f, 9.0f });

        const auto shot = render (view);
        const auto area = pictureArea (view);
        const auto before = stretched (view.getDisplayFrameworkImage(), area, view.getLocalBounds());
        int different = 0;
        const auto inside = area.reduced (1);
        for (int y = inside.getY(); y < inside.getBottom(); ++y)
            for (int x = inside.getX(); x < inside.getRight(); ++x)
                different += shot.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (different, 0);
    }
}

TEST (DocumentViewZoomedOut, RefreshImageRectReachesTheCopyOnlyInItsBox)
{
    auto document = greyDocument (400, 300, [] (int, int) { return (uint8_t) 128; });
    GenericAppDocument view (false);
    view.setSize (140, 110);
    view.setDisplayImage (document.get());
    view.setZoom (0.25f);
    view.setViewOffset ({ 10.0f, 10.0f });
    render (view); // makes the copy

    // White in the told box, black in a block nobody tells the view of.
    document->fillBox (SxBox (100.0f, 100.0f, 179.0f, 159.0f), packColor (255, 255, 255, 255));
    document->fillBox (SxBox (300.0f, 40.0f, 339.0f, 79.0f), packColor (255, 0, 0, 0));
    view.refreshImageRect (SxBox (100.0f, 100.0f, 179.0f, 159.0f));
    const auto shot = render (view);
    writeReviewPng (shot, "document-view-zoomed-out-refresh.png");

    const auto cell = [&shot] (int imageX, int imageY) { return shot.getPixelAt (10 + imageX / 4, 10 + imageY / 4).getRed(); };
    EXPECT_NEAR (cell (140, 130), 255, 1); // inside the box
    EXPECT_NEAR (cell (60, 130), 128, 1);  // beside it
    EXPECT_NEAR (cell (320, 60), 128, 1);  // the untold block stays out until the whole image is shown again

    view.setDisplayImage (document.get());
    EXPECT_NEAR (cell (320, 60), 128, 1);
    EXPECT_EQ (render (view).getPixelAt (10 + 80, 10 + 15).getRed(), 0);
}

TEST (DocumentViewZoomedOut, ReplacementAndMaskTintAreAveragedToo)
{
    // At a third, every three columns become one pixel: patterns of period three average evenly.
    auto document = greyDocument (300, 200, checker);
    auto replacement = greyDocument (300, 200, [] (int x, int) { return (uint8_t) (x % 3 == 0 ? 240 : 90); });
    SxImageAlphaByte mask (300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; x += 3)
            mask.getData()[(size_t) y * 300 + (size_t) x] = 255;

    GenericAppDocument view (false);
    view.setSize (160, 120);
    view.setDisplayImage (document.get());
    view.setZoom (1.0f / 3.0f);
    view.setViewOffset ({ 20.0f, 20.0f });
    const auto inside = pictureArea (view).reduced (2);

    view.setReplacementImage (replacement.get());
    const auto spread = greySpread (render (view), inside);
    EXPECT_NEAR (spread.mean, 140.0, 2.0);
    EXPECT_LT (spread.deviation, 2.0);
    view.setReplacementImage (nullptr);

    // The tint of every third column comes out at a third of its strength everywhere.
    view.setMaskOverlay (&mask, nullptr);
    const auto shot = render (view);
    writeReviewPng (shot, "document-view-zoomed-out-tint.png");
    double least = 255.0, most = 0.0;
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
        {
            const auto p = shot.getPixelAt (x, y);
            least = std::min (least, (double) p.getRed() - p.getGreen());
            most = std::max (most, (double) p.getRed() - p.getGreen());
        }
    EXPECT_NEAR (least, 89.0 / 3.0, 4.0);
    EXPECT_LT (most - least, 4.0);
}
