/*
 * Checks PresetManager when its categories come from a function instead of from the folder names.
 * Fixture builds a browser with numbered styles, each with its own folder, and Calls records what
 * the browser reports. Tests click segments through the window and then look at those records.
 * Some reports come in the click itself and others only after a timer or a scroll, so the tests
 * run the message loop between a click and its check. The browser does not rebuild its list after
 * a category choice; the test calls buildPanel() for that, as the owner would.
 */
#include "panels/PresetImageListCategory.h"
#include "panels/PresetManager.h"
#include "panels/PresetManagerCallback.h"
#include "panels/PresetSegmentController.h"
#include "widgets/layout/SxScroller.h"

#include "support/GuiTestSupport.h"
#include "support/ScratchFolder.h"

// The style browser's own build, where the categories are the effects of the current application:
// choices reported at once or once the bar has scrolled, the application bar and the Change App menu,
// the arrows' steps, and a disabled browser.
namespace
{
    // Names are returned from a field, so a test can swap the applications after the browser has
    // been built.
    struct Calls : PresetManagerCallback
    {
        juce::StringArray apps { "Painter", "Sketcher" };
        juce::Array<int> effects, chosenApps;
        juce::StringArray getAppNames() override { return apps; }
        void effectChosen (int index) override { effects.add (index); }
        // The expectations here run at every report, so a click on the bar and a choice from the
        // menu must both pass effect 0 and a true flag.
        void appChosenByIndex (int index, int effect, bool flag) override
        {
            EXPECT_EQ (effect, 0);
            EXPECT_TRUE (flag);
            chosenApps.add (index);
        }
    };

    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    using GuiTestSupport::runMessagesUntil;

    /** The generic browser with the Change App button the product's build adds. */
    struct Browser : PresetManager
    {
        using PresetManager::addChangeAppButton;
    };

    // Member order matters: the browser is declared last and so destroyed first, while the
    // callback, the categories and the window it refers to still exist.
    struct Fixture
    {
        explicit Fixture (int effectCount = 12, juce::StringArray hostKinds = {})
        {
            presets = scratch["EffectPresets"];
            for (int i = 0; i < effectCount; ++i)
            {
                // Shown name and folder name differ on purpose, "Style 3" against "Type3", so a
                // mix-up of the two shows in the checks.
                categories.push_back ({ "Style " + juce::String (i), "Type" + juce::String (i) });
                presets.getChildFile ("Type" + juce::String (i)).createDirectory();
            }
            // The only preset in the tree, so a list of size 1 proves that the browser is showing
            // Type2.
            presets.getChildFile ("Type2/Bright.pre").replaceWithText ("x");
            browser.callback = &calls;
            browser.effectPresetsFolder = presets;
            browser.usesLayerStack = false;
            browser.hasWorkingImage = [] { return true; };
            // Kinds are compared as whole texts, so "10" matches kind 10 and not kind 1. The list
            // is captured by value because the parameter is gone once the constructor returns.
            browser.isHostMode = [hostKinds] (int kind) { return hostKinds.contains (juce::String (kind)); };
            // Hands out a copy at each call, so a test that changes the categories sees the effect
            // at the next build.
            browser.currentCategories = [this] { return categories; };
            window.addAndMakeVisible (browser);
            browser.setBounds (0, 0, 900, 185);
            browser.buildPanel();
            pump (50);
        }

        // Converted at the time of the call, so a segment that has scrolled is clicked where it is
        // now. A point must not be kept across a scroll.
        juce::Point<int> centreOf (juce::Component* c) { return window.getLocalPoint (c, c->getLocalBounds().getCentre()); }
        juce::Point<int> entry (PresetSegmentController* bar, int i) { return centreOf (bar->getSegment (i)); }
        SxScroller& scroller() { return *browser.getPresetScroller(); }

        ScratchFolder scratch;
        juce::File presets;
        std::vector<PresetManager::Category> categories;
        Calls calls;
        GuiTestSupport::TestWindow window { 900, 300 };
        Browser browser;
    };
}

TEST (PresetManager, ACentredCategoryIsToldAtOnceOneThatScrollsWhenTheScrollEnds)
{
    Fixture f;
    auto* bar = f.browser.getCategoryBar();
    ASSERT_NE (bar, nullptr);
    ASSERT_EQ (bar->getNumSegments(), 12);
    EXPECT_EQ (f.browser.getCategoryNames()[3], "Style 3");
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Type0"));

    // The second entry is near the bar's left end: no scroll, told at once.
    f.window.click (f.entry (bar, 1));
    EXPECT_EQ (f.calls.effects, juce::Array<int> ({ 1 }));

    // The sixth must come to the middle first: told after 400 ms, and a second choice meanwhile wins.
    f.window.click (f.entry (bar, 5));
    EXPECT_EQ (f.calls.effects.size(), 1);
    EXPECT_TRUE (f.browser.isTimerRunning (PresetManager::categoryChosenTimer));
    // Stays inside the 400 ms wait, so the choice of 5 is still pending when 7 is clicked and must
    // be replaced by it.
    pump (150);
    f.window.click (f.entry (bar, 7));
    EXPECT_EQ (f.calls.effects.size(), 1);
    ASSERT_TRUE (runMessagesUntil ([&] { return f.calls.effects.size() == 2; }, 2000));
    EXPECT_EQ (f.calls.effects[1], 7);
    // Longer than the 400 ms delay, so a late report for entry 5 would have arrived by now and
    // made the count 3.
    pump (500);
    EXPECT_EQ (f.calls.effects.size(), 2);

    // The main component then refreshes the list for the selected category.
    f.browser.buildPanel();
    EXPECT_EQ (f.browser.getCurrentPresetFolder(), f.presets.getChildFile ("Type7"));
    f.browser.selectCategoryByName ("Style 2");
    EXPECT_EQ (bar->getSelectedIndex(), 2);
    EXPECT_EQ (f.browser.getPresetList()->getPresets().size(), 1);
}

