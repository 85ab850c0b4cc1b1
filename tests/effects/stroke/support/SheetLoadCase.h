#pragma once

#include "effects/stroke/VelimoraEffect.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/base/RenderContext.h"

#include <gtest/gtest.h>

// One row of a brush-sheet table: what loadBrushSheet gives for a brush style and render kind.
struct SheetLoadCase
{
    const char* name;
    int brushStyle;
    bool preview;
    int expectedWidth;          // 0: no image returned
    const char* expectedText;   // "unchanged": the index text was not written
    float density, size, bristle;
};

// Loads the sheet of the case's style on a new layer and checks image, index text and factors; the two
// extra outputs start at 7 and 9 and must end as extra1 and extra2.
template <typename Layer>
void expectSheetLoad (const SheetLoadCase& c, int extra1, int extra2)
{
    SCOPED_TRACE (c.name);
    Layer layer;
    layer.getSettings().brushStyle = c.brushStyle;
    RenderContext context;
    context.preview = c.preview;
    float density = -1.0f, size = -1.0f, bristle = -1.0f;
    juce::String text ("unchanged");
    int outExtra1 = 7, outExtra2 = 9;
    const auto image = layer.loadBrushSheet (density, size, bristle, text, context, outExtra1, outExtra2);
    EXPECT_EQ (image.get() != nullptr ? image->getWidth() : 0, c.expectedWidth);
    EXPECT_EQ (text, c.expectedText);
    EXPECT_FLOAT_EQ (density, c.density);
    EXPECT_FLOAT_EQ (size, c.size);
    EXPECT_FLOAT_EQ (bristle, c.bristle);
    EXPECT_EQ (outExtra1, extra1);
    EXPECT_EQ (outExtra2, extra2);
}
