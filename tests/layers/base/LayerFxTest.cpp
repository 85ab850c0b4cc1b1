/*
 * Checks how FX hang on a layer and take part in its work. Attaching keeps a single ordered list
 * with BEFORE FX ahead of AFTER FX, sets the parent, passes ownership to it and refuses cycles.
 * Render requests then travel along those parent and child links. BEFORE FX feed a cached copy of
 * the source image, AFTER FX get a buffer filled from a finished image, and the later tests follow
 * pixels through both. A detached FX belongs to the caller again.
 */
#include "layers/base/SubLayer.h"

#include "support/TestLayerKinds.h"

#include <gtest/gtest.h>

using namespace TestLayerKinds;

namespace
{
    // The cast is unchecked, so this may be used only on layers whose FX are all StageFx.
    juce::String orderOf (const Layer& layer)
    {
        juce::StringArray tags;
        for (auto* fx : layer.getSubLayers())
            tags.add (static_cast<StageFx*> (fx)->tag);
        return tags.joinIntoString (",");
    }

    // A layer holding the FX named by tags: "b..." BEFORE, "a..." AFTER, appended in order.
    void attach (Layer& layer, const juce::String& tags)
    {
        // An empty text gives no tokens, so the layer stays without FX, as the case with no
        // existing FX needs.
        for (auto& tag : juce::StringArray::fromTokens (tags, ",", ""))
            layer.appendSubLayer (new StageFx (tag.startsWith ("a") ? FxStage::after : FxStage::before, tag));
    }
}

