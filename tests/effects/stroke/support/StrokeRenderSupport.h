#pragma once

#include "effects/stroke/VelimoraEffect.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/resources/ResourcePack.h"
#include "layers/base/RenderContext.h"
#include "platform/GenericAppComponent.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>
#include <memory>

// What the render tests of the brush-stroke layers share: their photos, the stack a layer renders
// over, byte and coverage measures, review helpers and a fixture that leaves no pack or field behind.
namespace StrokeRenderSupport
{
    // A fixture photo scaled to width x height.
    inline SxRef<SxImageRgbaBytes> fixturePhoto (const char* name, int width, int height)
    {
        const auto decoded = juce::ImageFileFormat::loadFrom (TestPaths::fixturePhoto (name));
        const auto scaled = decoded.rescaled (width, height, juce::Graphics::highResamplingQuality)
                                   .convertedToFormat (juce::Image::ARGB);
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (scaled));
    }

    // Red grows to the right, blue downwards, green constant.
    inline SxRef<SxImageRgbaBytes> rampPhoto (int width, int height, uint8_t green = 120)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->setPixel (packColor (255, (uint8_t) (x * 255 / width), green, (uint8_t) (y * 255 / height)), x, y);
        return image;
    }

    inline juce::MemoryBlock bytesOf (const SxSmartPtr* image)
    {
        if (image == nullptr)
            return {};
        return { image->getData(), image->getPixelCount() * image->getBytesPerPixel() };
    }

    // The share of pixels with alpha above 200.
    inline double coverage (const SxImageRgbaBytes& image)
    {
        size_t covered = 0;
        for (size_t i = 0; i < image.getPixelCount(); ++i)
            covered += image.getData()[i * 4] > 200 ? 1 : 0;
        return (double) covered / (double) image.getPixelCount();
    }

    // Highest minus lowest value of a map (0: flat).
    inline int spread (const SxImageAlphaByte& map)
    {
        const auto [low, high] = std::minmax_element (map.getData(), map.getData() + map.getPixelCount());
        return (int) *high - (int) *low;
    }

    // The painting over white, as a viewer shows a layer on its own (the painted image is premultiplied).
    inline SxImageRgbaBytes overWhite (const SxImageRgbaBytes& painted)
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

    // A piece of an image at its own pixels, for looking at strokes and weave up close.
    template <typename Image>
    std::unique_ptr<Image> detailOf (const Image& image, int left, int top, int width, int height)
    {
        auto out = std::make_unique<Image> (width, height);
        const size_t bytes = image.getBytesPerPixel();
        for (int y = 0; y < height; ++y)
            std::memcpy (out->getRow (y), image.getRow (top + y) + (size_t) left * bytes, (size_t) width * bytes);
        return out;
    }

    // The stack a painting layer renders over: the photo as source, below it a copy of the photo or
    // (nothing yet) a transparent image, the whole photo as the rectangle.
    struct RenderStack
    {
        enum class Below { photo, nothing };

        SxRef<SxImageRgbaBytes> photo, below;
        RenderContext context;

        explicit RenderStack (SxRef<SxImageRgbaBytes> image, Below under = Below::photo, bool preview = false) : photo (image)
        {
            below = SxRef<SxImageRgbaBytes>::adopt (under == Below::photo ? new SxImageRgbaBytes (*photo)
                                                                          : new SxImageRgbaBytes (photo->getWidth(), photo->getHeight()));
            context.renderScale = (float) std::max (photo->getWidth(), photo->getHeight()) / 1024.0f;
            context.currentImage = below.get();
            context.sourceImage = photo.get();
            context.preview = preview;
            context.renderRect = SxBox (0.0f, 0.0f, (float) photo->getWidth() - 1.0f, (float) photo->getHeight() - 1.0f);
        }
    };

    // A request with nothing stale only recomposites the rectangle; a full-resolution one drops the
    // painted image, so the next working-size request paints again.
    inline void expectRendersOnlyWhenStale (VelimoraEffect& layer, RenderStack& stack)
    {
        layer.getRenderedImage (stack.context);
        stack.context.renderRect = SxBox (4.0f, 4.0f, 9.0f, 9.0f);
        layer.getRenderedImage (stack.context);
        EXPECT_EQ (layer.getRenderCount(), 1);

        stack.context.fullResolution = true;
        layer.getRenderedImage (stack.context);
        EXPECT_EQ (layer.getRenderCount(), 1);
        EXPECT_EQ (layer.getPaintedImage(), nullptr);

        stack.context.fullResolution = false;
        layer.getRenderedImage (stack.context);
        EXPECT_EQ (layer.getRenderCount(), 2);
        EXPECT_NE (layer.getPaintedImage(), nullptr);
    }

    // Alla Prima settings that show every part of the look: a medium stroke, bristles, relief and canvas.
    inline void allaPrimaSettings (VelimoraEffect& layer)
    {
        auto& s = layer.getSettings();
        s.seed = 37.0f;
        s.mBrushSize = 0.3f;
        s.brushThickness = 0.5f;
        s.brushStyle = 0;
        s.mVariation = 0.5f;
        s.canvasDepth = 0.35f;
        s.saturation = 0.1f;
        s.bristleStrength = 0.6f;
        s.bristleDepth = 0.4f;
        s.spill = 0.0f;
        s.strokeFillStyle = 0;
        s.specialRecipeBlend = 0.0f;
        s.conformToMask = false;
        layer.setOpacity (1.0f);
    }

    // The built pack beside the test program, no main component; no pack or photo field left behind.
    class StrokeRenderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            setMainAppComponent (nullptr);
            getResourcePackIndex().clear();
        }
        void TearDown() override
        {
            getResourcePackIndex().clear();
            setPhotoOrientationField (nullptr);
            setPhotoCoherenceField (nullptr);
            setPhotoEdgeField (nullptr);
        }
    };
}
