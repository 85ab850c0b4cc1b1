/*
 * Checks the glaze layer without a GPU, from its settings down to single pixels. The settings
 * tests put a style through reset, randomise, save, load and copy, then through the rule that
 * turns it into a dab width. The dab grid tests lay dabs over a small source with a hand-made
 * atlas and replay the random draws to predict them. The composite tests blend a grey map into a
 * picture through a mask and compare bytes. Random state is shared, so a test seeds it before the
 * code that draws from it.
 */
#include "effects/family/GlazeComposite.h"
#include "effects/family/GlazeDabGrid.h"
#include "effects/family/GlazeEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"

#include "support/LayerSettingsText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The glaze layer's settings and stored style, its dab grid and its composite (all on the CPU).
namespace
{
    // An atlas of three tips of 40 x 16, 30 x 10 and 24 x 12 in a 128 x 32 image.
    std::unique_ptr<SpriteSheet> threeTipSheet()
    {
        SxPropertySet index;
        index.setInt ("count", 3);
        // The columns are x, y, width and height. The tips lie side by side, from 0 to 40, 40 to
        // 70 and 70 to 94, so they do not overlap and fit the 128 x 32 image.
        const int tips[3][4] = { { 0, 0, 40, 16 }, { 40, 0, 30, 10 }, { 70, 0, 24, 12 } };
        for (int k = 0; k < 3; ++k)
        {
            // The index numbers its tips from 1, while the dabs refer to them from 0: tip 0 of a
            // dab is stored under "1_".
            const juce::String p = juce::String (k + 1) + "_";
            index.setString (p + "name", "tip" + juce::String (k + 1));
            index.setFloat (p + "strokeWidthScale", 1.0f);
            index.setInt (p + "x", tips[k][0]);
            index.setInt (p + "y", tips[k][1]);
            index.setInt (p + "width", tips[k][2]);
            index.setInt (p + "height", tips[k][3]);
        }
        auto sheet = std::make_unique<SpriteSheet>();
        sheet->loadIndex (new SxImageRgbaBytes (128, 32), SxPropertySet::toOneLineXml (*index.createXml()), 1.0f);
        return sheet;
    }

    // Holds all that a grid needs and owns the dabs it lays. The inputs keep plain pointers to the
    // sheet and the source held here, so a test that replaces one of these must set the pointer
    // again.
    struct Grid
    {
        std::unique_ptr<SpriteSheet> sheet = threeTipSheet();
        SxRef<SxImageRgbaBytes> source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (100, 75));
        GlazeDabGrid::Inputs in;
        std::vector<Sprite*> dabs;

        Grid()
        {
            source->fill (packColor (255, 200, 100, 50));
            in.source = source.get();
            in.sheet = sheet.get();
            in.width = 200;
            in.height = 150;
            in.renderScale = 0.2f;
            in.strokeSizeFactor = 0.75f;
            in.amount = 2.0f;
            in.brushSize = 0.25f;
            in.variation = 0.125f;
        }
        ~Grid() { clear(); }
        // The dabs are plain pointers owned by this struct. They are freed before a new grid is
        // laid and again on destruction, so the list holds the last grid alone.
        void clear()
        {
            for (auto* d : dabs)
                delete d;
            dabs.clear();
        }
        void lay() { clear(); GlazeDabGrid::lay (dabs, in); }
    };
}

TEST (GlazeSettings, ResetAndRandomiseKeepOnlyTheFixedValues)
{
    // Seeded before the layer is made, so the test sees the same random values on each run.
    seedSystemRandom (11);
    GlazeEffect glaze;
    EXPECT_EQ (glaze.getDisplayName(), "Glaze");
    EXPECT_EQ (glaze.getTypeName(), "Glaze");
    EXPECT_TRUE (glaze.dependsOnLayersBelow());
    EXPECT_TRUE (glaze.showsOpacitySlider());
    EXPECT_FALSE (glaze.acceptsBeforeFx() || glaze.acceptsAfterFx());

    // Three values are moved away from their defaults, so that the reset has something to undo.
    glaze.glazeStyle = 3;
    glaze.setOpacity (0.3f);
    glaze.getSettings().brushStyle = 5;
    glaze.resetSettings();
    EXPECT_EQ (glaze.glazeStyle, 0);
    // The first round sees the values that the reset left, the next two those of the randomise
    // call at the end of the round before. The fixed values are therefore checked after both ways
    // of setting them.
    for (int round = 0; round < 3; ++round)
    {
        const auto& s = glaze.getSettings();
        EXPECT_EQ (s.brushStyle, 1);
        EXPECT_EQ (s.hueShift, 0.0f);
        EXPECT_EQ (s.strokeColorShift, 0.0f);
        EXPECT_EQ (glaze.getOpacity(), 1.0f);
        // Reset puts the style back to 0, but randomise must leave it alone. Style 2 is set here
        // so that a fall back to 0 would show.
        glaze.glazeStyle = 2;
        glaze.randomizeSettings();
        EXPECT_EQ (glaze.glazeStyle, 2);
    }
    // The randomised values themselves move.
    const float size = glaze.getSettings().mBrushSize;
    // One more draw must give another brush size. The seed above makes this a repeatable result
    // rather than a matter of luck.
    glaze.randomizeSettings();
    EXPECT_NE (glaze.getSettings().mBrushSize, size);
}

