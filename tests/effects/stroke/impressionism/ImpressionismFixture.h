#pragma once

#include "effects/stroke/impressionism/Impressionism.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/fields/PhotoFields.h"

#include "effects/stroke/support/StrokeTestScene.h"

#include <memory>

// The small scene of the Impressionism stroke tests: a 64 x 48 colour ramp, a sheet of two tips, a
// sloped orientation field and a layer whose painted size, fill mask and chain hooks a test sets.

namespace ImpressionismFixture
{
    using StrokeTestScene::photoWidth;
    using StrokeTestScene::photoHeight;
    using StrokeTestScene::twoTipSheet;    // 32 x 16 (fitted J x J / 2) and 16 x 16 (fitted J x J)
    using StrokeTestScene::rampPhoto;

    // An 8 x 6 field whose angle grows to the right and downwards.
    inline std::shared_ptr<FloatGrid> slopedField()
    {
        auto field = std::make_shared<FloatGrid> (8u, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                field->at (x, y) = 0.2f * (float) x - 0.1f * (float) y;
        return field;
    }

    inline SxRef<SxImageAlphaByte> constantMask (int w, int h, uint8_t value)
    {
        auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
        std::fill (mask->getData(), mask->getData() + mask->getPixelCount(), value);
        return mask;
    }

    // Impressionism with a chosen painted-image size and, when set, a constant fill mask.
    class TestImpressionism : public Impressionism
    {
    public:
        int maskValue = -1;
        float chainStrength = 0.0f;
        ChainParameters chainParameters;
        float getChainStrength() const override { return chainStrength; }
        ChainParameters getChainParameters() const override { return chainParameters; }
        void setPaintedSize (int w, int h) { paintedImage = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (w, h)); }
        SxRef<SxImageAlphaByte> buildFillMask (const RenderContext& context) override
        {
            if (maskValue < 0)
                return Impressionism::buildFillMask (context);
            const SxVertex size = getLayerImageSize();
            return constantMask ((int) size.x, (int) size.y, (uint8_t) maskValue);
        }
    };

    struct DabRun
    {
        std::vector<Sprite*> dabs;
        ~DabRun() { for (auto* d : dabs) delete d; }
    };

    inline juce::String dump (const std::vector<Sprite*>& dabs)
    {
        juce::String text;
        auto f = [] (float v) { return juce::String (v, 4); };
        for (const auto* d : dabs)
        {
            const auto* c3 = dynamic_cast<const Sprite3Color*> (d);
            text << d->tipIndex << " " << f (d->position.x) << " " << f (d->position.y) << " " << f (d->size.x) << " "
                 << f (d->size.y) << " " << f (d->rotation) << " " << f (d->opacity) << " " << f (d->canvasStrength) << " "
                 << f (d->options[0]) << " " << f (d->options[1]) << " " << f (d->options[2]) << " "
                 << juce::String::toHexString ((int) d->color1) << " " << juce::String::toHexString ((int) d->color2) << " "
                 << juce::String::toHexString ((int) d->color3) << " " << (c3 != nullptr ? c3->fadeTip1 : -1) << " "
                 << (c3 != nullptr ? c3->fadeTip2 : -1) << "\n";
        }
        return text;
    }
}
