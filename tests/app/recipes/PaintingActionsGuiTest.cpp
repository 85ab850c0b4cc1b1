/*
 * Drives the application's main component in-process and checks how randomize, recipe mixes and
 * mask regeneration are scheduled, cancelled and held back. Product overrides the component's
 * hooks: some do nothing, others count or record the call, and a few pass it on to the real code
 * when a flag asks for it. Started builds a Product inside a temporary home and supplies a photo
 * and a stale-masked layer on request. Delayed work runs when messages are dispatched, so tests
 * check the pending state first and then pump the loop through waitFor.
 */
#include "app/VelimoraAppComponent.h"
#include "app/recipes/VelimoraRecipeRegenWindow.h"
#include "app/render/RenderThread.h"
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/random/ImageRandom.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"

#include "support/GuiTestSupport.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace
{
    // The product's main component with the painting actions and the regeneration window observed.
    struct Product : VelimoraAppComponent
    {
        int randomizeRuns = 0, windowRuns = 0;
        std::vector<bool> mixes;
        juce::StringArray overlays;
        bool runRealWindow = false, realRenders = false;
        // Called from the regeneration window's message loop, as a stray timer or event would.
        std::function<void()> duringWindow;
        // Set by runRecipeRegenWindow when duringWindow holds a callback, and cleared by the next
        // modal panel, so one window run posts the callback at most once.
        bool windowArmed = false;
        void showModalPanel (juce::Component* panel, int kind) override
        {
            VelimoraAppComponent::showModalPanel (panel, kind);
            // Posted rather than called, so it runs from the message loop after the panel has been
            // put up.
            if (std::exchange (windowArmed, false))
                juce::MessageManager::callAsync (duringWindow);
        }

        PhotoSubjectResult detectSubject (const SxImageRgbaBytes&) override { return {}; }
        void rebuildBuiltInPresets (bool) override {}
        void requestRender() override
        {
            // With realRenders false the request is dropped, which keeps preview threads out of
            // tests that count other things.
            if (realRenders)
                VelimoraAppComponent::requestRender();
        }
        void startNotificationDownload() override {}
        void showActivityOverlay (const juce::String& message, bool busy, bool show) override
        {
            // Hide calls are passed on but not recorded, so overlays lists just the messages
            // shown, in order.
            if (show)
                overlays.add (message);
            VelimoraAppComponent::showActivityOverlay (message, busy, show);
        }
        void randomizePainting() override { ++randomizeRuns; }
        void mixPaintingRecipes (bool fresh) override { mixes.push_back (fresh); }
        void runRecipeRegenWindow() override
        {
            ++windowRuns;
            // Armed before the real window runs, because showModalPanel reads the flag during that
            // run.
            windowArmed = (bool) duringWindow;
            if (runRealWindow)
                VelimoraAppComponent::runRecipeRegenWindow();
        }
    };

    struct Started
    {
        // Declared before main, so the temporary home exists before the component is built and
        // outlives it.
        ScopedTemporaryHome home;
        std::unique_ptr<Product> main;

        Started()
        {
            clearLayerPrototypes();
            seedSystemRandom (3);
            main = std::make_unique<Product>();
            main->startUpSupport();
            main->previewRendersSuppressed = true;
        }
        ~Started()
        {
            // The component goes before the layer prototypes are cleared, so it is never alive
            // without them during teardown.
            main.reset();
            clearLayerPrototypes();
        }
        void openPhoto()
        {
            const auto photo = home.getFolder().getChildFile ("fruits.jpg");
            TestPaths::fixturePhoto ("fruits.jpg").copyFileTo (photo);
            main->openImage (photo, false);
            // A fatal assertion in a helper returns from the helper alone; the calling test
            // carries on.
            ASSERT_TRUE (main->hasWorkingImage());
        }
        // A brush-stroke layer whose edge mask was made for another photo.
        VelimoraEffect* addStaleLayer()
        {
            auto* layer = new VelimoraEffect();
            layer->setLayerCallback (main.get());
            layer->getSettings().strokeFillStyle = 2;
            SelectMaskRecipe recipe;
            recipe.Mode = 1;
            // A mask counts as stale when its stamp differs from the photo's, so 99 stands for
            // some other photo.
            recipe.SourceStamp = 99;
            setLayerMaskRecipe (layer, recipe);
            main->getLayerManager()->appendLayer (layer);
            return layer;
        }
        // Dispatches messages until the condition holds, for at most 10 seconds; a false result
        // means it timed out.
        template <typename Condition>
        bool waitFor (Condition condition) { return GuiTestSupport::runMessagesUntil (condition, 10000); }
    };
}

TEST (PaintingActions, MixesNeedAPhotoAndAStack)
{
    Started started;
    auto& main = *started.main;
    main.newPaintingFromRecipe();
    main.rerenderPaintingRecipe();
    EXPECT_FALSE (main.isTimerRunning (VelimoraAppComponent::freshSeedMixTimer));
    EXPECT_FALSE (main.isTimerRunning (VelimoraAppComponent::savedSeedMixTimer));
    EXPECT_TRUE (main.overlays.isEmpty());
}