TEST (GlazeSettings, StyleIsStoredCopiedAndClamped)
{
    seedSystemRandom (12);
    GlazeEffect glaze;
    glaze.glazeStyle = 3;
    const auto set = savedSettings (glaze);
    EXPECT_EQ (set.getIntValue ("glazeStyle", -1), 3);

    GlazeEffect loaded;
    // Loading goes into a fresh layer, whose style would be 0 if the stored 3 were not read.
    loaded.loadSettings (set, SaveOptions());
    EXPECT_EQ (loaded.glazeStyle, 3);
    EXPECT_EQ (settingsText (savedSettings (loaded)), settingsText (set));   // save, load, save: the same keys

    GlazeEffect copy;
    copy.copyFrom (&glaze);
    EXPECT_EQ (copy.glazeStyle, 3);
    // A fresh instance does not bring the style along by itself; copyFrom has to carry it over, as
    // it does for the layer built directly above.
    auto clone = glaze.createInstance();
    clone->copyFrom (&glaze);
    EXPECT_EQ (dynamic_cast<GlazeEffect&> (*clone).glazeStyle, 3);

    struct Case { const char* stored; int style; };
    // A null entry stands for a missing key. Numbers outside 0 to 4 are moved to the nearest end,
    // so -3 gives 0 and 99 gives 4, while text that is not a number gives 0.
    for (const auto& c : { Case { nullptr, 0 }, Case { "-3", 0 }, Case { "99", 4 }, Case { "text", 0 }, Case { "2", 2 },
                           Case { "nan", 0 } })
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "absent");
        // Starts from the full saved set, so a row differs from a valid layer in this one key.
        auto stored = set;
        if (c.stored != nullptr)
            stored.setValue ("glazeStyle", c.stored);
        else
            stored.removeValue ("glazeStyle");
        GlazeEffect other;
        // Starts at 1, a style that no row expects. A load that skipped a missing or unreadable
        // value would leave the 1 standing instead of going to 0.
        other.glazeStyle = 1;
        other.loadSettings (stored, SaveOptions());
        EXPECT_EQ (other.glazeStyle, c.style);
    }
}

TEST (GlazeSettings, StyleWidthRule)
{
    seedSystemRandom (13);
    GlazeEffect glaze;
    // Starting from a width of 40, styles 0 to 2 keep it, style 3 triples it to 120 and style 4
    // takes three quarters, 30. The height of 16 passes through unchanged in all five.
    const float widths[] = { 40.0f, 40.0f, 40.0f, 120.0f, 30.0f };
    for (int style = 0; style < 5; ++style)
    {
        glaze.glazeStyle = style;
        const auto fitted = glaze.adjustStrokeParameters (SxVertex (40.0f, 16.0f));
        EXPECT_FLOAT_EQ (fitted.x, widths[style]) << style;
        EXPECT_FLOAT_EQ (fitted.y, 16.0f) << style;
    }
}

//==============================================================================================
// Dab grid.

