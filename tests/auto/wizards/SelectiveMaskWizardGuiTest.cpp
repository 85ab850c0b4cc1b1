/*
 * Runs the selective-mask wizard inside a fake application and checks what it reports back and
 * what it draws. SetUp puts a document view with a scaled photo beside the page that the wizard
 * slides into; open() launches the wizard and finds it and its slide-in by component name. Tests
 * act on it through stroke() or controlChanged() and close it with apply() or dismiss(), after
 * which the calls logged by the delegate are compared. A render can wait on a timer, so a test
 * pumps messages, or applies, before it reads a rendered selection.
 */
#include "auto/AutoTestSupport.h"
#include "auto/wizards/SelectiveMaskWizard.h"
#include "auto/wizards/SelectiveMaskWizardUI.h"
#include "auto/wizards/WizardTips.h"
#include "imaging/brushes/SxBrush.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "layers/masks/SelectiveMaskDelegate.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxBrushLineTool.h"
#include "widgets/activity/SxActivityContainer.h"
#include "widgets/brushes/SxBrushSizeLabelSlider.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/panels/SxSlideInComponent.h"
#include "widgets/simple/SxColorComponent.h"

#include "support/FakeMainComponent.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

// The selective-mask wizard in a window: what the layer's delegate hears for each way of working with
// it, the brush size, the tips, and how the marks and the selection look over the photo.
namespace
{
    // Logs the calls by name in the order they arrive, so a test can compare the whole sequence
    // and also notice a call that should not have come. mask and recipe keep the last values
    // delivered and stay at their defaults if no such call was made. controlChanged is left out of
    // the log on purpose: its arrival does not affect the comparisons.
    struct CountingDelegate : SelectiveMaskDelegate
    {
        juce::StringArray calls;
        SelectMaskData mask;
        SelectMaskRecipe recipe;
        void selectiveMaskChanged (const SelectMaskData& m) override { calls.add ("selectiveMaskChanged"); mask = m; }
        void selectMaskRecipeChanged (const SelectMaskRecipe& r) override { calls.add ("selectMaskRecipeChanged"); recipe = r; }
        void maskEditingEnded() override { calls.add ("maskEditingEnded"); }
        void controlChanged (juce::Component*) override {}
    };

    // Builds a closed square with straight sides: each segment gets the same point for its anchor
    // and both handles, so there is no curvature. square (20, 20, 60) has the corners (20, 20),
    // (80, 20), (80, 80) and (20, 80).
    SxBezierCurve square (float x, float y, float size)
    {
        SxBezierCurve c;
        c.closed = true;
        for (const SxVertex p : { SxVertex (x, y), SxVertex (x + size, y), SxVertex (x + size, y + size), SxVertex (x, y + size) })
            c.segments.push_back ({ p, p, p });
        return c;
    }

    struct WizardApp : FakeMainComponent
    {
        // The page is a member, so the pointer stays valid for as long as the app itself.
        WizardApp() { pageController = &page; }
        SxColorComponent page;
    };

    // Renders run on a worker: the waits are long.
    template <typename Condition>
    bool pumpUntil (Condition condition, int timeoutMs = 20000) { return GuiTestSupport::runMessagesUntil (condition, timeoutMs); }

    class MaskWizardTest : public ::testing::Test
    {
    protected:
        // The order matters at the end: the services are installed once the document view and the
        // settings are in place, so whoever asks for them finds both. If the fixture photo is
        // missing, the assertion leaves SetUp early; gtest then skips the test body but still runs
        // TearDown.
        void SetUp() override
        {
            photo = loadFixture ("butterfly.jpg");
            ASSERT_NE (photo, nullptr);
            // Scales to 360 pixels wide and keeps the proportions. The multiplication comes before
            // the integer division, so 1200 x 800 would give 800 * 360 / 1200 = 240 rows. Both
            // arguments are worked out from the old size, before the resize begins.
            photo->resize (360, photo->getHeight() * 360 / photo->getWidth(), 3);
            window.addAndMakeVisible (app);
            app.setBounds (0, 0, 900, 560);
            app.addAndMakeVisible (document);
            document.setBounds (0, 0, 600, 560);
            app.addAndMakeVisible (app.page);
            app.page.setBounds (640, 0, 260, 560);
            app.setDocumentView (&document);
            document.setDisplayImage (photo.get());
            document.fitToView (false);
            settingsFile = std::make_unique<juce::TemporaryFile> (".settings");
            app.settings = std::make_unique<juce::PropertiesFile> (settingsFile->getFile(), juce::PropertiesFile::Options());
            // Tips are switched off before the wizard opens, because otherwise they would appear
            // by themselves in each test. The tips test turns the setting on again.
            app.settings->setValue (WizardTips::settingKey (SelectiveMaskWizard::tipsName), false);
            AppServices::install (&app);
        }

