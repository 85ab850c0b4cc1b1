#include "effects/stroke/variants/ImpressionEffect.h"
#include "effects/stroke/ManualBrushValues.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    SxRef<SxImageRgbaBytes> fixturePhoto (const char* name, int width, int height)
    {
        const auto decoded = juce::ImageFileFormat::loadFrom (TestPaths::fixturePhoto (name));
        const auto scaled = decoded.rescaled (width, height, juce::Graphics::highResamplingQuality)
                                   .convertedToFormat (juce::Image::ARGB);
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (scaled));
    }

    int spread (const SxImageAlphaByte& map)
    {
        const auto [low, high] = std::minmax_element (map.getData(), map.getData() + map.getPixelCount());
        return (int) *high - (int) *low;
    }

    juce::MemoryBlock bytesOf (const SxSmartPtr* image)
    {
        return image != nullptr ? juce::MemoryBlock (image->getData(), image->getPixelCount() * image->getBytesPerPixel())
                                : juce::MemoryBlock();
    }

    // The painting over white (the painted image is premultiplied).
    SxImageRgbaBytes overWhite (const SxImageRgbaBytes& painted)
    {
        SxImageRgbaBytes out (painted.getWidth(), painted.getHeight());
        for (int y = 0; y < painted.getHeight(); ++y)
            for (int x = 0; x < painted.getWidth(); ++x)
            {
                const uint8_t* p = painted.getRow (y) + (size_t) x * 4;
                uint8_t* q = out.getRow (y) + (size_t) x * 4;
                q[0] = 255;
                for (int c = 1; c < 4; ++c)
                    q[c] = (uint8_t) std::min (255, p[c] + (255 - p[0]));
            }
        return out;
    }

    struct Stack
    {
        SxRef<SxImageRgbaBytes> photo, below;
        RenderContext context;

        explicit Stack (SxRef<SxImageRgbaBytes> image) : photo (image)
        {
            below = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*photo));
            context.renderScale = (float) std::max (photo->getWidth(), photo->getHeight()) / 1024.0f;
            context.currentImage = below.get();
            context.sourceImage = photo.get();
            context.renderRect = SxBox (0.0f, 0.0f, (float) photo->getWidth() - 1.0f, (float) photo->getHeight() - 1.0f);
        }
    };

    void tacheSettings (ImpressionEffect& layer, int style)
    {
        auto& s = layer.getSettings();
        s.seed = 37.0f;
        s.mBrushSize = 0.8f;
        s.brushThickness = 0.8f;
        s.brushStyle = style;
        s.mVariation = 0.5f;
        s.canvasDepth = 0.6f;
        s.saturation = 0.1f;
        s.bristleStrength = 0.8f;
        s.bristleDepth = 0.7f;
        s.spill = 0.0f;
        s.strokeFillStyle = 0;
        s.specialRecipeBlend = 0.0f;
        layer.setOpacity (1.0f);
    }

    class TacheRender : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            setMainAppComponent (nullptr);
            getResourcePackIndex().clear();
            ManualBrushValues::resetShared();
        }
        void TearDown() override
        {
            setPhotoOrientationField (nullptr);
            setPhotoCoherenceField (nullptr);
            setPhotoEdgeField (nullptr);
            getResourcePackIndex().clear();
        }
    };
}

// Tache paints a photo with its large style-8 strokes; its relief comes from its own brush dabs (not
// the base layer's depth atlas), is the same on a second render, and goes to the review pictures.
TEST_F (TacheRender, PaintsWithItsOwnRelief)
{
    Stack stack (fixturePhoto ("fruits.jpg", 512, 384));
    analysePhotoFields (*stack.photo);
    ImpressionEffect tache;
    tacheSettings (tache, 8);
    auto* composite = tache.getRenderedImage (stack.context);
    ASSERT_NE (composite, nullptr);
    ASSERT_NE (tache.getBristleReliefMap(), nullptr);
    EXPECT_GT (spread (*tache.getBristleReliefMap()), 8);

    VelimoraEffect base;
    base.getSettings() = tache.getSettings();
    base.setOpacity (1.0f);
    base.render (stack.context);
    EXPECT_FALSE (bytesOf (base.getBristleReliefMap()) == bytesOf (tache.getBristleReliefMap()));

    EXPECT_TRUE (writeReviewPng (overWhite (*tache.getPaintedImage()), "tache-painted.png"));
    EXPECT_TRUE (writeReviewPng (*tache.getBristleReliefMap(), "tache-relief.png"));
    EXPECT_TRUE (writeReviewPng (*composite, "tache-composite.png"));

    const auto relief = bytesOf (tache.getBristleReliefMap());
    tache.setNeedsRender (true);
    tache.getRenderedImage (stack.context);
    EXPECT_TRUE (bytesOf (tache.getBristleReliefMap()) == relief);
}