TEST (GlazeDabGrid, CountsAndSevenDrawsPerDab)
{
    Grid grid;
    const auto size = GlazeDabGrid::gridSize (grid.in);
    // Without a cell in both directions there would be nothing to replay, and the cell width below
    // divides by the column count.
    ASSERT_GE (size.columns, 1);
    ASSERT_GE (size.rows, 1);
    grid.lay();
    // The grid is laid one cell beyond the picture on either side of both axes. A size of 10 x 8
    // cells would give 12 x 10 = 120 dabs.
    EXPECT_EQ (grid.dabs.size(), (size_t) (size.columns + 2) * (size_t) (size.rows + 2));

    // The first two cells from the draws as the grid makes them: r1, r2, r3, two fade cells, tip, o.
    const float s0 = GlazeDabGrid::baseDabSize (grid.in);
    // Laying the grid used up its random draws, so the sequence is started again from the same
    // seed. The seed comes from the variation: 0.125 x 1000 gives 125.
    seedImageRandom ((int) std::lround (grid.in.variation * 1000.0f));
    const float cw = (float) grid.in.width / (float) size.columns;
    for (int i = 0; i < 2; ++i)
    {
        // All seven numbers are drawn for a cell before one is used. The second cell begins with
        // the eighth draw, so a draw more or less in the grid would put this replay out of step.
        float r[7];
        for (auto& v : r)
            v = nextImageRandom();
        const float v = grid.in.variation;
        // With a variation of 0.125, a draw of 0 gives 0.875 + 0.25 x 0.125 = 0.90625 of the base
        // size and a draw of 1 gives 1.0625.
        const float s = (1.0f - v + (r[0] * 1.25f + 0.25f) * v) * s0;
        // Cut to a whole number, so a draw of 0.7 gives 2.1 and picks tip 2, the last of the
        // three.
        const int tip = (int) (3.0f * r[5]);
        const auto fitted = grid.sheet->fitTipSize (tip, SxVertex (s, s));
        // The left edge of the cell is cut to a whole pixel before the offset is added, and the
        // sum is cut again. The order matters, because adding first could land a pixel away. trunc
        // cuts towards zero, so -3.7 becomes -3 where floor would give -4.
        const int px = (int) std::trunc ((float) (int) ((float) i * cw) + r[1] * s - s / 2.0f);
        const int py = (int) std::trunc (r[2] * s - s / 2.0f);
        // The result runs from 0.1 to 1, so a draw of 0 still leaves a value above zero.
        const float o = r[6] * 0.9f + 0.1f;
        int found = 0;
        // The dab is searched for by its own draws, so the test does not depend on the order of
        // the list. Comparing the floats exactly works because both sides do the same arithmetic
        // on the same draws.
        for (auto* plain : grid.dabs)
        {
            auto* dab = dynamic_cast<Sprite3Color*> (plain);
            ASSERT_NE (dab, nullptr);
            if (dab->options[1] == o && dab->tipIndex == tip && dab->getFadeTip1() == (int) (16.0f * r[3])
                && dab->getFadeTip2() == (int) (16.0f * r[4]))
            {
                ++found;
                EXPECT_FLOAT_EQ (dab->size.x, fitted.x);
                // The position is the corner of the dab, so half the fitted size is taken off the
                // centre point.
                EXPECT_FLOAT_EQ (dab->position.x, (float) px - fitted.x / 2.0f);
                EXPECT_FLOAT_EQ (dab->position.y, (float) py - fitted.y / 2.0f);
                // No orientation field: angle 0, turned a quarter.
                EXPECT_FLOAT_EQ (dab->rotation, 1.5707964f);
                EXPECT_EQ (dab->getCanvasStrength(), 1.0f);
            }
        }
        // Exactly one match: none would mean that the draws differ, two that the values do not
        // single out a cell.
        EXPECT_EQ (found, 1) << "cell " << i;
    }
}

TEST (GlazeDabGrid, SameSettingsSameDabsAndStyleWidths)
{
    seedSystemRandom (15);
    GlazeEffect glaze;
    Grid plain, wide, narrow;
    // The three grids share one layer, so each callback sets its style right before asking for the
    // width. Setting it once outside would leave all of them with the last style. The layer is
    // held by reference and must outlive the grids' calls.
    plain.in.adjustSize = [&] (const SxVertex& f) { glaze.glazeStyle = 0; return glaze.adjustStrokeParameters (f); };
    wide.in.adjustSize = [&] (const SxVertex& f) { glaze.glazeStyle = 3; return glaze.adjustStrokeParameters (f); };
    narrow.in.adjustSize = [&] (const SxVertex& f) { glaze.glazeStyle = 4; return glaze.adjustStrokeParameters (f); };
    plain.lay();
    wide.lay();
    narrow.lay();
    ASSERT_FALSE (plain.dabs.empty());
    // Equal counts let the loop pair the dabs by index. The style changes a dab's width, not the
    // number of cells or the random draws.
    ASSERT_EQ (plain.dabs.size(), wide.dabs.size());
    ASSERT_EQ (plain.dabs.size(), narrow.dabs.size());
    for (size_t i = 0; i < plain.dabs.size(); ++i)
    {
        EXPECT_FLOAT_EQ (wide.dabs[i]->size.x, plain.dabs[i]->size.x * 3.0f);
        EXPECT_FLOAT_EQ (narrow.dabs[i]->size.x, plain.dabs[i]->size.x * 0.75f);
        EXPECT_EQ (wide.dabs[i]->size.y, plain.dabs[i]->size.y);
        EXPECT_EQ (narrow.dabs[i]->size.y, plain.dabs[i]->size.y);
    }

    Grid again;
    again.in.adjustSize = plain.in.adjustSize;
    // Two other grids were laid in between, yet the result must match exactly: the grid starts its
    // own random sequence from its settings and does not carry on from where the last one stopped.
    again.lay();
    ASSERT_EQ (again.dabs.size(), plain.dabs.size());
    for (size_t i = 0; i < plain.dabs.size(); ++i)
    {
        EXPECT_EQ (again.dabs[i]->position.x, plain.dabs[i]->position.x);
        EXPECT_EQ (again.dabs[i]->position.y, plain.dabs[i]->position.y);
        EXPECT_EQ (again.dabs[i]->options[1], plain.dabs[i]->options[1]);
    }
}