        void TearDown() override
        {
            // The condition is never true, so this simply delivers queued messages for 100 ms
            // before the components are taken apart.
            pumpUntil ([] { return false; }, 100);
            // The search starts afresh after each deletion. A deleted component leaves its parent,
            // so the next lookup finds another one or null, and the loop ends. The modal state is
            // ended before the delete.
            for (auto* tips = GuiTestSupport::findNamed (app, "SxInfoWizardController"); tips != nullptr;
                 tips = GuiTestSupport::findNamed (app, "SxInfoWizardController"))
            {
                tips->exitModalState (0);
                delete tips;
            }
            while (auto* slide = GuiTestSupport::findNamed (app, "maskSlideinComponent"))
                delete slide;
            // photo is declared after document and is therefore destroyed first, so the view has
            // to let go of the image here. The services are cleared below for the same reason: app
            // ends with the fixture.
            document.setDisplayImage (nullptr);
            app.removeChildComponent (&document);
            app.removeChildComponent (&app.page);
            AppServices::install (nullptr);
        }

        // Uses EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a
        // function that returns a value. If the opening fails, wizard and slideIn can be null, so
        // callers that depend on them check first. A second call in the same test replaces both
        // pointers.
        SelectiveMaskWizard* open (const SelectMaskData& mask = {}, const SelectMaskRecipe& recipe = {})
        {
            EXPECT_TRUE (openSelectiveMaskWizard (delegate, &app.page, photo.get(), mask, recipe));
            wizard = dynamic_cast<SelectiveMaskWizard*> (GuiTestSupport::findNamed (app, "SelectiveMaskWizard"));
            slideIn = dynamic_cast<SxSlideInComponent*> (GuiTestSupport::findNamed (app, "maskSlideinComponent"));
            return wizard.getComponent();
        }

        // A drag of the tool across the photo, in photo pixels.
        void stroke (SxBrushLineTool& tool, juce::Point<float> from, juce::Point<float> to)
        {
            // The tool takes positions in the view, cut to whole pixels, while the tests think in
            // photo pixels, so each point is converted first.
            auto view = [this] (juce::Point<float> p) { return document.imageToView (SxVertex (p.x, p.y)); };
            const auto a = view (from);
            tool.beginStrokeAt ((int) a.x, (int) a.y);
            // Twelve evenly spaced moves, the last of them on the end point. On the 360-pixel
            // photo a drag from 0.42 to 0.58 of the width covers 57.6 pixels, which makes 4.8
            // photo pixels per move.
            for (int i = 1; i <= 12; ++i)
            {
                const auto p = view (from + (to - from) * ((float) i / 12.0f));
                tool.continueStrokeAt ((int) p.x, (int) p.y);
            }
            const auto b = view (to);
            tool.endStrokeAt ((int) b.x, (int) b.y);
        }

        // Waits until the render timer has stopped or the wizard is gone; the safe pointer makes
        // the second case visible as null. The further 60 ms let messages that are still queued
        // arrive before a test looks at the outcome.
        void waitForRender()
        {
            EXPECT_TRUE (pumpUntil ([this] { return wizard == nullptr || ! wizard->isTimerRunning (SelectiveMaskWizard::renderTimer); }));
            pumpUntil ([] { return false; }, 60);
        }

