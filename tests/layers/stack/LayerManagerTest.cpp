/*
 * Drives a LayerManager through rendering, invalidation, selection and structural edits, on small
 * stacks built over a grey photo 8 pixels wide and 6 high. The Stack helper hands raw layer
 * pointers to the manager, and the tests keep those pointers to read paint counts, render images,
 * render transforms and stale flags afterwards. RecordingCallback stands on the owner's side and
 * shows which notifications the manager sent. Index 0 is the photo layer and higher indices lie
 * above it, which the numbers in the checks rely on.
 */
#include "layers/stack/LayerManager.h"

#include "support/TestLayerKinds.h"

#include <gtest/gtest.h>

#include <functional>

using namespace TestLayerKinds;

namespace
{
    constexpr PackedColor grey = packColor (255, 128, 128, 128);
    constexpr PackedColor red = packColor (255, 255, 0, 0);
    constexpr PackedColor blue = packColor (255, 0, 0, 255);

    // Counts both notifications and keeps the arguments of the latest render request. The
    // rectangle is reduced to whether one was given, so no pointer to a caller's local box is
    // kept.
    class RecordingCallback : public LayerManagerCallback
    {
    public:
        void stackNeedsRender (bool flag, const SxBox* rectangle) override
        {
            ++stackRenders;
            lastFlag = flag;
            lastHadRectangle = rectangle != nullptr;
        }
        void selectionChanged() override { ++selectionChanges; }
        int stackRenders = 0, selectionChanges = 0;
        bool lastFlag = false, lastHadRectangle = false;
    };

    // Marks its final-pass image's first pixel blue over a copy of the finished stack.
    class FinalPassLayer : public ColourLayer
    {
    public:
        // The fill has alpha 0, so what marks this layer in a result is the blue pixel of its
        // final pass.
        FinalPassLayer() : ColourLayer (packColor (0, 0, 0, 0)) {}
        bool hasFinalPass() const override { return true; }
        SxImageRgbaBytes* renderFinalPass (RenderContext& context) override
        {
            // Must come first, since the next lines write through finalPassImage. Copying the
            // current image and then changing only pixel (0, 0) lets a test read the mark there
            // and the finished stack at (1, 0).
            allocateFinalPassImage (context);
            finalPassImage->copyPixelsFrom (*context.currentImage);
            finalPassImage->setPixel (blue, 0, 0);
            return finalPassImage.get();
        }
    };

    // photo (grey 8 x 6), then the given layers from the bottom.
    struct Stack
    {
        // Appends from the bottom up: the photo gets index 0, the first listed layer 1, the next
        // 2. The layers are created with new and belong to the manager from then on, so tests
        // delete only those it refused or gave back.
        explicit Stack (std::initializer_list<Layer*> above)
        {
            stack.setCallback (&callback);
            stack.appendLayer (photo = new PhotoLayer (8, 6, grey));
            for (auto* layer : above)
                stack.appendLayer (layer);
        }

        // Declared before the manager, so it is destroyed after it and the pointer given to
        // setCallback stays valid for the manager's whole life.
        RecordingCallback callback;
        LayerManager stack;
        PhotoLayer* photo = nullptr;
    };

    // Lists the layers from the bottom, with the class name cut after its first "Test":
    // "TestColourLayer" becomes "ColourLayer". A name without "Test" would come out empty.
    juce::String classOrder (const LayerManager& stack)
    {
        juce::StringArray names;
        for (auto* layer : stack.getLayers())
            names.add (layer->getClassName().fromFirstOccurrenceOf ("Test", false, false));
        return names.joinIntoString (",");
    }
}