TEST (GlazeDabGrid, NoCellsNoDabs)
{
    {
        Grid grid;
        grid.in.amount = 0.01f;   // nx = 0: the cells would be unbounded
        // The grid size itself reports that there are no columns, and lay must then return without
        // adding a dab.
        EXPECT_LT (GlazeDabGrid::gridSize (grid.in).columns, 1);
        grid.lay();
        EXPECT_TRUE (grid.dabs.empty());
    }
    {
        Grid grid;
        SpriteSheet empty;   // smallest tip 50000
        grid.in.sheet = &empty;
        grid.lay();
        EXPECT_TRUE (grid.dabs.empty());
    }
    {
        Grid grid;
        grid.in.source = nullptr;
        grid.lay();
        EXPECT_TRUE (grid.dabs.empty());
    }
    {
        // Dabs near the top-left sample the source at clamped coordinates; a one-pixel source serves.
        Grid grid;
        // The image held so far may be released by this assignment, so the input pointer is set
        // again below before the grid is laid.
        grid.source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (1, 1));
        grid.source->fill (packColor (255, 10, 20, 30));
        grid.in.source = grid.source.get();
        grid.lay();
        ASSERT_FALSE (grid.dabs.empty());
        // The source's one colour must reach the dab unchanged, wherever the dab lies in the 200 x
        // 150 area.
        EXPECT_EQ (grid.dabs.front()->color3, packColor (255, 10, 20, 30));
    }
}

//==============================================================================================
// Composite.