TEST (PaintingActions, TwoQuickRandomizeRequestsRunOnce)
{
    Started started;
    auto& main = *started.main;
    main.randomize();
    main.randomize();
    // Both requests show the overlay, but they share one timer, so the painting runs once.
    EXPECT_EQ (main.overlays, juce::StringArray ({ "Rendering...", "Rendering..." }));
    EXPECT_EQ (main.randomizeRuns, 0);   // the overlay is drawn first
    ASSERT_TRUE (started.waitFor ([&] { return main.randomizeRuns > 0; }));
    EXPECT_EQ (main.randomizeRuns, 1);
    EXPECT_FALSE (main.isTimerRunning (VelimoraAppComponent::randomizeTimer));
}

TEST (PaintingActions, ASavedSeedRequestCancelsAPendingFreshSeedMix)
{
    Started started;
    started.openPhoto();
    auto& main = *started.main;
    // Drops whatever opening the photo showed, so the later comparison sees the two mix messages
    // alone.
    main.overlays.clear();
    main.newPaintingFromRecipe();
    EXPECT_TRUE (main.isTimerRunning (VelimoraAppComponent::freshSeedMixTimer));
    main.rerenderPaintingRecipe();
    EXPECT_FALSE (main.isTimerRunning (VelimoraAppComponent::freshSeedMixTimer));
    EXPECT_EQ (main.overlays, juce::StringArray ({ "Creating new painting...", "Rendering recipe..." }));
    ASSERT_TRUE (started.waitFor ([&] { return ! main.mixes.empty(); }));
    // The single false entry is the saved-seed mix; a fresh-seed mix that had slipped through
    // would add true.
    EXPECT_EQ (main.mixes, std::vector<bool> { false });
    EXPECT_FALSE (main.isTimerRunning (VelimoraAppComponent::savedSeedMixTimer));
    // Randomize stops a pending fresh-seed mix too.
    main.newPaintingFromRecipe();
    main.randomize();
    EXPECT_FALSE (main.isTimerRunning (VelimoraAppComponent::freshSeedMixTimer));
}

TEST (PaintingActions, ApplyingAHostResultRandomizesAtOnceAndRegeneratesNothing)
{
    Started started;
    started.openPhoto();
    auto& main = *started.main;
    started.addStaleLayer();
    main.overlays.clear();
    // A non-zero length marks a host result being applied: randomize then runs synchronously
    // without an overlay, and the stale layer opens no window.
    main.recordedActionLength = 1;
    main.randomize();
    EXPECT_EQ (main.randomizeRuns, 1);
    EXPECT_TRUE (main.overlays.isEmpty());
    main.regenerateRecipeIfIdle();
    EXPECT_EQ (main.windowRuns, 0);
    main.recordedActionLength = 0;
    // The same call with the length back at 0 opens the window, which shows the layer was stale
    // all along. The window is merely counted here, so the mask stays stale.
    main.regenerateRecipeIfIdle();
    EXPECT_EQ (main.windowRuns, 1);
}

TEST (PaintingActions, TheRegenerationWindowOpensOnlyForStaleMasks)
{
    Started started;
    started.openPhoto();
    auto& main = *started.main;
    main.regeneratePaintingRecipe();
    EXPECT_EQ (main.windowRuns, 0);   // nothing stale: no window

    auto* layer = started.addStaleLayer();
    main.runRealWindow = true;
    main.regeneratePaintingRecipe();
    EXPECT_EQ (main.windowRuns, 1);
    // The new mask carries this photo's stamp, which is why the second call below leaves
    // windowRuns at 1.
    EXPECT_EQ (getLayerMaskRecipe (layer).SourceStamp, computeSourceStamp (main.getWorkingSizePhoto()));
    EXPECT_FALSE (layer->getSelectiveMask().curves.empty());
    main.regeneratePaintingRecipe();
    EXPECT_EQ (main.windowRuns, 1);
}

TEST (PaintingActions, NoPreviewRendersTheLayersWhileTheirMasksAreMade)
{
    Started started;
    started.openPhoto();
    auto& main = *started.main;
    started.addStaleLayer();
    main.runRealWindow = main.realRenders = true;
    // Started turns suppression on; it must be off here for requestRender to start a thread.
    main.previewRendersSuppressed = false;

    // A preview still running when the window opens is completed first ...
    const int rendersBefore = main.getCompletedRenders();
    main.requestRender();
    // Without a running preview, the check that the window completes it first would prove nothing.
    ASSERT_NE (RenderThread::getCurrent(), nullptr);
    // ... and a request from the window's message loop starts none while the worker writes the masks.
    bool requestedInWindow = false, startedInWindow = true;
    // The flags start at the failing values, so a callback that never runs fails both
    // expectations.
    main.duringWindow = [&]
    {
        requestedInWindow = true;
        main.requestRender();
        startedInWindow = RenderThread::getCurrent() != nullptr;
    };
    main.regeneratePaintingRecipe();
    // Exactly one more render: the preview already running was completed, and the request made
    // inside the window added none.
    EXPECT_EQ (main.getCompletedRenders(), rendersBefore + 1);
    EXPECT_TRUE (requestedInWindow);
    EXPECT_FALSE (startedInWindow);
    // The window must put the flag back, or previews would stay off afterwards.
    EXPECT_FALSE (main.previewRendersSuppressed);

    // Afterwards a request renders again.
    main.duringWindow = nullptr;
    main.requestRender();
    ASSERT_NE (RenderThread::getCurrent(), nullptr);
    ASSERT_TRUE (started.waitFor ([&] { return RenderThread::getCurrent() == nullptr; }));
    EXPECT_EQ (main.getCompletedRenders(), rendersBefore + 2);
}
