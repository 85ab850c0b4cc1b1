#include "effects/stroke/painting/HandDabs.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/LayerCallback.h"
#include "tools/SxTool.h"

#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // A brush-stroke layer whose hand strokes paint its fill mask (mask mode).
    class MaskModeLayer : public VelimoraEffect
    {
    public:
        bool usesPointMasks() const override { return true; }
    };

    struct MaskDocument
    {
        SourceImageCallback callback { 64, 48 };
        RenderContext context;
        SxTool brushOn, brushOff;

        MaskDocument()
        {
            context.currentImage = callback.image.get();
            context.sourceImage = callback.image.get();
            context.renderRect = SxBox (0.0f, 0.0f, 63.0f, 47.0f);
        }

        void attach (VelimoraEffect& layer)
        {
            layer.setLayerCallback (&callback);
            layer.getSettings().strokeFillStyle = 1;   // "Brush": the fill starts empty
            layer.allocateRenderImage (context);
            layer.setBrushTools (&brushOn, &brushOff);
        }

        // One tool stroke as the brush line tool reports it, along a row of the image.
        void stroke (VelimoraEffect& layer, SxTool& tool, float y, float fromX, float toX)
        {
            brushOn.setSelected (&tool == &brushOn);
            brushOff.setSelected (&tool == &brushOff);
            ASSERT_TRUE (layer.canPaint (&tool));
            SxVertexList points;
            for (float x = fromX; x <= toX; x += layer.getDabSpacing (20.0f))
            {
                const SxVertex p (x, y, 0.8f);
                layer.paintSegment (&tool, p, p, nullptr, &tool == &brushOff);
                points.push_back (p);
            }
            layer.flushRegion (&tool);
            layer.strokeFinished (&tool, points);
        }
    };

    class HandPainting : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ManualBrushValues::resetShared();
            ManualBrushValues::shared().manualBrushSize = 40.0f;
        }
        void TearDown() override { ManualBrushValues::resetShared(); }
    };

    int highest (const SxImageAlphaByte& mask)
    {
        return *std::max_element (mask.getData(), mask.getData() + mask.getPixelCount());
    }

    juce::MemoryBlock bytesOf (const SxImageAlphaByte& mask) { return { mask.getData(), mask.getPixelCount() }; }
}

// Sizes the brush tools work with: b = 40 against d = 38.25 makes a single attempt whatever the draw;
// larger brushes make more, never beyond 36.
TEST_F (HandPainting, AttemptsPerDabPosition)
{
    struct Case { float brush, dab, draw; int attempts; };
    const Case cases[] = {
        { 40.0f, 38.25f, 0.0f, 1 },
        { 40.0f, 38.25f, 0.999f, 1 },
        { 120.0f, 38.25f, 0.0f, 2 },      // 7.73 x 0.225 = 1.74
        { 120.0f, 38.25f, 0.999f, 3 },    // 7.73 x 0.35 = 2.7
        { 2000.0f, 10.0f, 0.5f, 36 },     // capped
        { 40.0f, 0.0f, 0.5f, 36 },        // a zero dab counts as 1 pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ (HandDabs::attemptsFor (c.brush, c.dab, c.draw), c.attempts) << c.brush << " / " << c.dab;

    EXPECT_FLOAT_EQ (HandDabs::spacing (true, 120.0f, 38.25f), 24.0f);
    for (int i = 0; i < 20; ++i)
    {
        const float s = HandDabs::spacing (false, 120.0f, 38.25f);
        EXPECT_GE (s, 60.0f * 0.85f);
        EXPECT_LT (s, 60.0f * 1.15f);
    }
    EXPECT_FLOAT_EQ (HandDabs::spacing (false, 0.0f, 0.0f), 1.0f);
}

// A brush-on stroke in mask mode at opacity 0.75 adds at most 191 to the fill; a brush-off stroke at
// opacity 1 clears what it covers. Each stroke is kept as a point mask, and the live mask is empty after.
TEST_F (HandPainting, MaskModeStrokesMergeIntoTheFillMask)
{
    MaskDocument doc;
    MaskModeLayer layer;
    doc.attach (layer);

    doc.stroke (layer, doc.brushOn, 24.0f, 8.0f, 56.0f);
    ASSERT_NE (layer.getFillMask(), nullptr);
    const auto& fill = *layer.getFillMask();
    EXPECT_EQ (highest (fill), 191);
    EXPECT_GT (fill.at (32, 24), 0);
    EXPECT_EQ (fill.at (32, 2), 0) << "outside the brush";
    ASSERT_EQ (layer.getPointMasks().size(), 1u);
    EXPECT_FLOAT_EQ (layer.getPointMasks()[0].brushOpacity, 0.75f);
    EXPECT_FLOAT_EQ (layer.getPointMasks()[0].brushSize, 40.0f);
    EXPECT_FALSE (layer.getPointMasks()[0].shouldRemove);
    EXPECT_EQ (doc.callback.undoSnapshots, 1);

    const auto before = bytesOf (fill);
    doc.stroke (layer, doc.brushOff, 24.0f, 32.0f, 32.0f);
    EXPECT_EQ (fill.at (32, 24), 0) << "under the centre of the brush-off dab";
    EXPECT_EQ (fill.at (2, 24), static_cast<const uint8_t*> (before.getData())[24 * 64 + 2]) << "beyond its reach";
    EXPECT_EQ (highest (*layer.getFillMask()), 191);
    ASSERT_EQ (layer.getPointMasks().size(), 2u);
    EXPECT_TRUE (layer.getPointMasks()[1].shouldRemove);
    EXPECT_FLOAT_EQ (layer.getPointMasks()[1].brushOpacity, 1.0f);
    EXPECT_TRUE (layer.getStrokeLists().empty()) << "mask mode keeps no dabs";
}

// The render rebuilds the fill mask from the stored strokes with the same bytes as painting made,
// also on a layer loaded from the saved settings.
TEST_F (HandPainting, PointMasksRebuildTheSameFillMaskAfterLoad)
{
    MaskDocument doc;
    MaskModeLayer painted;
    doc.attach (painted);
    doc.stroke (painted, doc.brushOn, 20.0f, 4.0f, 60.0f);
    ManualBrushValues::shared().manualBrushOpacity = 0.4f;
    doc.stroke (painted, doc.brushOn, 30.0f, 10.0f, 50.0f);
    ManualBrushValues::shared().manualBrushOffOpacity = 0.6f;
    doc.stroke (painted, doc.brushOff, 26.0f, 30.0f, 44.0f);
    const auto expected = bytesOf (*painted.getFillMask());

    SxPropertySet set;
    painted.saveSettings (set, {});
    MaskModeLayer loaded;
    loaded.setLayerCallback (&doc.callback);
    loaded.loadSettings (set, {});
    SxRef<SxImageAlphaByte> rebuilt;
    loaded.applyPointMasks (rebuilt, doc.context);
    ASSERT_NE (rebuilt.get(), nullptr);
    EXPECT_EQ (bytesOf (*rebuilt), expected);

    // Outside mask mode the fill mask is left as it was.
    VelimoraEffect dabMode;
    auto untouched = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (4, 4));
    auto* before = untouched.get();
    dabMode.applyPointMasks (untouched, doc.context);
    EXPECT_EQ (untouched.get(), before);
}