// With no layer above it, the photo itself is the result. A detached result belongs to the caller,
// who releases it, so here it has to be a different image: the photo must still be there
// afterwards. Pixel (7, 5) is the last one of the 8 x 6 image. A manager without layers returns
// null even when a detached image is asked for.
TEST (LayerManager, PhotoOnlyRendersThePhotoAndDetachesACopy)
{
    Stack s ({});
    EXPECT_EQ (s.stack.renderStack (nullptr, false, false), s.photo->getPhoto());

    auto* detached = s.stack.renderStack (nullptr, false, true);
    ASSERT_NE (detached, nullptr);
    EXPECT_NE (detached, s.photo->getPhoto());
    EXPECT_EQ (detached->getPixel (7, 5), grey);
    EXPECT_EQ (s.photo->getPhoto()->getWidth(), 8);
    detached->release();

    LayerManager empty;
    EXPECT_EQ (empty.renderStack (nullptr, false, true), nullptr);
}

TEST (LayerManager, RenderWalkSkipsHiddenLayers)
{
    auto* a = new ColourLayer (red);
    auto* b = new ColourLayer (blue);
    Stack s ({ a, b });
    // Hiding the top layer makes the layer below it the last one rendered, so its image is the
    // result and the hidden layer is not painted at all.
    b->setVisible (false);

    auto* result = s.stack.renderStack (nullptr, false, false);
    EXPECT_EQ (result, a->getRenderImage());
    EXPECT_EQ (result->getPixel (3, 3), red);
    EXPECT_EQ (b->paintCount, 0);
    // Boxes name their last column and row, so 8 x 6 pixels give (0, 0, 7, 5).
    EXPECT_EQ (a->getRenderTransform().renderRect, SxBox (0, 0, 7, 5));
    EXPECT_EQ (a->getRenderTransform().sourceImage, s.photo->getPhoto());

    b->setVisible (true);
    // Marks just the top layer stale. The next render paints it over the image the lower layer
    // still holds, which is why the lower paint count stays at 1.
    s.stack.invalidateLayer (b, false);
    result = s.stack.renderStack (nullptr, false, false);
    EXPECT_EQ (result->getPixel (3, 3), blue);
    EXPECT_EQ (a->paintCount, 1);

    // Detached: the top layer hands over its image.
    auto* detached = s.stack.renderStack (nullptr, false, true);
    EXPECT_EQ (detached, result);
    // Unlike the photo, a painted layer gives its image away without a copy and is left with none.
    // The single release below is the caller's.
    EXPECT_EQ (b->getRenderImage(), nullptr);
    detached->release();
}

TEST (LayerManager, RenderStackRendersThePhotoOnce)
{
    auto* a = new ColourLayer (red);
    Stack s ({ a });
    const SxBox box (2, 1, 4, 3);
    struct Case { const char* name; const SxBox* rectangle; SxBox expectedRect; };
    for (const auto& c : { Case { "full", nullptr, SxBox (0, 0, 7, 5) }, Case { "rectangle", &box, box } })
    {
        SCOPED_TRACE (c.name);
        // Both cases share one stack, so the count starts again at zero for each. The photo and
        // the layer above must then get the same rectangle, either the full box or the one passed
        // in.
        s.photo->renderCount = 0;
        s.stack.renderStack (c.rectangle, false, false);
        EXPECT_EQ (s.photo->renderCount, 1);
        EXPECT_EQ (s.photo->getRenderTransform().renderRect, c.expectedRect);
        EXPECT_EQ (a->getRenderTransform().renderRect, c.expectedRect);
    }
}

TEST (LayerManager, FullResolutionKeepsOnlyThePhotoAndTheTopImage)
{
    auto* a = new ColourLayer (red);
    auto* b = new SourceLayer();
    auto* c = new ColourLayer (packColor (128, 0, 255, 0));
    Stack s ({ a, b, c });
    // In this mode the images of the layers under the top one are gone after the render, while the
    // photo's pixels stay untouched.
    s.stack.setFullResolution (true);
    auto* result = s.stack.renderStack (nullptr, false, false);
    EXPECT_EQ (a->getRenderImage(), nullptr);
    EXPECT_EQ (b->getRenderImage(), nullptr);
    ASSERT_NE (c->getRenderImage(), nullptr);
    EXPECT_EQ (result, c->getRenderImage());
    EXPECT_EQ (s.photo->getPhoto()->getPixel (0, 0), grey);

    // Preview renders keep every image.
    s.stack.setFullResolution (false);
    // Makes the layers stale again, so that the preview render paints the two whose images were
    // dropped before.
    s.stack.markAllNeedRender();
    s.stack.renderStack (nullptr, false, false);
    EXPECT_NE (a->getRenderImage(), nullptr);
    EXPECT_NE (b->getRenderImage(), nullptr);
}

