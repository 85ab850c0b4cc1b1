/*
 * Tests the wear-mask generator, its cache and clipAtPercentile against a resource pack built in
 * memory. CountingPack installs itself as the application services, so texture reads go through
 * its stream and are counted. No reads after a request means the cache answered it; some reads
 * mean the mask was built again. The index, the cache and the installed services are global, which
 * is why the pack clears them on both ends of its life.
 */
#include "effects/surface/relief/WearMask.h"

#include "core/services/AppServices.h"
#include "effects/surface/relief/AbrasionEffect.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/resources/ResourcePack.h"
#include "imaging/resources/ResourcePackWriter.h"
#include "layers/base/RenderContext.h"

#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

// The wear-mask generator over a small pack of its own, which counts how often the pack is opened
// (once per item read), and the percentile clip.
namespace
{
    // Writes its items to a memory block, installs itself and serves that block as the resource
    // pack. Only one should be alive at a time, as the services and the index it replaces are
    // shared by the whole process.
    class CountingPack : public AppServices
    {
    public:
        // Wear textures of distinct patterns, width x height each; none when count is 0.
        explicit CountingPack (int count, int width = 64, int height = 48)
        {
            for (int k = 0; k < count; ++k)
            {
                juce::Image image (juce::Image::RGB, width, height, true);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                    {
                        // The wave frequencies and the phase depend on k, so no two textures are
                        // alike and a different choice of texture shows in the mask. Values stay
                        // within 150 plus or minus 90, that is 60 to 240.
                        const double v = 150.0 + 90.0 * std::sin (x * (0.11 + 0.05 * k) + k) * std::cos (y * (0.17 - 0.03 * k));
                        const auto g = (uint8_t) std::clamp ((int) v, 0, 255);
                        image.setPixelAt (x, y, juce::Colour (g, g, g));
                    }
                addPng ("Abrasion", "Wear_" + juce::String (k + 1) + ".png", image);
            }
            // An item outside the wear group. It keeps the pack from being empty when count is 0
            // and must not be counted as a wear texture.
            addPng ("Other", "Plain.png", juce::Image (juce::Image::RGB, 4, 4, true));
            juce::MemoryOutputStream stream (pack, false);
            writer.write (stream, 1);
            // Trims the block to the bytes written. The stream is still open when the index is
            // loaded below, and readers take the block's size as the length of the pack.
            stream.flush();
            // The index may still describe the pack of an earlier user, so it is dropped before
            // the new pack is installed and read.
            getResourcePackIndex().clear();
            AppServices::install (this);
            // This read already opens the pack, so tests call readsSince once to discard it before
            // they count their own.
            countWearTextures();   // loads the index
            emptyWearMaskCache();
        }

        ~CountingPack() override
        {
            // Uninstalled first, so that nothing can load the index again from a pack about to be
            // destroyed.
            AppServices::uninstall (this);
            getResourcePackIndex().clear();
            emptyWearMaskCache();
        }

        std::unique_ptr<juce::InputStream> createResourcePackStream() const override
        {
            ++opened;
            // The stream reads the block without copying it, so it must not outlive this object.
            return std::make_unique<juce::MemoryInputStream> (pack.getData(), pack.getSize(), false);
        }

        // Pack opens since the last call.
        int readsSince()
        {
            // With 4 opens in all and 1 seen before, this returns 3, and 0 if called again at
            // once.
            const int now = opened.load();
            const int reads = now - seen;
            seen = now;
            return reads;
        }

    private:
        void addPng (const juce::String& group, const juce::String& name, const juce::Image& image)
        {
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (image, png);
            writer.addItem (group, name, png.getMemoryBlock());
        }

        ResourcePackWriter writer;
        juce::MemoryBlock pack;
        // Mutable because the stream is created in a const method, atomic so that opens from
        // worker threads are counted correctly.
        mutable std::atomic<int> opened { 0 };
        int seen = 0;
    };

    // A copy, so the bytes stay usable after a temporary mask is gone and two masks compare by
    // content.
    std::vector<uint8_t> bytesOf (const SxImageAlphaByte& mask)
    {
        return { mask.getData(), mask.getData() + mask.getPixelCount() };
    }

    bool allZero (const SxImageAlphaByte& mask)
    {
        return std::all_of (mask.getData(), mask.getData() + mask.getPixelCount(), [] (uint8_t v) { return v == 0; });
    }

    // The fourth value is the coverageMode and the fifth the blurRadius; the tests below vary
    // these two.
    const WearMaskParams wearThrough { 1, 3, 1, 1, 0.0f };
    const WearMaskParams variationSet { 2, 5, 3, 0, 0.0f };
}

