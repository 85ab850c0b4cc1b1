#include "effects/stroke/painting/BrushPreview.h"
#include "effects/stroke/ManualBrushValues.h"
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/sprites/Sprite3Color.h"
#include "imaging/resources/ResourcePack.h"
#include "platform/GenericAppComponent.h"

#include "support/InMemoryResourcePack.h"
#include "support/ReviewPng.h"
#include "support/ScriptedRandom.h"
#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // The pack the build made (installed beside the test), the shared values at their start.
    class RecipeStrokes : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            setMainAppComponent (nullptr);
            getResourcePackIndex().clear();
            ManualBrushValues::resetShared();
        }
        void TearDown() override
        {
            setMainAppComponent (nullptr);
            getResourcePackIndex().clear();
            ManualBrushValues::resetShared();
        }
    };

    // A main component that reports a photo twice the reference size.
    struct LargePhotoFrame : public GenericAppComponent
    {
        float getImageScaleFactor() const override { return 2.0f; }
        juce::String getResourcePackName() const override { return ResourcePackFormat::defaultPackName; }
    };

    // A pack whose style-0 atlas exists but whose index holds no tips.
    void installAtlasWithoutTips (InMemoryResourcePack& pack)
    {
        pack.addSolidPng ("Brushes_02", "Brushes_05", 8, 8, juce::Colours::white);
        pack.addText ("Brushes_02", "Brushes_05_Atlas", "<plist><dict><key>count</key><string>0</string></dict></plist>");
        pack.install();
    }

    std::vector<VelimoraEffect::RecipeStroke> strokesAt (std::initializer_list<std::pair<float, float>> centres, float size)
    {
        std::vector<VelimoraEffect::RecipeStroke> strokes;
        for (auto [x, y] : centres)
        {
            VelimoraEffect::RecipeStroke s;
            s.x = x;
            s.y = y;
            s.size = size;
            s.angle = 0.7f;
            strokes.push_back (s);
        }
        return strokes;
    }

    juce::MemoryBlock pixelsOf (const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            out.write (data.getLinePointer (y), (size_t) image.getWidth() * (size_t) data.pixelStride);
        return out.getMemoryBlock();
    }

    // Columns from the first to the last holding any paint.
    int paintedWidth (const juce::Image& image)
    {
        int first = image.getWidth(), last = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    first = std::min (first, x);
                    last = std::max (last, x);
                }
        return last - first + 1;
    }
}

// The stroke size in document pixels: the style's size factor times the size rule, times the photo's
// scale; 0 without a callback or an atlas.
TEST_F (RecipeStrokes, StrokeSize)
{
    SourceImageCallback callback (200, 100);
    struct Case { int style; float expected; };
    const Case cases[] = {
        { 0, 1.0f * (0.4f * 25.0f + 15.0f) },
        { 2, 0.7f * (0.4f * 25.0f + 15.0f) },
        { 9, 0.75f * (0.4f * 45.0f + 20.0f) },
    };
    for (const auto& c : cases)
    {
        VelimoraEffect layer;
        layer.getSettings().mBrushSize = 0.4f;
        layer.getSettings().brushStyle = c.style;
        EXPECT_EQ (layer.getStrokeSize(), 0.0f) << "no callback";
        layer.setLayerCallback (&callback);
        EXPECT_FLOAT_EQ (layer.getStrokeSize(), c.expected) << "style " << c.style;
        LargePhotoFrame frame;
        setMainAppComponent (&frame);
        EXPECT_FLOAT_EQ (layer.getStrokeSize(), 2.0f * c.expected) << "style " << c.style;
        setMainAppComponent (nullptr);
    }

    InMemoryResourcePack empty;
    empty.addText ("Unused", "item", "x");
    empty.install();
    VelimoraEffect layer;
    layer.setLayerCallback (&callback);
    EXPECT_EQ (layer.getStrokeSize(), 0.0f) << "no atlas";
}

// Every missing piece refuses the strokes and leaves the layer as it was.
TEST_F (RecipeStrokes, MissingPiecesAddNothing)
{
    SourceImageCallback callback (200, 100), empty (0, 0);
    const auto strokes = strokesAt ({ { 0.5f, 0.5f } }, 20.0f);
    auto refuses = [&] (LayerCallback* cb, const std::vector<VelimoraEffect::RecipeStroke>& list)
    {
        VelimoraEffect layer;
        layer.setLayerCallback (cb);
        layer.setNeedsRender (false);
        const bool added = layer.addRecipeStrokes (list, 1.0f);
        return ! added && layer.getStrokeLists().empty() && ! layer.needsRender();
    };
    EXPECT_TRUE (refuses (&callback, {})) << "no strokes";
    EXPECT_TRUE (refuses (nullptr, strokes)) << "no callback";
    EXPECT_TRUE (refuses (&empty, strokes)) << "empty source image";

    {
        InMemoryResourcePack pack;
        pack.addText ("Unused", "item", "x");
        pack.install();
        EXPECT_TRUE (refuses (&callback, strokes)) << "no atlas";
    }
    {
        InMemoryResourcePack pack;
        installAtlasWithoutTips (pack);
        EXPECT_TRUE (refuses (&callback, strokes)) << "no tips";
    }
}