TEST (GlazeComposite, PixelTable)
{
    struct Case
    {
        const char* what;
        uint8_t a, o, g, m;
        float opacity;
        int expected;
    };
    // The rows fit a target of o + 2 x (g - 127), limited to 0 to 255 and mixed in by opacity x m
    // / 255. For o 100 and g 137 the target is 120, and half opacity gives 110. For g 157 it is
    // 160, and a mask of 128 gives 130.1, cut to 130.
    const Case cases[] = {
        { "127 passes through", 255, 90, 127, 255, 1.0f, 90 },
        { "0 darkens to 0", 255, 200, 0, 255, 1.0f, 0 },
        { "255 brightens to 255", 255, 30, 255, 255, 1.0f, 255 },
        { "opacity 0", 255, 90, 0, 255, 0.0f, 90 },
        { "mask 0", 255, 90, 255, 0, 1.0f, 90 },
        { "half opacity", 255, 100, 137, 255, 0.5f, 110 },
        { "alpha below kept", 77, 100, 147, 255, 1.0f, 140 },
        { "mask 128", 255, 100, 157, 128, 1.0f, (int) ((1.0f - 128.0f / 255.0f) * 100.0f + (128.0f / 255.0f) * 160.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxImageRgbaBytes below (3, 2), image (3, 2);
        below.fill (packColor (c.a, c.o, c.o, c.o));
        SxImageAlphaByte map (3, 2), mask (3, 2);
        std::fill (map.getData(), map.getData() + 6, c.g);
        std::fill (mask.getData(), mask.getData() + 6, c.m);
        GlazeComposite::Inputs in { &below, &map, &mask, c.opacity, nullptr };
        // The target is expected to start at zero, so a pixel that apply leaves alone still reads
        // 0.
        GlazeComposite::apply (image, in, SxBox());   // the unset box: nothing
        EXPECT_EQ (image.getPixel (1, 1), 0u);
        // The second corner belongs to the box: (1, 0) to (2, 1) covers columns 1 and 2 in both
        // rows. Column 0 must therefore stay as it was.
        GlazeComposite::apply (image, in, SxBox (1.0f, 0.0f, 2.0f, 1.0f));
        EXPECT_EQ (image.getPixel (0, 0), 0u);   // outside the box
        // Four bytes into the second row is the pixel at (1, 1), inside the box. Its alpha is the
        // one from below, while the three colours share one expected value because they started
        // equal.
        const uint8_t* p = image.getRow (1) + 4;
        EXPECT_EQ (p[0], c.a);
        for (int ch = 1; ch < 4; ++ch)
            EXPECT_EQ ((int) p[ch], c.expected) << ch;
    }
}

TEST (GlazeComposite, LiveStrokeMask)
{
    struct Case
    {
        bool on;
        uint8_t m, l;
        float opacity;
        int maskShown;
    };
    // m' = m + div(trunc(l x on) x (255 - m)) brushing on, div((255 - trunc(l x off)) x m) brushing off.
    const Case cases[] = {
        { true, 0, 255, 1.0f, 255 },
        { true, 100, 128, 0.5f, 139 },
        { false, 255, 255, 1.0f, 0 },
        { false, 200, 100, 0.5f, 161 },
        { true, 60, 0, 1.0f, 60 },
    };
    for (const auto& c : cases)
    {
        // One image is blended with the live stroke, the other without it but with the mask value
        // worked out in the table. Equal pixels show that the stroke acts through the mask alone.
        SxImageRgbaBytes below (2, 2), image (2, 2), expected (2, 2);
        below.fill (packColor (255, 100, 60, 20));
        SxImageAlphaByte map (2, 2), mask (2, 2), live (2, 2), shown (2, 2);
        // The map must differ from 127, where the glaze changes nothing and a wrong mask would go
        // unnoticed.
        std::fill (map.getData(), map.getData() + 4, (uint8_t) 180);
        std::fill (mask.getData(), mask.getData() + 4, c.m);
        std::fill (live.getData(), live.getData() + 4, c.l);
        std::fill (shown.getData(), shown.getData() + 4, (uint8_t) c.maskShown);
        GlazeComposite::LiveStroke stroke { &live, c.on, c.opacity };
        GlazeComposite::apply (image, { &below, &map, &mask, 1.0f, &stroke }, SxBox (0.0f, 0.0f, 1.0f, 1.0f));
        GlazeComposite::apply (expected, { &below, &map, &shown, 1.0f, nullptr }, SxBox (0.0f, 0.0f, 1.0f, 1.0f));
        EXPECT_EQ (image.getPixel (1, 1), expected.getPixel (1, 1)) << (int) c.m << " " << (int) c.l;
    }
}

TEST (GlazeComposite, ShiftKeepsChannelDifferences)
{
    // Wherever the shift does not clip, only lightness moves: R - G and G - B stay within 1.
    SxImageRgbaBytes below (64, 8), image (64, 8);
    SxImageAlphaByte map (64, 8), mask (64, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x)
        {
            below.setPixel (packColor (255, (uint8_t) (60 + x), (uint8_t) (90 + y * 3), (uint8_t) (120 - x / 2)), x, y);
            // The map runs from 100 to 154, so the shift stays within -54 to +54. The colours lie
            // between 60 and 123, which leaves them inside 6 to 177 and rules out clipping.
            map.getRow (y)[x] = (uint8_t) (100 + (x * 7 + y * 5) % 55);
            // The mask rises from 0 to 252 across the 64 columns, so the first column does not
            // move and the strongest shift is on the right.
            mask.getRow (y)[x] = (uint8_t) (x * 4);
        }
    GlazeComposite::apply (image, { &below, &map, &mask, 0.8f, nullptr }, SxBox (0.0f, 0.0f, 63.0f, 7.0f));
    int moved = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const uint8_t* o = below.getRow (y) + x * 4;
            const uint8_t* p = image.getRow (y) + x * 4;
            EXPECT_LE (std::abs ((p[1] - p[2]) - (o[1] - o[2])), 1);
            EXPECT_LE (std::abs ((p[2] - p[3]) - (o[2] - o[3])), 1);
            moved += p[1] != o[1] ? 1 : 0;
        }
    // A composite that changed nothing would pass the two checks above, so a good part of the 512
    // pixels must have moved.
    EXPECT_GT (moved, 200);
}