TEST (WearMask, AmountAndCoverageModeAreServedFromTheCacheOtherKeysRebuild)
{
    CountingPack pack (3);
    pack.readsSince();
    const auto first = generateWearMask (120, 90, 7, wearThrough, 0.3f);
    ASSERT_EQ (first->getWidth(), 120);
    ASSERT_EQ (first->getHeight(), 90);
    EXPECT_GT (pack.readsSince(), 0) << "the first request loads textures";
    EXPECT_FALSE (allZero (*first));

    const auto more = generateWearMask (120, 90, 7, wearThrough, 0.6f);
    EXPECT_EQ (pack.readsSince(), 0) << "another amount";
    // New bytes without a read show that the amount is applied to a cached intermediate and is not
    // part of its key.
    EXPECT_NE (bytesOf (*first), bytesOf (*more));
    const auto threshold = generateWearMask (120, 90, 7, WearMaskParams { 1, 3, 1, 0, 0.0f }, 0.6f);
    EXPECT_EQ (pack.readsSince(), 0) << "another coverageMode";
    EXPECT_NE (bytesOf (*threshold), bytesOf (*more));

    generateWearMask (120, 90, 7, WearMaskParams { 1, 3, 1, 1, 1.5f }, 0.3f);
    EXPECT_GT (pack.readsSince(), 0) << "another blurRadius rebuilds";
    generateWearMask (120, 90, 7, WearMaskParams { 1, 3, 1, 1, 1.5f }, 0.3f);
    EXPECT_EQ (pack.readsSince(), 0);

    // Emptied, the cache rebuilds the same mask for the same key.
    emptyWearMaskCache();
    const auto again = generateWearMask (120, 90, 7, wearThrough, 0.3f);
    EXPECT_GT (pack.readsSince(), 0);
    EXPECT_EQ (bytesOf (*again), bytesOf (*first));

    // With three items the variation set combines three textures at most.
    emptyWearMaskCache();
    pack.readsSince();
    generateWearMask (120, 90, 11, variationSet, 1.0f);
    const int reads = pack.readsSince();
    EXPECT_GE (reads, 2);
    EXPECT_LE (reads, 3);
}

TEST (WearMask, SeedsAndTheCoverageMapping)
{
    CountingPack pack (3);
    // Some seed of a handful chooses other textures or mirrors than seed 7.
    const auto seven = bytesOf (*generateWearMask (96, 64, 7, wearThrough, 0.5f));
    // One seed may happen to pick the same textures and mirrors as seed 7, so a single differing
    // mask among the four is enough.
    bool differs = false;
    for (int seed : { 8, 100, 2024, 31337 })
        differs = differs || bytesOf (*generateWearMask (96, 64, seed, wearThrough, 0.5f)) != seven;
    EXPECT_TRUE (differs);

    struct Case { float amount; double lowestShare, highestShare; };
    // The amount is roughly the share of the area that wears. Of 200 x 150 = 30000 pixels, amount
    // 0.1 must wear 600 to 4500 and 0.5 must wear 9000 to 16800. Zero, negative and NaN amounts
    // wear none.
    for (const auto& c : { Case { 0.0f, 0.0, 0.0 }, Case { -1.0f, 0.0, 0.0 }, Case { 0.1f, 0.02, 0.15 },
                           Case { 0.5f, 0.3, 0.56 }, Case { std::nanf (""), 0.0, 0.0 } })
    {
        SCOPED_TRACE (c.amount);
        const auto mask = generateWearMask (200, 150, 7, wearThrough, c.amount);
        const auto worn = std::count_if (mask->getData(), mask->getData() + mask->getPixelCount(), [] (uint8_t v) { return v > 0; });
        const double share = (double) worn / (double) mask->getPixelCount();
        EXPECT_GE (share, c.lowestShare);
        EXPECT_LE (share, c.highestShare) << "the darkest share of the area wears, no more";
    }
    // Amount 1: the darkest pixels are fully worn.
    const auto full = generateWearMask (200, 150, 7, wearThrough, 1.0f);
    EXPECT_EQ (*std::max_element (full->getData(), full->getData() + full->getPixelCount()), 255);
    // Without an area the result is an empty mask, not a null pointer, so callers may dereference
    // it.
    EXPECT_TRUE (generateWearMask (0, 10, 7, wearThrough, 0.5f)->isEmpty());
}