        // Starts the slide-out and then calls the timer callback by hand instead of waiting for
        // the animation, so the delegate has been told by the time this returns. A failed ASSERT
        // leaves only this helper, not the test that called it.
        void apply()
        {
            ASSERT_NE (slideIn, nullptr);
            slideIn->slideOut();
            slideIn->timerCallback (201);
        }

        // Closes the panel as a click outside it would, again with a direct timer callback. Unlike
        // apply(), this route gives up the edits.
        void dismiss()
        {
            ASSERT_NE (slideIn, nullptr);
            slideIn->mouseUpOutsideWhenModal();
            slideIn->timerCallback (200);
        }

        GuiTestSupport::TestWindow window { 900, 560 };
        WizardApp app;
        GenericAppDocument document { false };
        std::unique_ptr<SxImageRgbaBytes> photo;
        std::unique_ptr<juce::TemporaryFile> settingsFile;
        CountingDelegate delegate;
        // Becomes null by itself when the wizard is deleted, which the waits and the Escape test
        // rely on. slideIn below is a plain pointer without that protection, so use it only while
        // the panel exists.
        juce::Component::SafePointer<SelectiveMaskWizard> wizard;
        SxSlideInComponent* slideIn = nullptr;
    };
}

// Pins the state right after opening: the wizard paints over the document, its keep tool is
// active, and it fills the width of the page. The component names checked here are the ones the
// other tests use to find the controls, so renaming a control breaks those lookups too.
TEST_F (MaskWizardTest, OpensAsASlideInWithTheKeepBrushActive)
{
    ASSERT_NE (open(), nullptr);
    ASSERT_NE (slideIn, nullptr);
    EXPECT_EQ (document.getPaintCallback(), wizard.getComponent());
    EXPECT_EQ (AppServices::get().getActiveTool(), wizard->getKeepTool());
    EXPECT_EQ (wizard->getWidth(), app.page.getWidth());
    for (const char* name : { "brushOnTool", "brushOffTool", "resetButton", "autoSelectButton", "randomizeButton", "invertButton",
                              "infoButton", "brushSizeSlider", "ToolHolder", "ToolHolder2" })
        EXPECT_NE (GuiTestSupport::findNamed (*wizard, name), nullptr) << name;
    EXPECT_EQ (GuiTestSupport::findNamed (*wizard, "brushSizeSlider")->getBounds(), juce::Rectangle<int> (14, 110, 222, 46));
    EXPECT_EQ (wizard->getKeepTool()->getButton().getBounds(), juce::Rectangle<int> (48, 10, 50, 27));
    EXPECT_FLOAT_EQ (wizard->getKeepTool()->getBrushSize(), 40.0f) << "the tools keep their default until the slider moves";
    // The work holds its own brush size, 30, beside the tools' 40. The two agree only after the
    // slider has been handled.
    EXPECT_FLOAT_EQ (wizard->getWork().brushSize, 30.0f);
    EXPECT_EQ (wizard->getWork().maskBrush->getSize(), 30.0f);
    apply();
}

// With nothing edited, applying sends maskEditingEnded alone. After an edit, the tests below
// expect the mask and the recipe instead, without that call. Either way the delegate gets one kind
// of answer, not both.
TEST_F (MaskWizardTest, ApplyUntouchedOnlyEndsEditing)
{
    open();
    apply();
    EXPECT_EQ (delegate.calls, juce::StringArray { "maskEditingEnded" });
    EXPECT_EQ (document.getPaintCallback(), nullptr);
    EXPECT_EQ (AppServices::get().getActiveTool(), nullptr);
}