TEST (LayerManager, FinalPassRunsAfterTheWalk)
{
    auto* a = new ColourLayer (red);
    auto* finish = new FinalPassLayer();
    auto* top = new ColourLayer (packColor (255, 0, 255, 0));
    // The final-pass layer sits in the middle on purpose. Green at (1, 0) comes from the layer
    // above it, which shows that the pass received the stack's finished image and not the one at
    // its own position.
    Stack s ({ a, finish, top });
    auto* result = s.stack.renderStack (nullptr, false, false);
    EXPECT_EQ (result, finish->getFinalPassImage());
    EXPECT_EQ (result->getPixel (0, 0), blue);
    EXPECT_EQ (result->getPixel (1, 0), packColor (255, 0, 255, 0));

    auto* detached = s.stack.renderStack (nullptr, false, true);
    // After a detached render the layer must not still hold the image returned, because the caller
    // releases it.
    EXPECT_NE (detached, finish->getFinalPassImage());
    EXPECT_EQ (detached->getPixel (0, 0), blue);
    detached->release();
}

TEST (LayerManager, PendingContextAndRectangle)
{
    auto* a = new ColourLayer (red);
    Stack s ({ a });
    const SxBox box (2, 1, 4, 3);
    // The second argument arrives in the layer's transform as passThrough. Pixel (3, 2) lies
    // inside the box and turns red, while (0, 0) lies outside and keeps the photo's grey.
    s.stack.renderStack (&box, true, false);
    EXPECT_EQ (a->getRenderTransform().renderRect, box);
    EXPECT_TRUE (a->getRenderTransform().passThrough);
    EXPECT_EQ (a->getRenderImage()->getPixel (3, 2), red);
    EXPECT_EQ (a->getRenderImage()->getPixel (0, 0), grey);

    RenderContext pending;
    pending.renderScale = 2.5f;
    pending.preview = true;
    // A pending context serves one render: the first takes over its scale and preview flag, and
    // the second is back to no preview.
    s.stack.setPendingRenderTransform (pending);
    s.stack.renderStack (nullptr, false, false);
    EXPECT_EQ (a->getRenderTransform().renderScale, 2.5f);
    EXPECT_TRUE (a->getRenderTransform().preview);
    s.stack.renderStack (nullptr, false, false);
    EXPECT_FALSE (a->getRenderTransform().preview);
}

