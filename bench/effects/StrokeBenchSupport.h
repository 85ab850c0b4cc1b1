#pragma once

#include "BenchSupport.h"

#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"
#include "gpu/dabs/sprites/Sprite.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "layers/base/RenderContext.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <memory>
#include <vector>

// What the brush-stroke benchmarks share: their photos and stacks, the Alla Prima settings they time,
// the two-tip sheet of the dab-generation figures and the one-draw reference renderer.
namespace StrokeBenchSupport
{
    // A shared fixture photo scaled to width x height; a transparent image when the fixtures are missing.
    inline SxRef<SxImageRgbaBytes> scaledFixturePhoto (const char* name, int width, int height)
    {
        const auto decoded = juce::ImageFileFormat::loadFrom (benchFixturePhoto (name));
        const auto scaled = decoded.isValid() ? decoded.rescaled (width, height, juce::Graphics::highResamplingQuality)
                                              : juce::Image (juce::Image::ARGB, width, height, true);
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (scaled.convertedToFormat (juce::Image::ARGB)));
    }

    // A working-size render of the whole photo over below.
    inline RenderContext wholePhotoContext (SxImageRgbaBytes& photo, SxImageRgbaBytes& below)
    {
        RenderContext context;
        context.renderScale = (float) photo.getWidth() / 1024.0f;
        context.currentImage = &below;
        context.sourceImage = &photo;
        context.renderRect = SxBox (0.0f, 0.0f, (float) photo.getWidth() - 1.0f, (float) photo.getHeight() - 1.0f);
        return context;
    }

    // The Alla Prima look the render figures are taken with.
    inline void allaPrimaSettings (VelimoraEffect& layer)
    {
        auto& s = layer.getSettings();
        s.seed = 37.0f;
        s.mBrushSize = 0.3f;
        s.brushThickness = 0.5f;
        s.brushStyle = 0;
        s.mVariation = 0.5f;
        s.canvasDepth = 0.35f;
        s.bristleStrength = 0.6f;
        s.bristleDepth = 0.4f;
        s.strokeFillStyle = 0;
        s.specialRecipeBlend = 0.0f;
        layer.setOpacity (1.0f);
    }

    // Red and green wrap every 256 pixels, blue constant.
    inline void fillWrappingRamp (SxImageRgbaBytes& photo)
    {
        for (int y = 0; y < photo.getHeight(); ++y)
            for (int x = 0; x < photo.getWidth(); ++x)
                photo.setPixel (packColor (255, (uint8_t) x, (uint8_t) y, 90), x, y);
    }

    // Two tips: 32 x 16 and 16 x 16.
    inline void addTwoTips (SpriteSheet& sheet)
    {
        sheet.setImage (new SxImageRgbaBytes (48, 16), false);
        SpriteTip wide, round;
        wide.box = SxBox (0.0f, 0.0f, 31.0f, 15.0f);
        round.box = SxBox (32.0f, 0.0f, 47.0f, 15.0f);
        sheet.addTip (wide, 0);
        sheet.addTip (round, 1);
    }

    inline void freeAll (std::vector<Sprite*>& dabs)
    {
        for (auto* d : dabs)
            delete d;
        dabs.clear();
    }

    // A new dab renderer with the layer's sheet, the large canvas, its colour source and fades, as the
    // render sets one up: the reference its drawing figures are read beside. Needs the shared context.
    struct ReferenceRenderer
    {
        SxRef<SxImageAlphaByte> canvas;
        SpriteSheetList sheets;
        std::unique_ptr<SpriteRenderer2ColorBrush> renderer;

        ReferenceRenderer (VelimoraEffect& layer, float renderScale)
        {
            auto& settings = layer.getSettings();
            canvas = loadResourceAlpha ("Canvas", "Canvas_Large_t");
            seedImageRandom ((int) std::lround (settings.seed) + 1000);
            SpriteSheet* fades = nullptr;
            layer.loadFadeTextures (fades);
            sheets.push_back (const_cast<SpriteSheet*> (layer.getBrushSheet()));
            renderer = std::make_unique<SpriteRenderer2ColorBrush> (sheets, canvas.get(), layer.getColorSource(), fades, 0xFFFFFFFF,
                                                                    renderScale * 0.15625f, settings.spill, -45.0f, 55.0f, 0.0f);
        }
    };
}
