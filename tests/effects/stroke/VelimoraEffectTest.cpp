/*
 * Checks what VelimoraEffect does outside a render: saving, loading and rescaling its stored
 * geometry, editing masks and borders, its hook answers and its registration. The geometry tests
 * share two helpers: one puts known values on a layer, the other flattens them into a single list,
 * so the layer before and after a step can be compared index by index. A SourceImageCallback plays
 * the document, giving the layer an image size to save and scale against and counting undo
 * requests. Manual brush values and layer prototypes outlive a single layer, so tests reset them
 * to stay independent of their order.
 */
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/StrokeEffectPrototypes.h"
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"

#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

namespace
{
    // The manual brush values are shared state, so they are reset on both sides: before, in case
    // an earlier test changed them, and after, so that nothing leaks into later ones.
    class VelimoraEffectTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ManualBrushValues::resetShared(); }
        void TearDown() override { ManualBrushValues::resetShared(); }
    };

    SxRef<SxImageRgbaBytes> blank (int width, int height)
    {
        return SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    }

    // A layer with one of every kind of stored coordinate, placed on a 1000 x 800 document.
    void placeGeometry (VelimoraEffect& layer)
    {
        PointMaskStroke stroke;
        stroke.points = { SxVertex (100.0f, 80.0f), SxVertex (500.0f, 400.0f) };
        stroke.brushSize = 40.0f;
        layer.getPointMasks() = { stroke };

        SelectMaskData mask;
        mask.strokes = { SxStroke::fromPoints ({ SxVertex (250.0f, 200.0f) }, 0xFFFFFFFFu, 1.0f) };
        mask.strokes[0].diameter = 30.0f;
        SxBezierCurve curve;
        curve.segments.push_back ({ SxVertex (10.0f, 20.0f), SxVertex (30.0f, 40.0f), SxVertex (50.0f, 60.0f) });
        mask.curves = { curve };
        // The same mask goes in three places, the selective mask and both density bands, so a
        // place that scaling skips or handles twice shows up as a wrong number at its own index.
        layer.getSelectiveMask() = mask;
        layer.getDensityBands() = { mask, mask };

        SxEllipse e;
        e.centre = SxVertex (500.0f, 400.0f);
        e.radii = SxVertex (100.0f, 50.0f);
        // The angle is not among the values coordinates() collects, so the comparisons built on
        // that list say nothing about it.
        e.angle = 0.5;
        layer.getEllipses() = { e };

        SpriteList painted;
        auto* dab = new Sprite3Color();
        dab->setPosition (300.0f, 200.0f);
        dab->setSize (24.0f, 12.0f);
        // This field marks the coloured dab: the load test reads it back through a cast to
        // Sprite3Color, which fails if the dab returns as a plain Sprite.
        dab->fadeTip1 = 5;
        painted.dabs.push_back (dab);
        SpriteList erasing;
        erasing.locked = true;
        auto* eraser = new Sprite();
        eraser->setPosition (40.0f, 30.0f);
        eraser->setSize (10.0f, 10.0f);
        erasing.dabs.push_back (eraser);
        layer.getStrokeLists().push_back (painted);
        layer.getStrokeLists().push_back (erasing);
    }

    // Every stored coordinate of the layer, in a fixed order.
    std::vector<float> coordinates (VelimoraEffect& layer)
    {
        // Point masks come first, so entries 0 and 1 are the first point's x and y, which the
        // full-resolution test relies on. With the geometry of placeGeometry() the list has 44
        // entries: 5 for the point mask, 9 for each of the three masks, 4 for the ellipse and 4
        // for each of the two dabs.
        std::vector<float> v;
        for (const auto& s : layer.getPointMasks())
        {
            for (const auto& p : s.points)
                v.insert (v.end(), { p.x, p.y });
            v.push_back (s.brushSize);
        }
        auto addMask = [&v] (const SelectMaskData& m)
        {
            for (const auto& s : m.strokes)
            {
                for (const auto& p : s.points)
                    v.insert (v.end(), { p.x, p.y });
                v.push_back (s.diameter);
            }
            for (const auto& c : m.curves)
                for (const auto& seg : c.segments)
                    v.insert (v.end(), { seg.mAnchor.x, seg.mAnchor.y, seg.mHandle1.x, seg.mHandle1.y, seg.mHandle2.x, seg.mHandle2.y });
        };
        addMask (layer.getSelectiveMask());
        for (const auto& band : layer.getDensityBands())
            addMask (band);
        for (const auto& e : layer.getEllipses())
            v.insert (v.end(), { e.centre.x, e.centre.y, e.radii.x, e.radii.y });
        for (const auto& list : layer.getStrokeLists())
            for (const auto* dab : list.dabs)
                v.insert (v.end(), { dab->position.x, dab->position.y, dab->size.x, dab->size.y });
        return v;
    }
}

