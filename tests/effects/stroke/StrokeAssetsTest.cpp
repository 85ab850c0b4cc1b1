/*
 * Loads the brush atlases, the fade sheet and the overlay names through the layer and the built
 * resource pack, and checks that they fit together. For an atlas, the layer's settings and the
 * render context choose what is loaded, and the returned picture and index text then feed a sprite
 * sheet whose tips are counted and measured. Two of the pictures are also written out as PNG files
 * to be looked at.
 */
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/SpriteSheet.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "support/BuiltPackTest.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

// The layer's resources as the build packs them (the pack beside this test program).
using StrokeAssets = BuiltPackTest;

TEST_F (StrokeAssets, EveryBrushStyleHasAnAtlasWithTips)
{
    VelimoraEffect layer;
    for (int style = 0; style < layer.getBrushAtlasCount(); ++style)
        for (bool preview : { false, true })
        {
            SCOPED_TRACE (juce::String (style) + (preview ? " preview" : " full"));
            layer.getSettings().brushStyle = style;
            RenderContext context;
            context.preview = preview;
            float density = 0, size = 0, bristle = 0;
            juce::String index;
            int a = 0, b = 0;
            auto image = layer.loadBrushSheet (density, size, bristle, index, context, a, b);
            ASSERT_NE (image.get(), nullptr);
            if (style == 0 && ! preview)
            {
                EXPECT_TRUE (writeReviewPng (*image, "atlas-Brushes_05.png", juce::Colours::white));
            }
            image->retain();   // the sheet takes a reference
            SpriteSheet sheet;
            // The preview picture of this group needs its index coordinates scaled to a quarter: a
            // tip edge at 400 in the index lands at 100. Without that the box check below would
            // measure tips against the wrong picture size.
            const bool small = preview && layer.listBrushAtlases()[(size_t) style].group == "Brushes_02";
            sheet.loadIndex (image.get(), index, small ? 0.25f : 1.0f);
            EXPECT_GT (sheet.getNumTips(), 0);
            // Every tip lies inside its picture.
            for (int t = 0; t < sheet.getNumTips(); ++t)
                EXPECT_LE (sheet.getTip (t).box.maxX, (float) image->getWidth()) << t;
        }
}

TEST_F (StrokeAssets, FadeSheetAndOverlaysLoad)
{
    seedImageRandom (37);
    SpriteSheet* fades = nullptr;
    VelimoraEffect().loadFadeTextures (fades);
    ASSERT_NE (fades, nullptr);
    // The caller owns the sheet handed back through the pointer, so it is wrapped as soon as it is
    // known not to be null.
    std::unique_ptr<SpriteSheet> owned (fades);
    EXPECT_EQ (fades->getNumTips(), 16);

    SxImageRgbaBytes view (1000, 1000);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x)
        {
            const uint8_t* p = fades->getImage()->getRow (y) + (size_t) x * 4;
            uint8_t* q = view.getRow (y) + (size_t) x * 4;
            // Shifts the sheet's first three bytes up by one and puts 255 in front; the sheet's
            // fourth byte is not shown.
            q[0] = 255, q[1] = p[0], q[2] = p[1], q[3] = p[2];
        }
    EXPECT_TRUE (writeReviewPng (view, "fade-sheet-from-pack.png", ReviewAlpha::dropped));

    EXPECT_GE (getResourceCount ("Artistic_Overlay"), 2);
    EXPECT_EQ (getResourceNames ("Artistic_Overlay", false)[0], "Artistic_01");
    EXPECT_EQ (getResourceNames ("Thumbnail_Artistic_Overlay", false), getResourceNames ("Artistic_Overlay", false));
    EXPECT_EQ (getResourceCount ("Thumbnail_BrushStrokes"), VelimoraEffect().getBrushAtlasCount());
}
