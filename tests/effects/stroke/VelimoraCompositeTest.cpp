#include "effects/stroke/StrokeComposite.h"
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/pixels/PixelMath.h"
#include "layers/stack/LayerManager.h"
#include "tools/SxTool.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <cstring>

namespace
{
    constexpr int side = 2;

    SxRef<SxImageRgbaBytes> solid (PackedColor colour)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (side, side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image->setPixel (colour, x, y);
        return image;
    }

    SxRef<SxImageAlphaByte> flatMask (uint8_t value)
    {
        auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (side, side));
        std::memset (mask->getData(), value, mask->getPixelCount());
        return mask;
    }

    // A layer whose last render is put in place by the test: a painted image, the fill mask and the
    // hand stroke's live mask, without the GPU. Shade maps stay absent.
    class PaintedLayer : public VelimoraEffect
    {
    public:
        explicit PaintedLayer (PackedColor painted = packColor (255, 200, 100, 50))
        {
            paintedImage = solid (painted);
            renderImage = solid (0);
            fillMask = flatMask (255);
            needsRenderFlag = false;
            getSettings().strokeFillStyle = 0;
            getSettings().specialRecipeBlend = 0.0f;
            getSettings().conformToMask = false;
            setOpacity (1.0f);
        }

        bool usesPointMasks() const override { return maskMode; }

        void startHandStroke (uint8_t fill, uint8_t live, bool brushOnSelected)
        {
            maskMode = true;
            fillMask = flatMask (fill);
            liveStrokeMask = flatMask (live);
            manualStrokeInProgress = true;
            tool.setSelected (brushOnSelected);
            brushOnTool = &tool;
        }

        bool maskMode = false;
        SxTool tool;
    };

    struct Composite
    {
        SxRef<SxImageRgbaBytes> stack = solid (packColor (255, 0, 0, 0));
        RenderContext context;

        Composite()
        {
            context.currentImage = stack.get();
            context.renderRect = SxBox (0.0f, 0.0f, side - 1.0f, side - 1.0f);
        }

        PackedColor of (VelimoraEffect& layer)
        {
            auto* image = layer.getRenderedImage (context);
            EXPECT_EQ (layer.getRenderCount(), 0) << "the composite must not render";
            return image != nullptr ? image->getPixel (1, 1) : 0;
        }
    };

    juce::String describe (PackedColor c)
    {
        return juce::String::formatted ("(%d, %d, %d, %d)", (int) (c & 0xff), (int) ((c >> 8) & 0xff),
                                        (int) ((c >> 16) & 0xff), (int) ((c >> 24) & 0xff));
    }
}