TEST_F (VelimoraEffectTest, LoadOnADoubledDocumentDoublesEveryCoordinate)
{
    // Both sides grow by the same factor, 2000 / 1000 = 1600 / 800 = 2, so single lengths such as
    // brush sizes and diameters must double just as points do.
    SourceImageCallback small (1000, 800), large (2000, 1600);
    VelimoraEffect original;
    original.setLayerCallback (&small);
    placeGeometry (original);
    SxPropertySet set;
    original.saveSettings (set, {});
    EXPECT_EQ (set.getValue ("docSize.x"), "1000");
    EXPECT_EQ (set.getValue ("docSize.y"), "800");

    VelimoraEffect loaded;
    loaded.setLayerCallback (&large);
    loaded.loadSettings (set, {});

    const auto before = coordinates (original);
    const auto after = coordinates (loaded);
    // Equal sizes make the indexing below valid, and the check for an empty list keeps the loop
    // from passing without comparing anything.
    ASSERT_EQ (before.size(), after.size());
    ASSERT_FALSE (before.empty());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR (after[i], 2.0f * before[i], 1e-3f) << "coordinate " << i;
    // The loaded size stays the one stored in the set, 1000, and does not become the 2000 of the
    // current document.
    EXPECT_FLOAT_EQ (loaded.getLoadedDocSize().x, 1000.0f);

    // The dabs keep their kind and the lists their flags.
    ASSERT_EQ (loaded.getStrokeLists().size(), 2u);
    const auto* dab = dynamic_cast<const Sprite3Color*> (loaded.getStrokeLists()[0].dabs.at (0));
    ASSERT_NE (dab, nullptr);
    EXPECT_EQ (dab->fadeTip1, 5);
    EXPECT_TRUE (loaded.getStrokeLists()[1].locked);
    EXPECT_EQ (dynamic_cast<const Sprite3Color*> (loaded.getStrokeLists()[1].dabs.at (0)), nullptr);
    EXPECT_TRUE (loaded.strokeListsNeedReorienting());
}

TEST_F (VelimoraEffectTest, LoadReplacesTheStrokeLists)
{
    VelimoraEffect layer;
    placeGeometry (layer);
    SxPropertySet set;
    set.setValue ("StrokeListSize", "1000000");   // a damaged count: no list is stored
    layer.loadSettings (set, {});
    // The old lists are gone; the count is bounded by the entries of the set, each read as an empty list.
    EXPECT_LE (layer.getStrokeLists().size(), 1u);
    for (const auto& list : layer.getStrokeLists())
        EXPECT_TRUE (list.dabs.empty());
}

TEST_F (VelimoraEffectTest, LoadWithoutASourceImageKeepsStoredCoordinates)
{
    SourceImageCallback small (1000, 800);
    VelimoraEffect original;
    original.setLayerCallback (&small);
    placeGeometry (original);
    original.getEllipses().clear();   // ellipses are stored in their own frame
    SxPropertySet set;
    original.saveSettings (set, {});

    // This layer gets no callback, so it has no document size to scale to. The values must then
    // come back exactly, hence the comparison without a tolerance.
    VelimoraEffect loaded;
    loaded.loadSettings (set, {});
    EXPECT_EQ (coordinates (loaded), coordinates (original));
}

