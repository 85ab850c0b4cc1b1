/*
 * Tests a layer that finds edges in a photo and draws them as coloured lines through a mask. A
 * render goes from the photo to an edge mask, then to a lost-edges mask that thins it, and finally
 * to a composite over the image below. The engine tests call the first two stages directly, and in
 * that order, since the second works on the result of the first. Other tests cover stored
 * settings, the sliders offered per edge type, and the mask made of fills, curves and strokes. The
 * photo used has one strong and one faint edge, so filtering can be judged by which of them
 * survives.
 */
#include "effects/layers/masked/Tratto.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/storage/SxPropertySet.h"

#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    // A photo with a hard-edged dark square (strong edge) and a faint step (weak edge) on grey.
    SxRef<SxImageRgbaBytes> edgePhoto (int width, int height)
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // The step is only 12 grey levels (150 to 162), while the square's 20 against 150
                // is a drop of 130. The square is written second, so it wins where the two
                // overlap, as at x 48 and 49 in a photo 96 wide.
                uint8_t v = x < width / 2 ? 150 : 162;                        // faint step
                if (x > 10 && x < 50 && y > 10 && y < 50)
                    v = 20;                                                  // strong square
                image->setPixel (packColor (255, v, v, v), x, y);
            }
        return image;
    }

    struct Stack
    {
        SxRef<SxImageRgbaBytes> photo, below;
        RenderContext context;

        // The photo fixes the size of the image below, and the context borrows both through plain
        // pointers, so this object must outlive every build or render made with it.
        explicit Stack (SxRef<SxImageRgbaBytes> image) : photo (image)
        {
            below = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photo->getWidth(), photo->getHeight()));
            // A light, even 250 lets dark lines show and gives blended values that can be worked
            // out by hand.
            below->fill (packColor (255, 250, 250, 250));
            context.currentImage = below.get();
            context.sourceImage = photo.get();
            context.renderRect = SxBox (0.0f, 0.0f, (float) photo->getWidth() - 1.0f, (float) photo->getHeight() - 1.0f);
        }
    };

    // A layer drawing Sobel edges (processor only) in the given colour.
    std::unique_ptr<Tratto> sobelLayer (PackedColor colour, float opacity)
    {
        auto layer = std::make_unique<Tratto>();
        layer->edgeType = 0;
        // A new layer starts with a lostEdges between 0.1 and 0.6, which would thin the lines by
        // an amount the test does not know; 0 rules that out.
        layer->lostEdges = 0.0f;
        layer->strokeColor = colour;
        layer->strokeOpacity = opacity;
        return layer;
    }

    int maskAt (Tratto& layer, int width, int height, int x, int y)
    {
        SxImageAlphaByte mask (width, height);
        layer.buildMask (mask, {});
        return mask.at (x, y);
    }
}

TEST (TrattoSettings, NewLayerAndSaveRules)
{
    Tratto layer;
    EXPECT_EQ (layer.edgeType, 6);
    EXPECT_EQ (layer.strokeColor, packColor (255, 0, 0, 0));
    EXPECT_FLOAT_EQ (layer.strokeOpacity, 1.0f);
    EXPECT_FLOAT_EQ (layer.tensorSmoothing, 0.3f);
    EXPECT_GE (layer.lostEdges, 0.1f);
    EXPECT_LE (layer.lostEdges, 0.6f);
    EXPECT_TRUE (layer.initialFill);

    SxPropertySet set;
    // The keys are put in before saving, so their absence afterwards means that saveSettings
    // removed them, not merely that it never wrote them.
    for (const char* key : { "pigmentMode", "brokenStrokes", "brushTexture", "strokeDensity", "contourSeed" })
        set.setInt (key, 1);
    layer.strokeColor = packColor (128, 10, 20, 30);
    layer.saveSettings (set, {});
    for (const char* key : { "pigmentMode", "brokenStrokes", "brushTexture", "strokeDensity", "contourSeed" })
        EXPECT_FALSE (set.containsKey (key)) << key;

    Tratto copy;
    copy.loadSettings (set, {});
    EXPECT_EQ (copy.strokeColor, layer.strokeColor);
    // The comparison is with the saved layer, not with constants, because lostEdges is only known
    // to lie in a range.
    EXPECT_NEAR (copy.smoothing, layer.smoothing, 1e-5);
    EXPECT_NEAR (copy.lostEdges, layer.lostEdges, 1e-5);
}

