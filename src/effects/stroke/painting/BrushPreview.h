#pragma once

#include "gpu/dabs/sprites/SpriteSheet.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// The picture a brush-stroke layer shows beside its brush-size sliders: the middle tip of its current
// atlas, either scattered many times like a hand stroke or once at the view's zoom. The scatter comes
// from its own xorshift generator with a fixed start, so the picture never changes for the same sizes.
// Holds the sheet and the two tip pictures of the brush style it was last built for.
class BrushPreview
{
public:
    struct Dab
    {
        float x = 0.0f, y = 0.0f;   // centre in the picture
        float angle = 0.0f;         // radians
    };

    /** How many dabs the many-dab picture tries: min(trunc(max((m / 2)^2 pi / max(d^2, 1), 1) x 3) + 1, 60)
        for the hand brush size m and dab size d. */
    static int manyDabCount (float manualBrushSize, float dabSize);

    /** The dabs of the many-dab picture around (cx, cy): per dab up to six candidates, each three steps
        of xorshift32 (13, 17, 5) from 2463534242 with u = (s & 0xFFFFFF) / 2^24: distance u x spread (0
        for the first dab), direction u x 2 pi, turn u x 2 pi. The first dab is always taken; later ones
        keep minimumDistance from those taken or are dropped after six tries. */
    static std::vector<Dab> scatter (int count, float spread, float minimumDistance, float cx, float cy);

    /** Whether the cache holds the pictures of this brush style. */
    bool isBuiltFor (int brushStyle) const noexcept { return sheet != nullptr && style == brushStyle; }

    /** Rebuilds the cache from an atlas (the sheet takes the image) and its index: the middle tip
        (count / 2) cut out as a picture and as its colour-inverted copy. False, leaving no pictures,
        when the atlas has no tips. */
    bool build (int brushStyle, SxImageRgbaBytes* atlas, const juce::String& indexText);

    const SpriteSheet* getSheet() const noexcept { return sheet.get(); }
    int getMiddleTip() const noexcept { return middleTip; }
    const juce::Image& getTipImage() const noexcept { return tipImage; }
    const juce::Image& getInvertedTipImage() const noexcept { return invertedTipImage; }

    /** Draws picture at size (width, height) turned by angle about its centre, centred on (x, y). */
    static void drawDab (juce::Graphics& g, const juce::Image& picture, float width, float height, float angle,
                         float x, float y);

private:
    std::unique_ptr<SpriteSheet> sheet;
    int style = -1;
    int middleTip = 0;
    juce::Image tipImage, invertedTipImage;
};