// canPaint needs the render image and both tools; dab mode also what a render leaves to paint with.
TEST_F (HandPainting, CanPaintNeedsTheToolsAndTheRenderCaches)
{
    MaskDocument doc;
    MaskModeLayer mask;
    EXPECT_FALSE (mask.canPaint (&doc.brushOn)) << "no render image";
    doc.attach (mask);
    EXPECT_TRUE (mask.canPaint (&doc.brushOn));
    mask.setBrushTools (&doc.brushOn, nullptr);
    EXPECT_FALSE (mask.canPaint (&doc.brushOn));

    VelimoraEffect dabs;
    doc.attach (dabs);
    EXPECT_FALSE (dabs.canPaint (&doc.brushOn)) << "not rendered yet";

    // Without a render, dab-mode painting makes nothing and draws nothing.
    doc.brushOn.setSelected (true);
    dabs.paintDab (SxVertex (10.0f, 10.0f), nullptr, false);
    dabs.regionChanged();
    dabs.strokeFinished (&doc.brushOn, { SxVertex (10.0f, 10.0f) });
    EXPECT_TRUE (dabs.getStrokeLists().empty());
}

// A finished selective mask: the brush-on tool becomes the active tool, the layer takes the mask's
// strokes and curves, drops its density bands and recipe and asks for a render.
TEST_F (HandPainting, SelectiveMaskChangedTakesTheMask)
{
    struct ToolCallback : public LayerCallback
    {
        void setCurrentTool (SxTool* tool) override { current = tool; }
        SxTool* current = nullptr;
    } callback;
    SxTool brushOn, brushOff;
    VelimoraEffect layer;
    layer.setLayerCallback (&callback);
    layer.setBrushTools (&brushOn, &brushOff);
    layer.getDensityBands().resize (3);
    SelectMaskRecipe recipe;
    recipe.Mode = 2;
    layer.selectMaskRecipeChanged (recipe);
    layer.setNeedsRender (false);

    SelectMaskData mask;
    mask.strokes = { SxStroke::fromPoints ({ SxVertex (10.0f, 12.0f) }, 0xFFFFFFFFu, 1.0f) };
    mask.curves.resize (2);
    layer.selectiveMaskChanged (mask);
    EXPECT_EQ (layer.getSelectiveMask().strokes.size(), 1u);
    EXPECT_EQ (layer.getSelectiveMask().curves.size(), 2u);
    EXPECT_TRUE (layer.getDensityBands().empty());
    EXPECT_EQ (layer.getMaskRecipe().Mode, 0);
    EXPECT_TRUE (layer.needsRender());
    EXPECT_EQ (callback.current, &brushOn);
    EXPECT_EQ (layer.getCurrentTool(), &brushOn);

    // The layer's own mask passed back is kept as it is.
    layer.selectiveMaskChanged (layer.getSelectiveMask());
    EXPECT_EQ (layer.getSelectiveMask().curves.size(), 2u);

    callback.current = nullptr;
    layer.maskEditingEnded();
    EXPECT_EQ (callback.current, &brushOn);
}