// The mask-mode preview of a hand stroke in progress, by the rounded division by 255: f = 100 grown by
// l = 200 at opacity 0.75 gives 191; f = 200 worn by l = 100 at opacity 1 gives 122.
TEST (VelimoraComposite, LiveStrokePreviewOfBothTools)
{
    EXPECT_EQ (div255 (150u * 155u), 91u);
    struct Case { const char* name; uint8_t fill, live; bool brushOn; PackedColor expected; };
    const Case cases[] = {
        { "brush on", 100, 200, true, packColor (255, 149, 74, 37) },
        { "brush off", 200, 100, false, packColor (255, 95, 47, 23) },
        { "brush off wears nothing away over an empty fill", 0, 100, false, packColor (255, 0, 0, 0) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Composite composite;
        PaintedLayer layer;
        layer.startHandStroke (c.fill, c.live, c.brushOn);
        const auto pixel = composite.of (layer);
        EXPECT_EQ (pixel, c.expected) << describe (pixel).toStdString();
    }

    // Without a stroke in progress the fill mask alone lays the painting on.
    Composite composite;
    PaintedLayer layer;
    layer.startHandStroke (255, 200, true);
    layer.strokeFinished (nullptr, {});
    EXPECT_EQ (composite.of (layer), packColor (255, 200, 100, 50));
}

// Blend values 0 and 1 composite with the layer's opacity; a recipe value alone in its run does the
// same through the recipe blend.
TEST (VelimoraComposite, RecipeBlendOutsideARunEqualsTheOpacityComposite)
{
    PackedColor results[3];
    const float blends[] = { 0.0f, 1.0f, 0.5f };
    for (int i = 0; i < 3; ++i)
    {
        Composite composite;
        PaintedLayer layer (packColor (255, 240, 0, 0));
        layer.setOpacity (0.5f);
        layer.getSettings().specialRecipeBlend = blends[i];
        results[i] = composite.of (layer);
    }
    EXPECT_EQ (results[0], results[1]);
    EXPECT_EQ (results[0], results[2]);
    EXPECT_NEAR ((int) ((results[0] >> 8) & 0xff), 120, 2) << describe (results[0]).toStdString();
}

// A recipe layer under another one of the same blend value that fully covers it gives way (k = 0);
// a hidden layer of the run does not end it, any other layer does.
TEST (VelimoraComposite, RecipeRunAboveWeakensTheLayer)
{
    struct Case { const char* name; int between; PackedColor expectedRed; };   // between: 0 none, 1 hidden, 2 other kind
    const Case cases[] = {
        { "the upper layer covers it", 0, 0 },
        { "a hidden layer of the run in between", 1, 0 },
        { "another kind of layer ends the run", 2, 120 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Composite composite;
        LayerManager manager;
        manager.appendLayer (new Layer());   // the photo layer
        auto* lower = new PaintedLayer (packColor (255, 240, 0, 0));
        manager.appendLayer (lower);
        if (c.between == 1)
        {
            auto* hidden = new PaintedLayer();
            hidden->getSettings().specialRecipeBlend = 0.5f;
            hidden->setVisible (false);
            manager.appendLayer (hidden);
        }
        else if (c.between == 2)
            manager.appendLayer (new Layer());
        auto* upper = new PaintedLayer();
        upper->setOpacity (0.5f);
        upper->getSettings().specialRecipeBlend = 0.5f;
        manager.appendLayer (upper);

        lower->setOpacity (0.5f);
        lower->getSettings().specialRecipeBlend = 0.5f;
        const auto pixel = composite.of (*lower);
        EXPECT_NEAR ((int) ((pixel >> 8) & 0xff), (int) c.expectedRed, 2) << describe (pixel).toStdString();
    }
}

// Clip to Mask acts only in Selective Mask fill and dab mode: an empty selective mask then shows the
// stack.
TEST (VelimoraComposite, ClipToMaskOnlyWithSelectiveFillInDabMode)
{
    struct Case { const char* name; int fillStyle; bool conform, maskMode; bool showsStack; };
    const Case cases[] = {
        { "selective fill, dab mode", 2, true, false, true },
        { "full fill", 0, true, false, false },
        { "mask mode", 2, true, true, false },
        { "setting off", 2, false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Composite composite;
        PaintedLayer layer;
        layer.maskMode = c.maskMode;
        layer.getSettings().strokeFillStyle = c.fillStyle;
        layer.getSettings().conformToMask = c.conform;
        EXPECT_EQ (composite.of (layer) == packColor (255, 0, 0, 0), c.showsStack);
    }
}

// Only the rectangle of a request is brought up to date.
TEST (VelimoraComposite, RecompositesOnlyTheRectangle)
{
    Composite composite;
    PaintedLayer layer;
    composite.of (layer);
    layer.getRenderImage()->setPixel (packColor (255, 1, 2, 3), 0, 0);
    composite.context.renderRect = SxBox (1.0f, 1.0f, 1.0f, 1.0f);
    composite.of (layer);
    EXPECT_EQ (layer.getRenderImage()->getPixel (0, 0), packColor (255, 1, 2, 3));
}

// The composite's own pixel passes split rows among threads; the bytes do not depend on how many.
TEST (VelimoraComposite, PixelPassesGiveTheSameBytesForAnyThreadCount)
{
    constexpr int w = 331, h = 257;
    auto noise = [] (unsigned seed)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h));
        juce::Random random ((juce::int64) seed);
        for (size_t i = 0; i < image->getPixelCount() * 4; ++i)
            image->getData()[i] = (uint8_t) random.nextInt (256);
        return image;
    };
    auto noiseMask = [] (unsigned seed)
    {
        auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
        juce::Random random ((juce::int64) seed);
        for (size_t i = 0; i < mask->getPixelCount(); ++i)
            mask->getData()[i] = (uint8_t) random.nextInt (256);
        return mask;
    };
    const auto source = noise (1), stack = noise (2);
    const auto fill = noiseMask (3), live = noiseMask (4), cover = noiseMask (5);
    const SxBox box (3.0f, 5.0f, w - 4.0f, h - 2.0f);

    auto run = [&] (int threads)
    {
        const int saved = cv::getNumThreads();
        cv::setNumThreads (threads);
        auto image = noise (6);
        StrokeComposite::LiveStroke stroke;
        stroke.fillMask = fill.get();
        stroke.liveMask = live.get();
        StrokeComposite::blendLiveStroke (*image, *source, stroke, box);
        std::vector<StrokeComposite::RecipeMask> masks (1);
        masks[0].mask = cover;
        masks[0].weight = 0.7f;
        StrokeComposite::blendRecipeRun (*image, *stack, masks, 0.5f, 0.8f, box);
        StrokeComposite::conformToMask (*image, *stack, *cover, box);
        cv::setNumThreads (saved);
        return juce::MemoryBlock (image->getData(), image->getPixelCount() * 4);
    };
    EXPECT_TRUE (run (1) == run (7));
}
