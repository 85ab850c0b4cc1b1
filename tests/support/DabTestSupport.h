#pragma once

#include "gpu/dabs/SpriteRenderer.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "gpu/dabs/sprites/SpriteSheetList.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/resources/ResourcePack.h"

#include <cmath>
#include <cstring>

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

// An atlas of the resource pack as a sheet (null when the pack lacks it).
inline std::unique_ptr<SpriteSheet> loadPackAtlas (const juce::String& group, const juce::String& image,
                                                   const juce::String& index)
{
    auto picture = loadResourceRgba (group, image);
    juce::MemoryBlock text;
    loadResourceData (group, index, text);
    if (! picture || text.isEmpty())
        return nullptr;
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->loadIndex (picture.detach(), text.toString(), 1.0f);
    return sheet;
}

// Dabs laid along a few curved strokes, turned with the stroke and coloured from a palette, as a
// painting effect would lay them: for pictures a reviewer judges.
inline DabSet paintedStrokes (int count, int width, int height, const SpriteSheet& sheet, unsigned seed)
{
    DabSet set;
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const PackedColor palette[] = { packColor (255, 32, 74, 140), packColor (255, 214, 160, 48), packColor (255, 170, 52, 34),
                                    packColor (255, 58, 120, 72), packColor (255, 236, 226, 200), packColor (255, 90, 60, 110) };
    for (int i = 0; i < count; ++i)
    {
        const float t = unit (random);
        const float cx = unit (random) * (float) width, cy = unit (random) * (float) height;
        const float angle = std::sin (cx / (float) width * 3.0f + cy / (float) height * 2.0f) * 1.2f + (t - 0.5f) * 0.4f;
        auto dab = std::make_unique<Sprite3Color>();
        const int tip = (int) (random() % (unsigned) sheet.getNumTips());
        const auto size = sheet.fitTipSize (tip, SxVertex (40.0f + 70.0f * unit (random), 40.0f));
        dab->setSize (size.x, size.y);
        dab->setPosition (cx - size.x / 2.0f, cy - size.y / 2.0f);
        dab->setRotation (angle);
        const PackedColor c1 = palette[random() % 6], c2 = palette[random() % 6];
        dab->setColors (c1, c2, c1);
        dab->setOpacity (0.85f + 0.15f * unit (random));
        dab->setOptions (0.0f, 0.5f + 0.5f * unit (random), 0.0f);
        dab->setCanvasStrength (0.2f + 0.5f * unit (random));
        dab->setFadeTip1 ((int) (random() % 16));
        dab->setFadeTip2 ((int) (random() % 16));
        dab->setTip (sheet, tip);
        set.add (std::move (dab));
    }
    return set;
}

// A sheet of one opaque white square tip (bytes already red, green, blue, alpha).
inline std::unique_ptr<SpriteSheet> makeSquareTipSheet (int side = 16)
{
    auto* image = new SxImageRgbaBytes (side, side);
    image->fill (0xffffffffu);
    auto sheet = std::make_unique<SpriteSheet>();
    sheet->setImage (image, false);
    SpriteTip tip;
    tip.box = SxBox (0.0f, 0.0f, (float) side - 1.0f, (float) side - 1.0f);
    sheet->addTip (tip, 0);
    return sheet;
}

// One sheet the test owns and the list holding it, as a renderer takes its sheets.
struct OwnedSheetList
{
    explicit OwnedSheetList (std::unique_ptr<SpriteSheet> sheet) : tips (std::move (sheet)) { sheets.push_back (tips.get()); }

    std::unique_ptr<SpriteSheet> tips;
    SpriteSheetList sheets;
};

// A square tip sheet of the test's own (makeSquareTipSheet) in a list of its own.
struct SquareTipSheets
{
    SquareTipSheets() { sheets.push_back (tips.get()); }

    std::unique_ptr<SpriteSheet> tips = makeSquareTipSheet();
    SpriteSheetList sheets;
};

// The renderer's default round tip as a sheet of the test's own, in a list of its own; the renderer that
// lends the tip lives as long.
struct RoundTipSheets
{
    RoundTipSheets() { sheets.push_back (tips.get()); }

    SpriteSheetList none;
    SpriteRenderer probe { none };
    std::unique_ptr<SpriteSheet> tips = makeRoundTipSheet (probe.getDefaultSheet());
    SpriteSheetList sheets;
};

// One dab covering the rectangle (x, y, w, h) with tip 0 of the sheet.
inline Sprite3Color& addCoveringDab (DabSet& set, const SpriteSheet& sheet, float x, float y, float w, float h, PackedColor colour)
{
    auto dab = std::make_unique<Sprite3Color>();
    dab->setPosition (x, y);
    dab->setSize (w, h);
    dab->setColors (colour, colour, colour);
    dab->setTip (sheet, 0);
    auto& added = *dab;
    set.add (std::move (dab));
    return added;
}