TEST (PresetManager, TheApplicationBarAndTheChangeAppMenuChooseAnApplication)
{
    Fixture f;
    auto* apps = f.browser.getAppBar();
    ASSERT_NE (apps, nullptr);
    EXPECT_EQ (apps->getName(), "appSelectionSegmentController");
    ASSERT_EQ (apps->getNumSegments(), 2);
    f.window.click (f.entry (apps, 1));
    EXPECT_EQ (f.calls.chosenApps, juce::Array<int> ({ 1 }));

    // The main component switched: the bar follows and its categories are built again.
    f.categories.resize (3);
    // The categories are cut to three before this call because selectApp() reads them again. It
    // must not report the application back, or the count of choices checked below would be 2.
    f.browser.selectApp (0);
    EXPECT_EQ (apps->getSelectedIndex(), 0);
    EXPECT_EQ (f.browser.getCategoryBar()->getNumSegments(), 3);

    // Change App: a menu of the applications, ids from 1; 0 is a dismissal.
    auto* change = f.browser.addChangeAppButton();
    EXPECT_FALSE (change->isEnabled());
    f.browser.setEnabled (true);
    ASSERT_TRUE (change->isEnabled());
    f.window.click (f.centreOf (change));
    ASSERT_NE (f.browser.getAppMenu(), nullptr);
    EXPECT_EQ (f.browser.getAppMenu()->getNumItems(), 2);
    // Closing the menu without a choice must leave the record at the single click made on the bar.
    juce::PopupMenu::dismissAllActiveMenus();
    pump (100);
    EXPECT_EQ (f.calls.chosenApps.size(), 1);
    // Item ids start at 1 because 0 means dismissed, so id 2 is application index 1.
    f.browser.appMenuFinished (2);
    EXPECT_EQ (f.calls.chosenApps, juce::Array<int> ({ 1, 1 }));
}

TEST (PresetManager, ADisabledBrowserIgnoresBothBars)
{
    Fixture f;
    f.browser.setEnabled (false);
    // Entry 1 is not the selected one in either bar, so an enabled browser would report both
    // clicks.
    f.window.click (f.entry (f.browser.getCategoryBar(), 1));
    f.window.click (f.entry (f.browser.getAppBar(), 1));
    EXPECT_TRUE (f.calls.effects.isEmpty());
    EXPECT_TRUE (f.calls.chosenApps.isEmpty());
    f.browser.setEnabled (true);
    // The same click now reports, which shows that the silence before came from the disabled state
    // and not from a click that went astray.
    f.window.click (f.entry (f.browser.getAppBar(), 1));
    EXPECT_EQ (f.calls.chosenApps, juce::Array<int> ({ 1 }));
}

TEST (PresetManager, TheArrowsStepByFourFifthsOfTheViewAndStopAtTheEnds)
{
    Fixture f;
    auto& scroller = f.scroller();
    // Twelve tiles of 107 pixels make 1284; less the view, that is the furthest scroll position.
    // With a view of 800 the range is 484 while four fifths is 640, so the step would stop at 484.
    const int range = 12 * 107 - scroller.getViewWidth();
    ASSERT_GT (range, 0);
    auto* right = GuiTestSupport::findNamed (f.browser, "rightArrowButton");
    auto* left = GuiTestSupport::findNamed (f.browser, "leftArrowButton");
    ASSERT_TRUE (right->isVisible());
    EXPECT_FALSE (left->isVisible());
    // triggerClick() only posts a message, so nothing moves until the loop runs.
    dynamic_cast<juce::Button*> (right)->triggerClick();
    pump (20);
    ASSERT_TRUE (runMessagesUntil ([&] { return scroller.getViewPositionX() == juce::jmin (range, 4 * scroller.getViewWidth() / 5); }, 3000))
        << scroller.getViewPositionX();
    // Waited for on its own, as the arrow may appear a little after the position is reached.
    ASSERT_TRUE (runMessagesUntil ([&] { return left->isVisible(); }, 1000));
    dynamic_cast<juce::Button*> (left)->triggerClick();
    // The step to the right was at most four fifths of the view, so one step back is enough to
    // reach 0.
    ASSERT_TRUE (runMessagesUntil ([&] { return scroller.getViewPositionX() == 0; }, 3000));
}

TEST (PresetManager, TheApplicationChoiceDependsOnTheHostKindAndTheCount)
{
    struct Case { int apps; const char* hostKinds; bool shown; };
    // Two applications are enough for the choice and one is not. Host kinds 2, 7, 9 and 10 hide it
    // even with three; kind 4 does not.
    const Case cases[] = {
        { 2, "", true }, { 1, "", false }, { 3, "2", false }, { 3, "9", false }, { 3, "10", false }, { 3, "7", false }, { 3, "4", true },
    };
    for (auto& c : cases)
    {
        Fixture f (2, juce::StringArray::fromTokens (c.hostKinds, ",", {}));
        // The names change after the panel was built with two, so showsAppChoice() has to ask the
        // callback for the count at each call.
        f.calls.apps.clear();
        for (int i = 0; i < c.apps; ++i)
            f.calls.apps.add ("App " + juce::String (i));
        EXPECT_EQ (f.browser.showsAppChoice(), c.shown) << c.apps << " " << c.hostKinds;
    }
}