TEST_F (MaskWizardTest, AKeepStrokeThenApplyHandsOverTheStrokeAndTracedCurves)
{
    // The wizard is opened with a recipe that differs from the default, so the last check proves
    // that painting clears it rather than that it was empty all along.
    SelectMaskRecipe arrived;
    arrived.Mode = 5;
    arrived.SourceStamp = 9;
    open ({}, arrived);
    const float w = (float) photo->getWidth(), h = (float) photo->getHeight();
    stroke (*wizard->getKeepTool(), { w * 0.42f, h * 0.5f }, { w * 0.58f, h * 0.5f });
    EXPECT_TRUE (wizard->isTimerRunning (SelectiveMaskWizard::renderTimer)) << "the GrabCut render follows the stroke";
    apply();   // at once: the pending render runs first
    EXPECT_EQ (delegate.calls, (juce::StringArray { "selectiveMaskChanged", "selectMaskRecipeChanged" }));
    ASSERT_EQ (delegate.mask.strokes.size(), 1u);
    EXPECT_EQ (delegate.mask.strokes[0].strokeStyle, 0);
    EXPECT_GT (delegate.mask.strokes[0].points.size(), 3u);
    EXPECT_FALSE (delegate.mask.curves.empty());
    EXPECT_EQ (delegate.recipe, SelectMaskRecipe());
}

// "Randomize Mask" then a drag at once: the first dab runs the pending render, whose modal loop
// delivers the rest of the drag. That rest starts no second worker on the same work, and the stroke
// joins the mask once the render has ended.
TEST_F (MaskWizardTest, ADragGoingOnWhileItsRenderRunsWaitsForIt)
{
    open();
    // The opening render has to be over first; the render that the first dab runs is then the one
    // asked for by the randomize button.
    waitForRender();
    wizard->controlChanged (GuiTestSupport::findNamed (*wizard, "randomizeButton"));
    ASSERT_TRUE (wizard->getWork().randomPending);

    auto& tool = *wizard->getKeepTool();
    auto view = [this] (float fx, float fy)
    {
        return document.imageToView (SxVertex (fx * (float) photo->getWidth(), fy * (float) photo->getHeight()));
    };
    // Counts the visible activity panels directly on the document, which stands for the number of
    // renders in progress. Each comparison yields 0 or 1 and is added as a number.
    auto activityPanels = [this]
    {
        int n = 0;
        for (auto* child : document.getChildren())
            n += dynamic_cast<SxActivityContainer*> (child) != nullptr && child->isVisible();
        return n;
    };
    int mostPanels = 0;
    bool restDuringRender = false;
    // Posted before the drag starts, so it is delivered by the modal loop that beginStrokeAt
    // enters. It notes whether a render is running and then plays the rest of the drag from inside
    // that loop. The inner message is queued before the moves: had they started a second render,
    // its loop would deliver the count while two panels were showing.
    juce::MessageManager::callAsync ([&]
    {
        restDuringRender = wizard != nullptr && wizard->isRendering();
        // Counted after the rest of the drag: inside a second render's loop if it started one.
        juce::MessageManager::callAsync ([&] { mostPanels = std::max (mostPanels, activityPanels()); });
        for (int i = 1; i <= 12; ++i)
        {
            const auto p = view (0.42f + 0.16f * (float) i / 12.0f, 0.5f);
            tool.continueStrokeAt ((int) p.x, (int) p.y);
        }
        const auto end = view (0.58f, 0.5f);
        tool.endStrokeAt ((int) end.x, (int) end.y);
    });
    const auto start = view (0.42f, 0.5f);
    tool.beginStrokeAt ((int) start.x, (int) start.y);   // runs the random selection's render
    ASSERT_TRUE (restDuringRender) << "the rest of the drag came after the render";
    // Gives the counting message time to arrive if it has not run yet. The result is not checked
    // here, since the limit that matters is at most one panel.
    pumpUntil ([&] { return mostPanels > 0; }, 2000);
    EXPECT_LE (mostPanels, 1) << "a second render ran inside the first";
    ASSERT_NE (wizard, nullptr);
    EXPECT_FALSE (wizard->isRendering());
    ASSERT_EQ (wizard->getWork().mask.strokes.size(), 1u) << "the stroke that ended during the render is lost";
    EXPECT_GT (wizard->getWork().mask.strokes[0].points.size(), 3u);
    EXPECT_TRUE (wizard->isTimerRunning (SelectiveMaskWizard::renderTimer)) << "no render follows the stroke";
    waitForRender();
    EXPECT_FALSE (wizard->getWork().mask.curves.empty());
    apply();
    EXPECT_EQ (delegate.calls, (juce::StringArray { "selectiveMaskChanged", "selectMaskRecipeChanged" }));
}