TEST (LayerManager, InvalidationMarksDependentLayersAbove)
{
    auto* a = new ColourLayer (red);
    auto* b = new SourceLayer();
    auto* c = new ColourLayer (blue);
    Stack s ({ a, b, c });
    // The FX belongs to the lowest painting layer, so invalidating it has to mark that parent and
    // the dependent layers above the parent.
    auto* fx = new StageFx (FxStage::after);
    a->appendSubLayer (fx);

    struct Case
    {
        const char* what;
        std::function<void()> action;
        // Expected stale flags after the action, from the bottom up. SourceLayer does not depend
        // on what lies below it, so a change under it passes it by and still reaches the top
        // layer.
        bool photo, a, b, c;
    };
    // The order matters: the last case deletes the layer at index 2, the SourceLayer, for good.
    // The cases before it need all four layers.
    const Case cases[] = {
        { "FX", [&] { s.stack.invalidateLayer (fx, false); }, false, true, false, true },
        { "top layer", [&] { s.stack.invalidateLayer (c, false); }, false, false, false, true },
        { "layer not depending on those below", [&] { s.stack.invalidateLayer (b, false); }, false, false, true, true },
        { "FX invalidating itself", [&] { fx->invalidate(); }, false, true, false, true },
        { "layer invalidating itself", [&] { a->invalidate(); }, false, true, false, true },
        { "layers above", [&] { s.stack.invalidateLayersAbove (a, false); }, false, false, false, true },
        { "deleting a layer", [&] { s.stack.deleteLayer (s.stack.getLayer (2)); }, false, false, false, true },
    };
    // The loop variable hides the layer of the same name, so the top layer is reached by index
    // further down. The lambdas still refer to the layer.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (auto* layer : s.stack.getLayers())
            layer->setNeedsRender (false);
        c.action();
        EXPECT_EQ (s.stack.getLayer (0)->needsRender(), c.photo);
        EXPECT_EQ (a->needsRender(), c.a);
        if (s.stack.getNumLayers() == 4)
        {
            // Read only while four layers exist, because the deletion case leaves this pointer
            // without an object.
            EXPECT_EQ (b->needsRender(), c.b);
        }
        EXPECT_EQ (s.stack.getLayer (s.stack.getNumLayers() - 1)->needsRender(), c.c);
    }
    EXPECT_EQ (classOrder (s.stack), "PhotoLayer,ColourLayer,ColourLayer");
}

TEST (LayerManager, InvalidationNotifiesTheOwner)
{
    auto* a = new ColourLayer (red);
    Stack s ({ a });
    a->invalidate();
    EXPECT_EQ (s.callback.stackRenders, 1);
    EXPECT_FALSE (s.callback.lastHadRectangle);
    const SxBox box (1, 1, 2, 2);
    a->invalidate (&box);
    EXPECT_EQ (s.callback.stackRenders, 2);
    EXPECT_TRUE (s.callback.lastHadRectangle);
    EXPECT_TRUE (s.callback.lastFlag);

    // Stale layers above: reported even when none depends on the layers below.
    auto* b = new SourceLayer();
    s.stack.appendLayer (b);
    b->setNeedsRender (false);
    // The new layer is fresh and does not depend on the one below, so nothing above is stale and
    // the answer is false. Once its own flag is set the answer turns true. The last check finds
    // false because no layer lies above the top one.
    EXPECT_FALSE (s.stack.invalidateLayersAbove (a, false));
    b->setNeedsRender (true);
    EXPECT_TRUE (s.stack.invalidateLayersAbove (a, true));
    EXPECT_FALSE (s.stack.invalidateLayersAbove (b, false));
}

TEST (LayerManager, SelectionRules)
{
    auto* a = new ColourLayer (red);
    auto* b = new ColourLayer (blue);
    Stack s ({ a, b });
    auto* fx = new StageFx();
    a->appendSubLayer (fx);

    // Index 0 together with a null layer means that nothing is selected.
    EXPECT_EQ (s.stack.getSelectedLayerIndex(), 0);
    EXPECT_EQ (s.stack.getSelectedLayer(), nullptr);

    s.stack.selectLayer (b, true);
    s.stack.selectLayer (fx, true);
    EXPECT_FALSE (a->isSelected());
    EXPECT_FALSE (b->isSelected());
    EXPECT_TRUE (fx->isSelected());
    EXPECT_EQ (s.stack.getSelectedLayer(), fx);
    // For a selected FX the index is its parent's, here 1, while getSelectedLayers() leaves the FX
    // out and is empty. Each of the two selectLayer calls notified once.
    EXPECT_EQ (s.stack.getSelectedLayerIndex(), 1);
    EXPECT_TRUE (s.stack.getSelectedLayers().empty());
    EXPECT_EQ (s.callback.selectionChanges, 2);

    // A new layer goes directly above the FX's parent.
    auto* added = new ColourLayer();
    s.stack.addLayer (added);
    EXPECT_EQ (s.stack.findLayer (added), 2);

    // With false the layer joins the selection and the FX keeps its own. Randomizing is refused
    // while both are selected.
    s.stack.selectLayer (b, false);
    EXPECT_TRUE (fx->isSelected());
    EXPECT_EQ (s.stack.getSelectedLayers(), std::vector<Layer*> ({ b }));
    EXPECT_FALSE (s.stack.randomizeSelectedLayer());

    s.stack.deselectAllExcept (fx, false);
    EXPECT_TRUE (s.stack.randomizeSelectedLayer());
    EXPECT_EQ (b->randomizeCount, 1);

    s.stack.selectLayer (a, false);
    s.stack.deselectAllExcept (b, true);
    EXPECT_EQ (s.stack.getSelectedLayers(), std::vector<Layer*> ({ b }));

    // Nothing selected: a new layer goes on top.
    s.stack.selectLayer (nullptr, true);
    auto* top = new ColourLayer();
    s.stack.addLayer (top);
    EXPECT_EQ (s.stack.findLayer (top), s.stack.getNumLayers() - 1);
    // An unknown or null layer gives the number of layers, one past the last index, so a result
    // must be compared with the count before it is used as an index.
    EXPECT_EQ (s.stack.findLayer (nullptr), s.stack.getNumLayers());
}