TEST_F (VelimoraEffectTest, EnterThenLeaveFullResolutionIsTheIdentity)
{
    VelimoraEffect layer;
    placeGeometry (layer);
    const auto working = blank (1000, 800);
    // The axes scale differently, 3000 / 1000 = 3 and 2000 / 800 = 2.5, so swapped or shared
    // factors would be caught. The first point (100, 80) must become (300, 200).
    const auto full = blank (3000, 2000);
    const auto start = coordinates (layer);

    layer.enterFullResolution (working.get(), full.get());
    const auto entered = coordinates (layer);
    EXPECT_NEAR (entered[0], 300.0f, 1e-3f);   // first point x: x 3
    EXPECT_NEAR (entered[1], 200.0f, 1e-3f);   // first point y: x 2.5

    // Both calls take the images in the same order, working size first; leaving undoes the factors
    // that entering applied.
    layer.leaveFullResolution (working.get(), full.get());
    const auto left = coordinates (layer);
    ASSERT_EQ (left.size(), start.size());
    for (size_t i = 0; i < start.size(); ++i)
        EXPECT_NEAR (left[i], start[i], 1e-3f) << "coordinate " << i;
}

TEST_F (VelimoraEffectTest, NewDocumentImageDropsPointMasksAndEllipses)
{
    VelimoraEffect layer;
    placeGeometry (layer);
    const auto image = blank (10, 10);
    layer.documentImageChanged (image.get(), false);
    EXPECT_TRUE (layer.getPointMasks().empty());
    EXPECT_TRUE (layer.getEllipses().empty());
    EXPECT_EQ (layer.getSelectiveMask().strokes.size(), 1u);   // the selective mask stays
    EXPECT_EQ (layer.getDensityBands().size(), 2u);
}

TEST_F (VelimoraEffectTest, ToggleInitialFillFlipsEveryRemoveFlag)
{
    VelimoraEffect layer;
    // The first stroke keeps its default flag and the second is set by hand, so one toggle has to
    // flip in both directions. The expectations also rely on the defaults: initialFill starts true
    // and shouldRemove starts false.
    PointMaskStroke on, off;
    off.shouldRemove = true;
    layer.getPointMasks() = { on, off };
    layer.toggleInitialFill();
    EXPECT_FALSE (layer.getSettings().initialFill);
    EXPECT_TRUE (layer.getPointMasks()[0].shouldRemove);
    EXPECT_FALSE (layer.getPointMasks()[1].shouldRemove);
}

TEST_F (VelimoraEffectTest, ScaledStrokeSizeByBrushStyle)
{
    struct Case { int style; float brushSize; float f; float expected; };
    // Styles 1 and 9 get the same brush size and factor yet give 55 and 85, so the style decides
    // the size range. Brush size 0 still gives 20 for style 10: the low end of the slider is not a
    // zero-width stroke.
    for (const Case c : { Case { 1, 0.5f, 2.0f, 55.0f }, Case { 9, 0.5f, 2.0f, 85.0f }, Case { 10, 0.0f, 1.0f, 20.0f },
                          Case { 8, 1.0f, 1.0f, 40.0f } })
    {
        SCOPED_TRACE (c.style);
        VelimoraEffect layer;
        layer.getSettings().brushStyle = c.style;
        layer.getSettings().mBrushSize = c.brushSize;
        EXPECT_FLOAT_EQ (layer.getScaledStrokeSize (c.f), c.expected);
    }
}