// Applies without pumping, so the requested selection is still pending when the panel closes and
// has to be made on the way out. No stroke follows it, so the recipe survives, with a stamp
// computed from the photo.
TEST_F (MaskWizardTest, AutoSelectThenApplyAtOnceKeepsModeTwoAndTheStamp)
{
    ModelFolder models;
    models.add ("salient", ModelNames::salientObject);
    ScopedModelFolder scope (models.folder);
    open();
    wizard->controlChanged (GuiTestSupport::findNamed (*wizard, "autoSelectButton"));
    apply();
    EXPECT_EQ (delegate.calls, (juce::StringArray { "selectiveMaskChanged", "selectMaskRecipeChanged" }));
    EXPECT_EQ (delegate.recipe.Mode, 2);
    EXPECT_EQ (delegate.recipe.SourceStamp, computeSourceStamp (photo.get()));
    EXPECT_FALSE (delegate.mask.curves.empty());
}

TEST_F (MaskWizardTest, InvertingAnUnstampedRecipeResetsItOnApply)
{
    SelectMaskData mask;
    // One square goes in and two curves come out, since the inversion adds a curve when the mask
    // has no frame yet. The recipe has a mode but no stamp, so it falls back to the default; with
    // a stamp, the same mode would be kept and its Invert flag switched.
    mask.curves.push_back (square (20.0f, 20.0f, 60.0f));
    SelectMaskRecipe recipe;
    recipe.Mode = 1;
    open (mask, recipe);
    wizard->controlChanged (GuiTestSupport::findNamed (*wizard, "invertButton"));
    apply();
    EXPECT_EQ (delegate.calls, (juce::StringArray { "selectiveMaskChanged", "selectMaskRecipeChanged" }));
    ASSERT_EQ (delegate.mask.curves.size(), 2u);
    EXPECT_FALSE (delegate.mask.curves[1].positivePath);
    EXPECT_EQ (delegate.recipe, SelectMaskRecipe()) << "Mode 1 without a stamp cannot be made again";
}

TEST_F (MaskWizardTest, DismissalEndsEditingAndDiscardsTheEdits)
{
    open();
    const float w = (float) photo->getWidth(), h = (float) photo->getHeight();
    stroke (*wizard->getKeepTool(), { w * 0.4f, h * 0.5f }, { w * 0.6f, h * 0.5f });
    // The render is allowed to finish, so the wizard really holds a new selection when it is
    // dismissed. The missing selectiveMaskChanged then shows that the edits were dropped.
    waitForRender();
    dismiss();
    EXPECT_EQ (delegate.calls, juce::StringArray { "maskEditingEnded" });
}