// The stage of an FX outranks the requested position: the position chooses a place only within the
// FX's own group.
TEST (LayerFx, InsertionKeepsBeforeFxFirst)
{
    struct Case
    {
        const char* existing;
        const char* added;
        int position;   // -100: append
        const char* expected;
    };
    // A position names the entry to insert behind: b3 at 0 lands after b1, and a3 at 2 lands after
    // a1, while -1 or less means the front. The result is then pushed into the right group, so a3
    // at -5 becomes the first AFTER FX and b3 at 50 the last BEFORE one. The largest int is
    // included because adding one to it would overflow.
    const Case cases[] = {
        { "b1,a1", "b2", -100, "b1,b2,a1" },
        { "b1,a1", "a2", -100, "b1,a1,a2" },
        { "", "a1", -100, "a1" },
        { "b1,b2,a1,a2", "b3", -5, "b3,b1,b2,a1,a2" },
        { "b1,b2,a1,a2", "a3", -5, "b1,b2,a3,a1,a2" },
        { "b1,b2,a1,a2", "b3", -1, "b3,b1,b2,a1,a2" },
        { "b1,b2,a1,a2", "b3", 0, "b1,b3,b2,a1,a2" },
        { "b1,b2,a1,a2", "b3", 50, "b1,b2,b3,a1,a2" },
        { "b1,b2,a1,a2", "a3", 2, "b1,b2,a1,a3,a2" },
        { "b1,b2,a1,a2", "a3", 50, "b1,b2,a1,a2,a3" },
        { "b1,b2,a1,a2", "a3", 2147483647, "b1,b2,a1,a2,a3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.existing) + " + " + c.added + " at " + juce::String (c.position));
        ColourLayer layer;
        attach (layer, c.existing);
        auto* fx = new StageFx (juce::String (c.added).startsWith ("a") ? FxStage::after : FxStage::before, c.added);
        // -100 is only this table's mark for append and is never passed on as a position.
        const bool attached = c.position == -100 ? layer.appendSubLayer (fx) : layer.insertSubLayer (fx, c.position);
        EXPECT_TRUE (attached);
        EXPECT_EQ (orderOf (layer), c.expected);
        EXPECT_EQ (fx->getParent(), &layer);
    }
}

TEST (LayerFx, CyclesAreRefused)
{
    // A chain top <- fx1 <- fx2 <- fx3 (each attached to the one before).
    struct Case
    {
        const char* what;
        int attachedTo;   // index in the chain of the new parent
        int attachedFx;   // index in the chain of the layer being attached
    };
    // The numbers index the chain, with 0 for the top layer. In the case 2, 0 the new parent fx2
    // already hangs below the top layer through fx1, so attaching the top layer to it would close
    // a ring.
    const Case cases[] = {
        { "to itself", 0, 0 },
        { "FX to itself", 2, 2 },
        { "layer to its own FX", 1, 0 },
        { "layer to an FX two levels down", 2, 0 },
        { "layer to an FX three levels down", 3, 0 },
        { "FX to its own FX", 3, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ColourLayer top;
        Layer* chain[4] = { &top, nullptr, nullptr, nullptr };
        // Each FX is owned by the one before it, and the first by the top layer on the stack, so
        // the whole chain goes when that layer does.
        for (int i = 1; i < 4; ++i)
        {
            chain[i] = new StageFx (FxStage::before, juce::String (i));
            ASSERT_TRUE (chain[i - 1]->appendSubLayer (chain[i]));
        }
        EXPECT_FALSE (chain[c.attachedTo]->insertSubLayer (chain[c.attachedFx], 0));
        // A refusal must leave everything as it was. Had the FX been detached before the check for
        // cycles, a parent or a count would differ here.
        for (int i = 1; i < 4; ++i)
        {
            EXPECT_EQ (chain[i]->getParent(), chain[i - 1]);
            EXPECT_EQ (chain[i - 1]->getNumSubLayers(), 1);
        }
        EXPECT_FALSE (top.appendSubLayer (nullptr));
    }
}

TEST (LayerFx, MovingAnFxDetachesItFromItsOldParent)
{
    ColourLayer first, second;
    auto* fx = new StageFx (FxStage::after, "a");
    first.appendSubLayer (fx);
    // Cleared so that the check below shows that losing an FX makes the old parent ask for a
    // render.
    first.setNeedsRender (false);
    // No removal is needed first. The FX leaves its old parent as part of being attached, so it
    // never has two owners.
    ASSERT_TRUE (second.appendSubLayer (fx));
    EXPECT_EQ (first.getNumSubLayers(), 0);
    EXPECT_TRUE (first.needsRender());
    EXPECT_EQ (fx->getParent(), &second);

    // Removing does not delete: the FX is the test's again, hence the delete at the end.
    second.removeSubLayer (fx);
    EXPECT_EQ (fx->getParent(), nullptr);
    second.removeSubLayer (fx);  // not attached: nothing
    delete fx;
}

TEST (LayerFx, NeedsRenderReachesAncestorsAndBeforeFxOnly)
{
    ColourLayer top;
    auto* before = new StageFx (FxStage::before, "b");
    auto* after = new StageFx (FxStage::after, "a");
    top.appendSubLayer (before);
    top.appendSubLayer (after);
    auto* nested = new StageFx (FxStage::before, "n");
    before->appendSubLayer (nested);

    // Attaching may have left requests behind, so all four flags start from false. The casts give
    // the list a single element type, which the loop needs.
    for (Layer* l : { (Layer*) &top, (Layer*) before, (Layer*) after, (Layer*) nested })
        l->setNeedsRender (false);
    after->setNeedsRender (false);

    // The request climbs from the nested FX to its parent and on to the top layer, but does not
    // turn down again into the AFTER FX.
    nested->setNeedsRender (true);
    EXPECT_TRUE (before->needsRender());
    EXPECT_TRUE (top.needsRender());
    EXPECT_FALSE (after->needsRender());

    for (Layer* l : { (Layer*) &top, (Layer*) before, (Layer*) after, (Layer*) nested })
        l->setNeedsRender (false);
    // Downwards it reaches the BEFORE FX and what is nested in them, since they change the input
    // of the painting. An AFTER FX works on the painted result and keeps its flag.
    top.setNeedsRender (true);
    EXPECT_TRUE (before->needsRender());
    EXPECT_TRUE (nested->needsRender());
    EXPECT_FALSE (after->needsRender());
}

TEST (LayerFx, BeforeCacheAppliesTheFxOnceForTheSameSource)
{
    SourceLayer layer;
    auto* invert = new InvertBeforeFx();
    layer.appendSubLayer (invert);
    SxRef<SxImageRgbaBytes> source = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (4, 3));
    source->fill (packColor (255, 10, 20, 30));
    RenderContext context;
    // The context holds a bare pointer, so the reference above has to stay alive while the context
    // is used.
    context.sourceImage = source.get();

    auto* first = layer.getSourceWithBeforeFx (context);
    auto* second = layer.getSourceWithBeforeFx (context);
    EXPECT_EQ (first, second);
    EXPECT_NE (first, source.get());
    EXPECT_EQ (invert->calls, 1);
    // Each colour is taken from 255, so 10, 20, 30 becomes 245, 235, 225 and alpha stays. The next
    // line checks that the FX worked on a copy and left the source alone.
    EXPECT_EQ (first->getPixel (3, 2), packColor (255, 245, 235, 225));
    EXPECT_EQ (source->getPixel (3, 2), packColor (255, 10, 20, 30));

    // Another source object of the same size is a new cache.
    SxRef<SxImageRgbaBytes> other = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*source));
    // The pixels are equal too, so the cache goes by which object it was given and not by its
    // content.
    context.sourceImage = other.get();
    layer.getSourceWithBeforeFx (context);
    EXPECT_EQ (invert->calls, 2);

    // A render request drops it.
    layer.setNeedsRender (true);
    layer.getSourceWithBeforeFx (context);
    EXPECT_EQ (invert->calls, 3);

    // Hidden FX: the plain source; no source: nothing.
    invert->setVisible (false);
    // With no active FX the source itself is returned, without a copy.
    EXPECT_EQ (layer.getSourceWithBeforeFx (context), other.get());
    context.sourceImage = nullptr;
    EXPECT_EQ (layer.getSourceWithBeforeFx (context), nullptr);
}

