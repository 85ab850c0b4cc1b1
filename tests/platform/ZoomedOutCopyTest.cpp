#include "platform/document/ZoomedOutCopy.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
    // An opaque framework image of seeded grey noise.
    juce::Image noise (int w, int h, int seed)
    {
        juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
        juce::Random random (seed);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data.setPixelColour (x, y, juce::Colour::greyLevel (random.nextFloat()));
        return image;
    }

    void fill (juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillRect (area);
    }

    // The pixel positions where two images of one size differ.
    std::vector<juce::Point<int>> differences (const juce::Image& a, const juce::Image& b)
    {
        std::vector<juce::Point<int>> found;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    found.push_back ({ x, y });
        return found;
    }

    double bestMilliseconds (int runs, const std::function<void()>& work)
    {
        double best = 1.0e9;
        for (int i = 0; i < runs; ++i)
        {
            const auto start = std::chrono::steady_clock::now();
            work();
            best = std::min (best, std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }
}

TEST (ZoomedOutCopy, OnlySmallerSizesAreMade)
{
    const auto source = noise (40, 30, 1);
    struct Case
    {
        int w, h;
        bool made;
    };
    const Case cases[] = {
        { 10, 7, true },
        { 40, 29, true },   // smaller one way only
        { 40, 30, false },  // the source's own size: drawn as it is
        { 80, 60, false },  // larger
        { 20, 31, false },  // larger one way
        { 0, 10, false },
    };
    for (const auto& c : cases)
    {
        ZoomedOutCopy copy;
        const auto& image = copy.get (source, c.w, c.h);
        EXPECT_EQ (image.isValid(), c.made) << c.w << " x " << c.h;
        if (c.made)
        {
            EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (c.w, c.h));
        }
    }
    ZoomedOutCopy copy;
    EXPECT_FALSE (copy.get (juce::Image(), 10, 10).isValid());
}

TEST (ZoomedOutCopy, KeptForOneSourceAndSize)
{
    auto source = noise (64, 48, 2);
    const auto other = noise (64, 48, 3);
    ZoomedOutCopy copy;
    const auto first = copy.get (source, 16, 12).createCopy();
    const auto* pixels = copy.get (source, 16, 12).getPixelData();

    // A change nobody was told of stays out of the copy; invalidate brings it in, in the same pixels.
    fill (source, { 0, 0, 64, 48 }, juce::Colours::white);
    EXPECT_TRUE (differences (copy.get (source, 16, 12), first).empty());
    copy.invalidate();
    EXPECT_EQ (copy.get (source, 16, 12).getPixelData(), pixels);
    EXPECT_EQ (copy.get (source, 16, 12).getPixelAt (3, 3), juce::Colours::white);

    // Another source or another size is a new copy.
    ZoomedOutCopy fresh;
    EXPECT_TRUE (differences (copy.get (other, 16, 12), fresh.get (other, 16, 12)).empty());
    EXPECT_EQ (copy.get (other, 32, 24).getWidth(), 32);
}

TEST (ZoomedOutCopy, RegionUpdateChangesOnlyWhatTheRegionReaches)
{
    auto source = noise (400, 300, 4);
    ZoomedOutCopy copy;
    const auto before = copy.get (source, 100, 75).createCopy();

    // New pixels in the told box, and a block elsewhere that nobody tells the copy of.
    const juce::Rectangle<int> told (122, 81, 37, 29), untold (300, 200, 8, 8);
    const auto changed = noise (400, 300, 5);
    {
        juce::Graphics g (source);
        g.drawImage (changed, told.getX(), told.getY(), told.getWidth(), told.getHeight(),
                     told.getX(), told.getY(), told.getWidth(), told.getHeight());
    }
    fill (source, untold, juce::Colours::black);
    copy.sourceChanged (source, SxBox ((float) told.getX(), (float) told.getY(), (float) told.getRight() - 1.0f,
                                       (float) told.getBottom() - 1.0f));

    // Everything but the untold block is as a whole new copy has it; the untold block's cells are as before.
    ZoomedOutCopy whole;
    const auto& rebuilt = whole.get (source, 100, 75);
    const auto& updated = copy.get (source, 100, 75);
    const juce::Rectangle<int> untoldCells (74, 49, 4, 4);
    for (const auto& p : differences (updated, rebuilt))
        EXPECT_TRUE (untoldCells.contains (p)) << p.toString();
    EXPECT_EQ (updated.getPixelAt (76, 51), before.getPixelAt (76, 51));
    EXPECT_EQ (rebuilt.getPixelAt (76, 51), juce::Colours::black);

    // Only cells the box reaches changed.
    for (const auto& p : differences (updated, before))
        EXPECT_TRUE (juce::Rectangle<int> (29, 19, 12, 10).contains (p)) << p.toString();
    EXPECT_GT (differences (updated, before).size(), 60u);

    // The unset box leaves the copy to be made again.
    copy.sourceChanged (source, SxBox::unset());
    EXPECT_TRUE (differences (copy.get (source, 100, 75), rebuilt).empty());
}

TEST (ZoomedOutCopy, RegionUpdateCostsFarLessThanTheWholeCopy)
{
    const auto source = noise (4000, 3000, 6);
    ZoomedOutCopy copy;
    const double whole = bestMilliseconds (3, [&]
    {
        copy.invalidate();
        copy.get (source, 1000, 750);
    });
    const double region = bestMilliseconds (3, [&] { copy.sourceChanged (source, SxBox (2000.0f, 1500.0f, 2063.0f, 1563.0f)); });
    EXPECT_LT (region * 20.0, whole) << "region " << region << " ms, whole " << whole << " ms";
}
