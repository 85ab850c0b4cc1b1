#pragma once

#include "gpu/dabs/Sprite3Color.h"
#include "gpu/dabs/SpriteSheet.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include <memory>
#include <random>
#include <vector>

// Dab lists for the renderer tests: owned dabs and a handle on them in drawing order.
struct DabSet
{
    std::vector<std::unique_ptr<Sprite>> owned;
    std::vector<Sprite*> dabs;

    Sprite& add (std::unique_ptr<Sprite> dab)
    {
        dabs.push_back (dab.get());
        owned.push_back (std::move (dab));
        return *dabs.back();
    }

    // count dabs of 6 to 26 pixels over a target, random colour, opacity, rotation, options and fade tips,
    // on tip tipIndex of sheet (when given), alternating between sheet indices 0 and sheetCount - 1.
    static DabSet random (int count, int width, int height, unsigned seed, const SpriteSheet* sheet = nullptr,
                          int sheetCount = 1, float minSize = 6.0f, float maxSize = 26.0f)
    {
        DabSet set;
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        for (int i = 0; i < count; ++i)
        {
            auto dab = std::make_unique<Sprite3Color>();
            const float w = minSize + (maxSize - minSize) * unit (random);
            const float h = w * (0.4f + 0.6f * unit (random));
            dab->setSize (w, h);
            dab->setPosition (unit (random) * (float) width - w / 2.0f, unit (random) * (float) height - h / 2.0f);
            dab->setRotation ((unit (random) - 0.5f) * 6.0f);
            auto byte = [&] { return (uint8_t) (random() & 0xff); };
            dab->setColors (packColor (255, byte(), byte(), byte()), packColor (255, byte(), byte(), byte()),
                            packColor (255, byte(), byte(), byte()));
            dab->setOpacity (0.3f + 0.7f * unit (random));
            dab->setOptions (unit (random), unit (random), unit (random));
            dab->setCanvasStrength (unit (random));
            dab->setFadeTip1 ((int) (random() % 16));
            dab->setFadeTip2 ((int) (random() % 16));
            dab->sheetIndex = (i % 2 == 0) ? 0 : sheetCount - 1;
            if (sheet != nullptr && sheet->getNumTips() > 0)
                dab->setTip (*sheet, (int) (random() % (unsigned) sheet->getNumTips()));
            set.add (std::move (dab));
        }
        return set;
    }
};

// A copy of the renderer's default round tip as a sheet the tests own (RGBA order, like a loaded atlas).
inline std::unique_ptr<SpriteSheet> makeRoundTipSheet (SpriteSheet& defaultSheet)
{
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->setImage (new SxImageRgbaBytes (*defaultSheet.getImage()), false);
    SpriteTip tip;
    tip.name = "Round";
    tip.box = SxBox (0.0f, 0.0f, 249.0f, 249.0f);
    sheet->addTip (tip, 0);
    return sheet;
}

inline bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight()
        && std::memcmp (a.getData(), b.getData(), a.getPixelCount() * 4) == 0;
}

inline int largestByteDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.getPixelCount() * 4; ++i)
        largest = std::max (largest, std::abs ((int) a.getData()[i] - (int) b.getData()[i]));
    return largest;
}