TEST (TrattoSettings, LoadRules)
{
    struct Case { const char* name; const char* key; const char* value; float lostEdges; int edgeType; };
    // An empty set does not leave the new layer's values in place: edgeType goes from 6 to 0 and
    // lostEdges from at least 0.1 to 0. Numbers outside 0 to 1 are clamped for lostEdges, but an
    // edge type outside the known 0 to 6 is kept as it is.
    const Case cases[] = {
        { "lostEdges 1.7 clamps", "lostEdges", "1.7", 1.0f, 0 },
        { "lostEdges -0.2 clamps", "lostEdges", "-0.2", 0.0f, 0 },
        { "lostEdges NaN reads 0", "lostEdges", "nan", 0.0f, 0 },
        { "edge type 9 stays", "edgeType", "9", 0.0f, 9 },
        { "empty set", nullptr, nullptr, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxPropertySet set;
        if (c.key != nullptr)
            set.setString (c.key, c.value);
        Tratto layer;
        layer.loadSettings (set, {});
        EXPECT_FLOAT_EQ (layer.lostEdges, c.lostEdges);
        EXPECT_EQ (layer.edgeType, c.edgeType);
        // Without "opacity" and the colour keys the lines are invisible.
        EXPECT_EQ (layer.strokeOpacity, 0.0f);
        // The low byte of a packed colour is its alpha, so this checks that the colour is fully
        // transparent, on top of the zero opacity.
        EXPECT_EQ (layer.strokeColor & 255u, 0u);
        EXPECT_TRUE (layer.initialFill);
    }
}

TEST (TrattoSettings, SlidersPerEdgeType)
{
    struct Case { int type; juce::StringArray shown; };
    const Case cases[] = {
        { 0, {} },
        { 1, { "detailSliderLocal" } },
        { 2, { "radiusSliderLocal", "extraDetailSliderLocal" } },
        { 3, { "radiusSliderLocal", "whitePointSliderLocal" } },
        { 4, { "thicknessSliderLocal" } },
        { 5, { "detailSliderLocal", "blobRemovalSliderLocal" } },
        { 6, { "smoothingSliderLocal", "outlineSizeSliderLocal" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        auto expected = c.shown;
        // The colour picker comes first and the lost-edges slider last for every type, with the
        // type's own sliders between them. Type 0 shows just those two, and type 5 shows four. The
        // comparison includes the order.
        expected.insert (0, "strokeColorPickerLocal");
        expected.add ("lostEdgesSlider");
        EXPECT_EQ (Tratto::slidersForEdgeType (c.type), expected);
    }
}

TEST (TrattoMask, FillClearInvertAndCurves)
{
    Tratto layer;
    layer.fillMask (true);
    layer.invertWholeMask();
    EXPECT_EQ (maskAt (layer, 32, 32, 4, 4), 0);
    layer.fillMask (false);
    layer.invertWholeMask();
    EXPECT_EQ (maskAt (layer, 32, 32, 4, 4), 255);

    // Two traced curves, the second a hole: the hole is cut out; inverted, only the second is drawn.
    auto square = [] (float a, float b, bool positive)
    {
        SxBezierCurve curve;
        curve.closed = true;
        curve.positivePath = positive;
        for (auto p : { SxVertex (a, a), SxVertex (b, a), SxVertex (b, b), SxVertex (a, b) })
            curve.segments.push_back ({ p, p, p });
        return curve;
    };
    SelectMaskData data;
    data.curves = { square (2, 60, true), square (20, 40, false) };
    // The layer arrives here with an inverted, full mask from the step above. The hole must still
    // read 0, so the new curves may not inherit that inversion.
    layer.setSelectiveMaskData (data, false);
    EXPECT_EQ (maskAt (layer, 64, 64, 10, 10), 255);
    EXPECT_EQ (maskAt (layer, 64, 64, 30, 30), 0);
    layer.invertWholeMask();
    EXPECT_EQ (maskAt (layer, 64, 64, 10, 10), 0);
    EXPECT_EQ (maskAt (layer, 64, 64, 30, 30), 255);
}

TEST (TrattoMask, StrokeChangesOnlyItsBox)
{
    Tratto layer;
    layer.fillMask (false);
    PointMaskStroke stroke;
    stroke.points = { SxVertex (10.0f, 10.0f), SxVertex (200.0f, 10.0f) };
    stroke.brushSize = 40.0f;
    stroke.brushOpacity = 1.0f;
    layer.pointMasks = { stroke };
    SxImageAlphaByte mask (300, 100);
    layer.buildMask (mask, {});
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
        {
            // The stroke ends at x 200 and runs along y 10. Half the brush of 40 plus 3 pixels
            // gives the limits 223 and 33. Left and top are not tested because the brush reaches
            // past the mask's edge there.
            if (x > 223 || y > 33)
            {
                ASSERT_EQ (mask.at (x, y), 0) << x << "," << y;
            }
        }
    EXPECT_EQ (mask.at (10, 10), 255);
}

TEST (TrattoEngine, CacheRebuildsOnlyForTheTypesParameters)
{
    Stack stack (edgePhoto (96, 64));
    auto layer = sobelLayer (packColor (255, 0, 0, 0), 1.0f);
    layer->edgeType = 4;
    layer->buildEdgeMask (stack.context);
    ASSERT_EQ (layer->getEdgeBuildCount(), 1);

    struct Step { const char* name; std::function<void (Tratto&)> change; int builds; };
    // The steps build on each other, so their order matters, and each number is the running total
    // since the first build. Type 4 depends on thickness but not on radius, so only the thickness
    // step adds a build. Type 9 has no cache to reuse and adds one each time.
    const Step steps[] = {
        { "radius at type 4 keeps it", [] (Tratto& t) { t.radius += 0.2f; }, 1 },
        { "thickness rebuilds", [] (Tratto& t) { t.thickness += 0.2f; }, 2 },
        { "nothing keeps it", [] (Tratto&) {}, 2 },
        { "type 9 rebuilds", [] (Tratto& t) { t.edgeType = 9; }, 3 },
        { "type 9 always rebuilds", [] (Tratto&) {}, 4 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);
        s.change (*layer);
        layer->buildEdgeMask (stack.context);
        EXPECT_EQ (layer->getEdgeBuildCount(), s.builds);
    }
    // A photo with another stamp rebuilds with unchanged settings.
    layer->edgeType = 0;
    layer->buildEdgeMask (stack.context);
    // The count is taken after the switch to type 0 has had its own build, so the one extra build
    // below comes from the other photo alone.
    const int before = layer->getEdgeBuildCount();
    stack.photo->setPixel (packColor (255, 1, 2, 3), 40, 30);
    Stack other (edgePhoto (96, 64));
    other.photo->fill (packColor (255, 90, 10, 10));
    layer->buildEdgeMask (other.context);
    EXPECT_EQ (layer->getEdgeBuildCount(), before + 1);
}

TEST (TrattoEngine, LostEdgesKeepsStrongEdgesAndDropsWeakOnes)
{
    Stack stack (edgePhoto (200, 120));
    auto layer = sobelLayer (packColor (255, 0, 0, 0), 1.0f);
    layer->buildEdgeMask (stack.context);
    // The edge mask was built with lostEdges at 0, and the value is raised only for the second
    // stage, so the two masks can be compared pixel by pixel.
    layer->lostEdges = 0.5f;
    layer->buildLostEdgesMask (stack.context);
    ASSERT_NE (layer->getLostEdgesMask(), nullptr);
    const auto& edges = *layer->getEdgeMask();
    const auto& lost = *layer->getLostEdgesMask();
    long strongKept = 0, strong = 0;
    int weakKept = 0, weak = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const bool onSquare = x < 60 && y < 60 && edges.at (x, y) >= 64;
            // The step is searched only below row 70, clear of the square, and within 2 pixels of
            // x 100, where the grey changes.
            const bool onStep = std::abs (x - 100) <= 2 && y > 70 && edges.at (x, y) > 0;
            // Strong edges are summed by intensity, so they may fade but must keep more than half
            // their weight. Weak ones are counted as pixels, and not one may remain.
            if (onSquare) { strong += edges.at (x, y); strongKept += lost.at (x, y); }
            if (onStep) { ++weak; weakKept += lost.at (x, y) > 0; }
        }
    // Without edges of both kinds the checks below would prove nothing, so the test stops here if
    // either is missing.
    ASSERT_GT (strong, 0);
    ASSERT_GT (weak, 0);
    EXPECT_GT (strongKept, strong / 2);
    EXPECT_EQ (weakKept, 0);
}

TEST (TrattoEngine, CompositeRules)
{
    Stack stack (edgePhoto (96, 64));
    auto half = sobelLayer (packColor (128, 200, 0, 0), 1.0f);
    const auto* out = half->getRenderedImage (stack.context);
    ASSERT_NE (out, nullptr);
    // A full line over an opaque pixel: coverage 128, alpha stays 255, colour half way to the stroke.
    int lines = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            if (half->getEdgeMask()->at (x, y) == 255)
            {
                ++lines;
                const auto p = out->getPixel (x, y);
                EXPECT_EQ (p & 255u, 255u);
                // The red byte sits just above alpha. Blending gives 250 + (200 - 250) * 128 /
                // 255, about 224.9, hence 225.
                EXPECT_NEAR ((int) ((p >> 8) & 255), 225, 2);
            }
    // Guards against a pass in which no pixel had a full edge and the loop checked nothing.
    EXPECT_GT (lines, 0);

    // The colour is opaque here and only the opacity is 0; that alone must leave the image below
    // unchanged, byte for byte.
    auto none = sobelLayer (packColor (255, 0, 0, 0), 0.0f);
    out = none->getRenderedImage (stack.context);
    EXPECT_EQ (juce::MemoryBlock (out->getData(), out->getPixelCount() * 4),
               juce::MemoryBlock (stack.below->getData(), stack.below->getPixelCount() * 4));
}