TEST (WearMask, TheScaledMaskWorksAtMost512OnTheLongerSide)
{
    CountingPack pack (3);
    struct Case { int width, height, workWidth, workHeight; };
    // 1000 x 250 is scaled by 0.512 to 512 x 128. For 20 x 3000 the short side would shrink to
    // about 3 and is held at 8. 300 x 200 already fits and is not enlarged.
    for (const auto& c : { Case { 1000, 250, 512, 128 }, Case { 20, 3000, 8, 512 }, Case { 300, 200, 300, 200 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto mask = generateWearMaskScaled (c.width, c.height, 5, 0.4f);
        ASSERT_TRUE (mask);
        EXPECT_EQ (mask->getWidth(), c.width);
        EXPECT_EQ (mask->getHeight(), c.height);
        EXPECT_FALSE (allZero (*mask));
        pack.readsSince();
        // Asks directly for the mask the scaled call should have built, with the working size and
        // a blurRadius of 1.5. Any difference in size, seed or blur would be another key and cause
        // reads.
        generateWearMask (c.workWidth, c.workHeight, 5, WearMaskParams { 1, 3, 1, 1, 1.5f }, 0.4f);
        EXPECT_EQ (pack.readsSince(), 0) << "cached under the working size";
    }
    // Here a size without area gives a null pointer, unlike generateWearMask, so callers have to
    // check.
    EXPECT_FALSE (generateWearMaskScaled (0, 100, 5, 0.4f));
    EXPECT_FALSE (generateWearMaskScaled (100, -3, 5, 0.4f));
}

TEST (WearMask, AnEmptyGroupGivesZerosOrNone)
{
    CountingPack pack (0);
    EXPECT_EQ (countWearTextures(), 0);
    const auto mask = generateWearMask (64, 40, 3, wearThrough, 0.5f);
    ASSERT_EQ (mask->getWidth(), 64);
    ASSERT_EQ (mask->getHeight(), 40);
    EXPECT_TRUE (allZero (*mask));
    // The scaled form reports missing textures with null, where the plain form returns zeros of
    // the requested size.
    EXPECT_FALSE (generateWearMaskScaled (64, 40, 3, 0.5f));
}

TEST (WearMask, SameBytesForOneAndEightThreads)
{
    CountingPack pack (4, 300, 200);
    // The thread count is a setting of OpenCV for the whole process, so it is remembered and put
    // back after the loop.
    const int threads = cv::getNumThreads();
    std::vector<std::vector<uint8_t>> results;
    for (int count : { 1, 8 })
    {
        cv::setNumThreads (count);
        // Without emptying the cache, the run with eight threads would get the mask made by one
        // thread and the comparison would prove nothing.
        emptyWearMaskCache();
        results.push_back (bytesOf (*generateWearMask (900, 700, 21, WearMaskParams { 2, 5, 3, 0, 0.0f }, 1.0f)));
        emptyWearMaskCache();
        results.push_back (bytesOf (*generateWearMaskScaled (1300, 900, 21, 0.5f)));
    }
    cv::setNumThreads (threads);
    // Results 0 and 1 are the plain and scaled masks from one thread, 2 and 3 the same from eight.
    EXPECT_TRUE (results[0] == results[2]);
    EXPECT_TRUE (results[1] == results[3]);
}

TEST (WearMask, WearThroughKeepsItsMaskAcrossRendersUntilAFullResolutionComposite)
{
    CountingPack pack (3);
    SourceImageCallback document (96, 72);
    document.image->fill (packColor (255, 200, 120, 60));
    RenderContext context = document.wholeImageContext();
    AbrasionEffect effect;
    effect.setLayerCallback (&document);
    effect.styleMode = 0;
    effect.threshold = 1.0f;
    effect.wearSeed = 77;
    pack.readsSince();
    const auto* worn = effect.getRenderedImage (context);
    ASSERT_NE (worn, nullptr);
    EXPECT_GT (pack.readsSince(), 0);
    size_t thinner = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 96; ++x)
            thinner += worn->getRow (y)[x * 4] < 255 ? 1 : 0;
    EXPECT_GT (thinner, 0u) << "patches wear through";

    // Asks for a real second render, so that the absence of reads speaks for the mask cache and
    // not for a kept picture.
    effect.setNeedsRender (true);
    effect.getRenderedImage (context);
    EXPECT_EQ (pack.readsSince(), 0) << "a second render reuses the cached mask";

    context.fullResolution = true;
    effect.setNeedsRender (true);
    effect.getRenderedImage (context);
    // Discards the reads of the full-resolution render itself; only the request that follows is to
    // be counted.
    pack.readsSince();
    // Same size and seed as the effect's mask. The amount may differ, since it is not part of the
    // key: an entry still in the cache would answer without reads.
    generateWearMask (96, 72, 77, wearThrough, 0.2f);
    EXPECT_GT (pack.readsSince(), 0) << "the full-resolution composite emptied the cache";
}

TEST (WearMask, ClipAtPercentile)
{
    // A ramp of 0..255 along x: the 85th percentile is about 216.
    SxImageAlphaByte ramp (256, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.at (x, y) = (uint8_t) x;
    // Each input that leaves nothing to clip gives null: an amount of 0 or NaN, no source, or a
    // source without pixels.
    EXPECT_FALSE (clipAtPercentile (&ramp, 0.0f));
    EXPECT_FALSE (clipAtPercentile (&ramp, std::nanf ("")));
    EXPECT_FALSE (clipAtPercentile (nullptr, 0.4f));
    SxImageAlphaByte empty (0, 0);
    EXPECT_FALSE (clipAtPercentile (&empty, 0.4f));

    const auto clipped = clipAtPercentile (&ramp, 0.4f);
    ASSERT_TRUE (clipped);
    // The highest value left is the level the ramp was cut at. Each of the 256 values covers an
    // equal share of the pixels, so the 85th percentile lies near 0.85 x 255 = 216.75.
    const int level = *std::max_element (clipped->getData(), clipped->getData() + clipped->getPixelCount());
    EXPECT_NEAR (level, 216, 4);
    // Values below the level pass unchanged; the image is cut off, not rescaled.
    EXPECT_EQ (clipped->at (100, 3), 100);
    EXPECT_EQ (ramp.at (250, 3), 250) << "the source stays";
}