TEST_F (MaskWizardTest, EscapeRemovesTheWizardWithoutACall)
{
    open();
    // Escape takes the wizard out of its parent but does not delete it and tells the delegate
    // nothing. With Shift held the key is not handled.
    EXPECT_TRUE (wizard->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (wizard->getParentComponent(), nullptr);
    EXPECT_TRUE (delegate.calls.isEmpty());
    EXPECT_FALSE (wizard->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    // The panel still closes; the orphaned wizard answers once and goes.
    dismiss();
    EXPECT_EQ (delegate.calls, juce::StringArray { "maskEditingEnded" });
    // The wizard is not deleted on the spot but later through the message loop, so the safe
    // pointer has to be polled.
    EXPECT_TRUE (pumpUntil ([this] { return wizard == nullptr; }, 2000));
}

TEST_F (MaskWizardTest, SliderSizesTheDabsAndTheTools)
{
    open();
    auto* slider = dynamic_cast<SxBrushSizeLabelSlider*> (GuiTestSupport::findNamed (*wizard, "brushSizeSlider"));
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->slider->getMinimum(), 10.0);
    EXPECT_EQ (slider->slider->getMaximum(), 200.0);
    // The synchronous notification reaches the slider's listeners before setValue returns. 10.7 is
    // chosen to tell the two uses apart: the mask brush is cut to 10, while the work, both tools
    // and the recorded stroke keep 10.7.
    slider->slider->setValue (10.7, juce::sendNotificationSync);
    wizard->controlChanged (slider);
    EXPECT_FLOAT_EQ (wizard->getWork().brushSize, 10.7f);
    EXPECT_EQ (wizard->getWork().maskBrush->getSize(), 10.0f);
    EXPECT_FLOAT_EQ (wizard->getKeepTool()->getBrushSize(), 10.7f);
    EXPECT_FLOAT_EQ (wizard->getRemoveTool()->getBrushSize(), 10.7f);
    const float w = (float) photo->getWidth(), h = (float) photo->getHeight();
    stroke (*wizard->getKeepTool(), { w * 0.45f, h * 0.5f }, { w * 0.55f, h * 0.5f });
    apply();
    ASSERT_EQ (delegate.mask.strokes.size(), 1u);
    EXPECT_FLOAT_EQ (delegate.mask.strokes[0].diameter, 10.7f);
}

TEST_F (MaskWizardTest, TipsOpenByThemselvesOnceAndAlwaysFromTheInfoButton)
{
    app.settings->setValue (WizardTips::settingKey (SelectiveMaskWizard::tipsName), true);
    open();
    EXPECT_TRUE (pumpUntil ([this] { return wizard->getTipsShown() == 1; }, 5000));
    // The fallback is true, so a setting that had been removed instead of stored as false would
    // fail here.
    EXPECT_FALSE (app.settings->getBoolValue (WizardTips::settingKey (SelectiveMaskWizard::tipsName), true));
    EXPECT_NE (GuiTestSupport::findNamed (app, "SxInfoWizardController"), nullptr);
    apply();

    open();
    // Waits the full 800 ms to give tips that open by themselves the time to show up. The count
    // belongs to the newly opened wizard and so starts at 0 again.
    pumpUntil ([] { return false; }, 800);
    EXPECT_EQ (wizard->getTipsShown(), 0) << "only the first opening shows them by itself";
    wizard->controlChanged (GuiTestSupport::findNamed (*wizard, "infoButton"));
    EXPECT_EQ (wizard->getTipsShown(), 1);
    apply();
}

TEST_F (MaskWizardTest, TheTintAndTheMarksShowOverThePhoto)
{
    open();
    const float w = (float) photo->getWidth(), h = (float) photo->getHeight();
    stroke (*wizard->getKeepTool(), { w * 0.4f, h * 0.45f }, { w * 0.6f, h * 0.55f });
    waitForRender();
    stroke (*wizard->getRemoveTool(), { w * 0.05f, h * 0.1f }, { w * 0.3f, h * 0.1f });
    waitForRender();
    const auto view = document.createComponentSnapshot (document.getLocalBounds());
    writeReviewPng (view, "mask-wizard/wizard-marks-over-butterfly.png");

    // Reads the snapshot at a photo position by converting it to view pixels. Both samples lie on
    // a mark: (0.5, 0.5) is the middle of the keep stroke, and 0.15 of the width falls between the
    // remove stroke's ends at 0.05 and 0.3.
    auto at = [&] (float x, float y) { const auto p = document.imageToView (SxVertex (x, y)); return view.getPixelAt ((int) p.x, (int) p.y); };
    const auto keep = at (w * 0.5f, h * 0.5f), remove = at (w * 0.15f, h * 0.1f);
    EXPECT_GT (keep.getGreen(), keep.getRed()) << "green keep mark";
    EXPECT_GT (remove.getRed(), remove.getGreen()) << "red remove mark";
    const auto& result = *wizard->getWork().result;
    int selected = 0;
    // A pixel counts as selected from 128 upwards. The two limits rule out an empty selection and
    // one that has spread over three quarters of the photo or more.
    for (int i = 0; i < result.getWidth() * result.getHeight(); ++i)
        selected += result.getData()[i] >= 128;
    EXPECT_GT (selected, 0);
    EXPECT_LT (selected, result.getWidth() * result.getHeight() * 3 / 4);
    apply();
}