TEST (LayerFx, AfterBufferUnpremultipliesAndClips)
{
    ColourLayer layer;
    // The corners of a box are inclusive, so the box from 0, 0 to 2, 1 covers all of this 3 by 2
    // image.
    SxRef<SxImageRgbaBytes> image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (3, 2));
    EXPECT_EQ (layer.copyToAfterFxBuffer (image.get(), SxBox (0, 0, 2, 1), true), nullptr);  // no AFTER FX

    auto* fx = new HalveAlphaAfterFx();
    layer.appendSubLayer (fx);
    EXPECT_EQ (layer.copyToAfterFxBuffer (nullptr, SxBox (0, 0, 2, 1), true), nullptr);

    struct Case
    {
        PackedColor in;
        bool unpremultiply;
        PackedColor out;
    };
    // Unpremultiplying multiplies a colour by 255 / alpha and drops the fraction: 64 at alpha 128
    // is 127.5 and gives 127. At alpha 10 the factor is 25.5, so 200 would be 5100 and is held at
    // 255, while 5 gives 127 and 1 gives 25. Alpha 0, which cannot be divided by, and alpha 255
    // leave the pixel as it is.
    const Case cases[] = {
        { packColor (128, 64, 0, 128), true, packColor (128, 127, 0, 255) },
        { packColor (10, 200, 5, 1), true, packColor (10, 255, 127, 25) },
        { packColor (0, 200, 5, 1), true, packColor (0, 200, 5, 1) },
        { packColor (255, 200, 5, 1), true, packColor (255, 200, 5, 1) },
        { packColor (128, 64, 0, 128), false, packColor (128, 64, 0, 128) },
    };
    for (const auto& c : cases)
    {
        image->fill (c.in);
        auto* buffer = layer.copyToAfterFxBuffer (image.get(), SxBox (0, 0, 2, 1), c.unpremultiply);
        ASSERT_NE (buffer, nullptr);
        EXPECT_EQ (buffer->getPixel (1, 1), c.out);
    }

    // A rectangle past the image is clipped to it; pixels outside the rectangle keep zero.
    SxRef<SxImageRgbaBytes> fresh = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (4, 4));
    fresh->fill (packColor (255, 1, 2, 3));
    // The left edge 2.7 falls in column 2, the top becomes 0, the right edge becomes column 3 and
    // the bottom 1.5 means row 1. Columns 2 to 3 of rows 0 to 1 are copied, into a buffer as large
    // as the whole image.
    auto* buffer = layer.copyToAfterFxBuffer (fresh.get(), SxBox (2.7f, -50.0f, 1e9f, 1.5f), false);
    ASSERT_NE (buffer, nullptr);
    EXPECT_EQ (buffer->getWidth(), 4);
    EXPECT_EQ (buffer->getPixel (2, 0), packColor (255, 1, 2, 3));
    EXPECT_EQ (buffer->getPixel (3, 1), packColor (255, 1, 2, 3));
    EXPECT_EQ (buffer->getPixel (1, 0), 0u);
    EXPECT_EQ (buffer->getPixel (2, 2), 0u);
    // An unset box still gives a buffer, not null.
    EXPECT_NE (layer.copyToAfterFxBuffer (fresh.get(), SxBox::unset(), false), nullptr);

    // A picture large enough to be split into row jobs: every row is converted.
    SxRef<SxImageRgbaBytes> large = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (600, 400));
    large->fill (packColor (128, 64, 0, 128));
    buffer = layer.copyToAfterFxBuffer (large.get(), SxBox (0, 0, 599, 399), true);
    ASSERT_NE (buffer, nullptr);
    // Two opposite corners and two rows in between, so a job that missed its share of the rows is
    // likely to show.
    for (auto [x, y] : { std::pair (0, 0), std::pair (599, 399), std::pair (300, 217), std::pair (17, 398) })
        EXPECT_EQ (buffer->getPixel (x, y), packColor (128, 127, 0, 255));

    // An invisible or transparent AFTER FX is not active.
    fx->setOpacity (0.0f);
    EXPECT_EQ (layer.copyToAfterFxBuffer (fresh.get(), SxBox (0, 0, 3, 3), false), nullptr);
}