TEST_F (VelimoraEffectTest, ClearBorderZeroesAlphaOfTheFrame)
{
    VelimoraEffect layer;
    const auto image = blank (6, 5);
    // Alpha is byte 0 of a pixel and a colour channel follows at byte 1. Each pixel starts opaque,
    // so a dot in the pattern below can only come from clearBorder().
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            image->getRow (y)[x * 4] = 255, image->getRow (y)[x * 4 + 1] = 9;
    layer.clearBorder (*image, 1);
    // n = 1: first row and column, last two rows and columns.
    const char* expected[] = { "......", ".###..", ".###..", "......", "......" };
    for (int y = 0; y < 5; ++y)
    {
        juce::String row;
        for (int x = 0; x < 6; ++x)
            row << (image->getRow (y)[x * 4] == 255 ? "#" : ".");
        EXPECT_EQ (row, expected[y]) << "row " << y;
        // Byte 1 belongs to the pixel at x = 0, which lies in the cleared frame on every row, so
        // this proves that cleared pixels keep their colour.
        EXPECT_EQ (image->getRow (y)[1], 9);   // colour untouched
    }
}

TEST_F (VelimoraEffectTest, HooksHaveTheirBaseAnswers)
{
    VelimoraEffect layer;
    const auto atlases = layer.listBrushAtlases();
    ASSERT_EQ (layer.getBrushAtlasCount(), 11);
    EXPECT_EQ (atlases[1].image, "Brushes_06");
    EXPECT_EQ (atlases[8].group, "Brushes_Abstract");
    EXPECT_EQ (atlases[8].index, "Abstract_01_atlas");
    EXPECT_TRUE (layer.usesDetailEllipses());
    EXPECT_FALSE (layer.usesPointMasks());
    EXPECT_FALSE (layer.usesArtisticOverlay());
    EXPECT_TRUE (layer.showsConformToMask());
    EXPECT_EQ (layer.getMultiBrushSizeMin(), 10.0f);
    EXPECT_EQ (layer.getMultiBrushSizeMax(), 85.0f);
    // 45 x 0.85 = 38.25.
    EXPECT_FLOAT_EQ (layer.getManualDabSize(), 45.0f * 0.85f);
    EXPECT_FLOAT_EQ (layer.getPreviewScale(), 1.35f);
    EXPECT_EQ (layer.getPreviewColorWeights().offset, 0.0f);
    EXPECT_EQ (layer.getRecipeStrokeScale().a, 1.0f);
    EXPECT_EQ (layer.adjustStrokeAngle (0.7f), 0.7f);
    EXPECT_EQ (layer.getTabCount(), 0);
    EXPECT_TRUE (layer.usesAlternateTabLayout());
}

TEST_F (VelimoraEffectTest, EllipseAndLightEditsAskForUndo)
{
    SourceImageCallback callback (10, 10);
    VelimoraEffect layer;
    layer.setLayerCallback (&callback);
    layer.ellipsesChanged();
    layer.lightChanged (nullptr);
    // One snapshot per call, and a null light still counts. The recipe change comes after this
    // check, so the test leaves open whether it asks for undo too.
    EXPECT_EQ (callback.undoSnapshots, 2);

    SelectMaskRecipe recipe;
    recipe.Mode = 2;
    layer.selectMaskRecipeChanged (recipe);
    EXPECT_EQ (layer.getMaskRecipe().Mode, 2);
}

TEST_F (VelimoraEffectTest, RegisteredUnderItsClassName)
{
    // Emptying the registry first means the lookup can only find what
    // registerStrokeEffectPrototypes() adds; emptying it again at the end leaves nothing for later
    // tests.
    clearLayerPrototypes();
    registerStrokeEffectPrototypes();
    auto layer = createLayerByClassName ("VelimoraEffect");
    ASSERT_NE (layer, nullptr);
    // The lookup key is the class name, while the name shown to the user is a different string.
    EXPECT_EQ (layer->getDisplayName(), "Alla Prima");
    EXPECT_NE (dynamic_cast<VelimoraEffect*> (layer.get()), nullptr);
    clearLayerPrototypes();
}