// The strokes become one list of atlas dabs: sized by a (the larger side is size x a), centred on the
// strokes, coloured by the photo under their centres, with the layer's bristle values; the next render
// reorients them.
TEST_F (RecipeStrokes, StrokesBecomeOneList)
{
    SourceImageCallback callback (200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            callback.image->setPixel (packColor (255, (uint8_t) x, (uint8_t) y, 77), x, y);
    VelimoraEffect layer;
    layer.setLayerCallback (&callback);
    layer.getSettings().bristleStrength = 0.6f;
    layer.getSettings().bristleDepth = 0.3f;
    layer.setNeedsRender (false);

    ASSERT_TRUE (layer.addRecipeStrokes (strokesAt ({ { 0.25f, 0.5f }, { 0.75f, 0.2f } }, 10.0f), 2.0f));
    ASSERT_EQ (layer.getStrokeLists().size(), 1u);
    const auto& list = layer.getStrokeLists()[0];
    EXPECT_FALSE (list.locked);
    EXPECT_TRUE (list.name.isEmpty());
    EXPECT_FLOAT_EQ (list.values[0], 0.0f);
    EXPECT_FLOAT_EQ (list.values[1], 0.6f);
    EXPECT_FLOAT_EQ (list.values[2], 0.3f);
    EXPECT_TRUE (layer.strokeListsNeedReorienting());
    EXPECT_TRUE (layer.needsRender());

    ASSERT_EQ (list.dabs.size(), 2u);
    const SxVertex centres[] = { { 50.0f, 50.0f }, { 150.0f, 20.0f } };
    for (size_t i = 0; i < 2; ++i)
    {
        const auto* dab = dynamic_cast<const Sprite3Color*> (list.dabs[i]);
        ASSERT_NE (dab, nullptr);
        EXPECT_FLOAT_EQ (std::max (dab->size.x, dab->size.y), 20.0f);
        EXPECT_NEAR (dab->position.x + dab->size.x / 2.0f, centres[i].x, 1e-3f);
        EXPECT_NEAR (dab->position.y + dab->size.y / 2.0f, centres[i].y, 1e-3f);
        const PackedColor under = callback.image->getPixel ((int) centres[i].x, (int) centres[i].y);
        EXPECT_EQ (dab->color1, under);
        EXPECT_EQ (dab->color2, under);
        EXPECT_EQ (dab->color3, under);
        EXPECT_FLOAT_EQ (dab->options[0], 0.5f);
        EXPECT_FLOAT_EQ (dab->rotation, 0.7f);
        EXPECT_GE (dab->fadeTip1, 0);
        EXPECT_LE (dab->fadeTip1, 15);
        EXPECT_LE (dab->getCanvasStrength(), (0.6f * 0.95f + 0.05f) * 0.95f);
    }
}

// Without a size factor the strokes take the hand-dab rule: size 0 gives the smallest extent, size 1 the
// largest, 8.5 times it (the same tip drawn for both).
TEST_F (RecipeStrokes, SizeRuleWithoutAnExplicitScale)
{
    SourceImageCallback callback (2501, 1000);
    VelimoraEffect layer;
    layer.setLayerCallback (&callback);
    // Draws per stroke: tip, two fade cells, texture strength.
    ScriptedRandom random ({ 0.3f, 0.1f, 0.1f, 0.5f, 0.3f, 0.1f, 0.1f, 0.5f });
    layer.setRandomSource (&random);
    auto strokes = strokesAt ({ { 0.5f, 0.5f }, { 0.5f, 0.5f } }, 0.0f);
    strokes[1].size = 1.0f;
    ASSERT_TRUE (layer.addRecipeStrokes (strokes, 0.0f));
    layer.setRandomSource (nullptr);
    const auto& dabs = layer.getStrokeLists()[0].dabs;
    EXPECT_EQ (dabs[0]->tipIndex, dabs[1]->tipIndex);
    EXPECT_NEAR (dabs[1]->size.x / dabs[0]->size.x, 8.5f, 1e-3f);
    EXPECT_NEAR (dabs[1]->size.y / dabs[0]->size.y, 8.5f, 1e-3f);
    EXPECT_EQ (random.getDrawCount(), 8u);
}

// The many-dab preview tries n = min(trunc(max((m/2)^2 pi / max(d^2, 1), 1) x 3) + 1, 60) dabs.
TEST_F (RecipeStrokes, PreviewDabCount)
{
    struct Case { float brush, dab; int n; };
    const Case cases[] = {
        { 120.0f, 38.25f, 24 },
        { 0.0f, 38.25f, 4 },
        { 1000.0f, 10.0f, 60 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BrushPreview::manyDabCount (c.brush, c.dab), c.n) << c.brush;
}

// The scatter is fixed: the first dab at the centre, the others within the spread and apart by the
// minimum distance, the same every time.
TEST_F (RecipeStrokes, PreviewScatterIsFixed)
{
    const auto dabs = BrushPreview::scatter (24, 60.0f, 8.0f, 75.0f, 75.0f);
    ASSERT_FALSE (dabs.empty());
    EXPECT_LE (dabs.size(), 24u);
    EXPECT_FLOAT_EQ (dabs[0].x, 75.0f);
    EXPECT_FLOAT_EQ (dabs[0].y, 75.0f);
    for (size_t i = 0; i < dabs.size(); ++i)
    {
        EXPECT_LE (std::hypot (dabs[i].x - 75.0f, dabs[i].y - 75.0f), 60.0f + 1e-3f);
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE (std::hypot (dabs[i].x - dabs[j].x, dabs[i].y - dabs[j].y), 8.0f) << i << ", " << j;
    }
    const auto again = BrushPreview::scatter (24, 60.0f, 8.0f, 75.0f, 75.0f);
    ASSERT_EQ (again.size(), dabs.size());
    for (size_t i = 0; i < dabs.size(); ++i)
        EXPECT_EQ (again[i].angle, dabs[i].angle);
}

// The 150 x 150 preview of the hand brush: the same picture on every call and for every seed; the
// brush-off and single-dab forms; nothing for an empty box.
TEST_F (RecipeStrokes, BrushPreviewPictures)
{
    VelimoraEffect layer;
    layer.getSettings().brushStyle = 0;
    juce::Image many, again, off, single;
    ASSERT_TRUE (layer.renderBrushPreview (many, 150, 150, true, false));
    EXPECT_EQ (many.getWidth(), 150);
    EXPECT_EQ (many.getFormat(), juce::Image::ARGB);
    layer.getSettings().seed = 91.0f;
    ASSERT_TRUE (layer.renderBrushPreview (again, 150, 150, true, false));
    EXPECT_EQ (pixelsOf (again), pixelsOf (many));
    EXPECT_GT (paintedWidth (many), 20);

    ASSERT_TRUE (layer.renderBrushPreview (off, 150, 150, true, true));
    EXPECT_LT (paintedWidth (off), paintedWidth (many)) << "brush-off dabs spread less";
    ASSERT_TRUE (layer.renderBrushPreview (single, 150, 150, false, false));
    EXPECT_LE (paintedWidth (single), 143);

    ManualBrushValues::shared().multiBrushSize = 85.0f;
    juce::Image large;
    ASSERT_TRUE (layer.renderBrushPreview (large, 150, 150, false, false));
    EXPECT_LE (paintedWidth (large), 143) << "the single dab is kept inside 0.95 of the box";

    EXPECT_TRUE (writeReviewPng (many, "brush-preview.png"));
    EXPECT_TRUE (writeReviewPng (off, "brush-preview-off.png"));
    EXPECT_TRUE (writeReviewPng (single, "brush-preview-single.png"));
    juce::Image onWhite (juce::Image::RGB, 150, 150, true);
    {
        juce::Graphics g (onWhite);
        g.fillAll (juce::Colours::white);
        g.drawImageAt (many, 0, 0);
    }
    EXPECT_TRUE (writeReviewPng (onWhite, "brush-preview-on-white.png"));

    juce::Image none;
    EXPECT_FALSE (layer.renderBrushPreview (none, 0, 150, true, false));
    InMemoryResourcePack pack;
    installAtlasWithoutTips (pack);
    EXPECT_TRUE (layer.renderBrushPreview (none, 150, 150, true, false)) << "the style's pictures are kept";
    layer.getSettings().brushStyle = 1;
    EXPECT_FALSE (layer.renderBrushPreview (none, 150, 150, true, false)) << "another style: no atlas";
    VelimoraEffect bare;
    bare.getSettings().brushStyle = 0;
    EXPECT_FALSE (bare.renderBrushPreview (none, 150, 150, true, false)) << "an atlas without tips";
}