TEST (LayerFx, FullResolutionSwitchReachesEachFxOnce)
{
    class CountingFx : public StageFx
    {
    public:
        // Counts and then goes on to the base class, so the normal switch still takes place.
        void enterFullResolution (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override { ++entered; StageFx::enterFullResolution (a, b); }
        void leaveFullResolution (SxImageRgbaBytes* a, SxImageRgbaBytes* b) override { ++left; StageFx::leaveFullResolution (a, b); }
        int entered = 0, left = 0;
    };
    ColourLayer layer;
    auto* fx = new CountingFx();
    layer.appendSubLayer (fx);
    // The plain and the common call are both made, yet the FX must hear of the switch once, not
    // once for each call. Leaving follows the same rule.
    layer.enterFullResolution (nullptr, nullptr);
    layer.enterFullResolutionCommon (nullptr, nullptr);
    EXPECT_EQ (fx->entered, 1);
    layer.leaveFullResolution (nullptr, nullptr);
    layer.leaveFullResolutionCommon (nullptr, nullptr);
    EXPECT_EQ (fx->left, 1);
}

TEST (LayerFx, AcceptsFxByStage)
{
    Layer plain;
    ColourLayer paint;
    // These live on the stack, which works because acceptsFx only answers a question and attaches
    // nothing.
    StageFx before (FxStage::before), after (FxStage::after);
    EXPECT_FALSE (plain.acceptsFx (&before));
    EXPECT_FALSE (plain.acceptsFx (&after));
    EXPECT_TRUE (paint.acceptsFx (&before));
    EXPECT_TRUE (paint.acceptsFx (&after));
    EXPECT_FALSE (paint.acceptsFx (nullptr));
}