TEST (LayerManager, StructuralEdits)
{
    auto* effect = new ColourLayer (red);
    auto* canvas = new CanvasLayer();
    Stack s ({ effect, canvas });
    EXPECT_EQ (s.stack.getCanvasLayer(), canvas);
    s.stack.moveCanvasLayerToBottom();
    EXPECT_EQ (classOrder (s.stack), "PhotoLayer,CanvasLayer,ColourLayer");
    s.stack.moveCanvasLayerToBottom();
    EXPECT_EQ (classOrder (s.stack), "PhotoLayer,CanvasLayer,ColourLayer");

    auto* inserted = new SourceLayer();
    // The new layer goes above the given index: with the canvas layer at 1 it lands at 2 and the
    // effect moves to 3.
    s.stack.insertLayerAt (inserted, 1);
    EXPECT_EQ (s.stack.findLayer (inserted), 2);
    auto* below = new SourceLayer();
    EXPECT_TRUE (s.stack.insertLayerBefore (below, effect));
    EXPECT_EQ (s.stack.findLayer (below), s.stack.findLayer (effect) - 1);
    ColourLayer stranger;
    auto* refused = new SourceLayer();
    EXPECT_FALSE (s.stack.insertLayerBefore (refused, &stranger));
    // A refused insertion leaves the layer with the caller, who has to delete it.
    delete refused;

    // Detaching passes ownership out, so the pointer is wrapped at once.
    std::unique_ptr<Layer> detached (s.stack.detachLayer (inserted));
    EXPECT_EQ (detached.get(), inserted);
    EXPECT_EQ (s.stack.findLayer (inserted), s.stack.getNumLayers());

    effect->setVisible (false);
    // At this point the order is photo, canvas, below, effect. Above the canvas there is still a
    // visible layer; above the next one there is only the hidden effect.
    EXPECT_TRUE (s.stack.isAnyLayerAboveVisible (canvas));
    EXPECT_FALSE (s.stack.isAnyLayerAboveVisible (below));

    auto old = s.stack.replaceSingleEffectLayer (new ColourLayer (blue), false);
    EXPECT_EQ (old.get(), canvas);
    EXPECT_EQ (s.stack.getFirstEffectLayer(), below);

    auto removed = s.stack.removeEffectLayers (false, false);
    // One layer left and one came in, so three stand above the photo. The first argument decides
    // whether the photo layer is removed as well.
    EXPECT_EQ (removed.size(), 3u);
    EXPECT_EQ (s.stack.getNumLayers(), 1);
    s.stack.removeEffectLayers (true, true);
    EXPECT_EQ (s.stack.getNumLayers(), 0);
}
