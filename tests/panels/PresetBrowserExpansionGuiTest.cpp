/*
 * Builds a preset browser at the bottom of a 900 by 700 test window, drives it with mouse events
 * and direct calls, and reads back bounds, child order and the names of files it asks to load.
 * Fixture writes presets and settings to a scratch folder, installs the services and builds the
 * browser before a test begins. Animated changes need the message loop, so tests wait for a state
 * before checking it, while setExpanded with false as its second argument shows its result
 * straight away. The hover tests share the fixture but reach the preview through a static call, as
 * it is a child of the window.
 */
#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "panels/PresetImageListCategory.h"
#include "panels/PresetManagerCallback.h"
#include "panels/PresetManagerCategory.h"
#include "panels/PresetSegmentController.h"
#include "panels/browser/PresetImageButtonHoverOverComponent.h"
#include "panels/browser/PresetImageListButton.h"
#include "widgets/buttons/SxExpandTabButton.h"
#include "widgets/callouts/SxCallOutBox.h"

#include "support/GuiTestSupport.h"
#include "support/PhotoFiles.h"
#include "support/ReviewPng.h"
#include "support/ScratchFolder.h"
#include "support/TestPaths.h"

// The style browser widened upwards over its window by its tab: the widened height, the grid of
// thumbnails, the order of the window's parts, a thumbnail chosen while wide, and other panels. Then
// the large preview a thumbnail shows while the mouse rests on it.
namespace
{
    // Keeps leaf names in order of arrival, so a test can tell which preset loaded and that it
    // loaded just once.
    struct Calls : PresetManagerCallback
    {
        juce::StringArray loaded;
        void loadPresetFile (const juce::File& file) override { loaded.add (file.getFileName()); }
    };

    // Both pointers are borrowed and stay null until Fixture's constructor sets them. Moving the
    // view later changes the room the browser may grow into, which the height test relies on.
    struct ViewServices : AppServices
    {
        juce::Component* view = nullptr;
        juce::Component* main = nullptr;
        juce::Component* getDocumentViewComponent() const override { return view; }
        juce::Component* getMainComponent() const override { return main; }
    };

    // Runs the message loop for the whole time given. Where there is a state to wait for,
    // runMessagesUntil ends sooner and reports a failure.
    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    using GuiTestSupport::runMessagesUntil;

    // The expected positions follow from these: the dock's top is 700 - 155 = 545, and a browser
    // widened to 497 has its top at 203.
    constexpr int windowWidth = 900, windowHeight = 700, browserHeight = 155;

    // Member order matters: browser is declared last and so destroyed first, while the window,
    // settings and callback it points to still exist.
    struct Fixture
    {
        // With withTab false the browser gets no expand tab, and its getPanelComponent returns the
        // browser itself instead of a separate dock.
        explicit Fixture (bool withTab = true)
        {
            // The destructor's body uninstalls the services again before any member, services
            // included, is destroyed.
            AppServices::install (&services);
            juce::PropertiesFile::Options options;
            options.applicationName = "browser";
            options.filenameSuffix = ".settings";
            settings = std::make_unique<juce::PropertiesFile> (scratch["browser.settings"], options);
            presets = scratch["EffectPresets"];
            for (auto* folder : { "Glaze", "Impasto" })
                presets.getChildFile (folder).createDirectory();
            const char* photos[] = { "fruits.jpg", "baboon.jpg", "building.jpg", "butterfly.jpg", "aloeL.jpg" };
            const auto oil = presets.getChildFile ("Oil");
            oil.createDirectory();
            // Twelve presets share five photos, so Oil 1, Oil 6 and Oil 11 get the same one. The
            // grid test needs more presets than one row holds.
            for (int i = 0; i < 12; ++i)
            {
                const auto name = "Oil " + juce::String (i + 1);
                oil.getChildFile (name + ".pre").replaceWithText ("x");
                TestPaths::fixturePhoto (photos[i % 5]).copyFileTo (oil.getChildFile (name + ".jpg"));
            }
            // Written before buildPanel so that the browser opens on Oil; Glaze and Impasto are
            // empty and would give the tests no tiles.
            settings->setValue ("LastPresetFolder", "Oil");

            // A document view from the top bar down to the browser, behind it.
            view.setComponentID ("documentView");
            window.addAndMakeVisible (view);
            // The height is 700 - 155 - 40 = 505, so the view ends at 545, exactly where the
            // browser starts.
            view.setBounds (0, 40, windowWidth, windowHeight - browserHeight - 40);
            services.view = &view;
            services.main = &window;
            window.addAndMakeVisible (other);
            other.setBounds (0, 0, windowWidth, 40);

            browser.callback = &calls;
            browser.settings = settings.get();
            browser.effectPresetsFolder = presets;
            browser.hasWorkingImage = [] { return true; };
            window.addAndMakeVisible (browser);
            browser.setBounds (0, windowHeight - browserHeight, windowWidth, browserHeight);
            if (withTab)
                browser.addExpandTab();
            browser.buildPanel();
            pump (50);
        }
        ~Fixture() { AppServices::uninstall (&services); }

        PresetBrowserExpansion& expansion() { return browser.getExpansion(); }
        // Null for a fixture built without a tab, so just the tests that keep the default may use
        // it unchecked.
        SxExpandTabButton* tab() { return expansion().getTab(); }
        // Mouse events take window coordinates. Ask again after anything has moved, since the
        // point is worked out from the current bounds.
        juce::Point<int> centreOf (juce::Component* c) { return window.getLocalPoint (c, c->getLocalBounds().getCentre()); }
        // False if the animation is still running when the wait gives up, so callers assert on it
        // before reading final bounds.
        bool settled() { return runMessagesUntil ([this] { return ! expansion().isAnimating(); }); }
        // A higher child index is nearer the front in JUCE, so comparing two of these tells which
        // part covers the other.
        int indexOf (juce::Component& c) { return window.getIndexOfChildComponent (&c); }

        ScratchFolder scratch;
        ViewServices services;
        std::unique_ptr<juce::PropertiesFile> settings;
        juce::File presets;
        Calls calls;
        GuiTestSupport::TestWindow window { windowWidth, windowHeight };
        juce::Component view, other;
        PresetManagerCategory browser;
    };
}

// Clicks the tab twice and measures against the dock, which keeps its place while the browser
// leaves those bounds and comes back to them.
TEST (PresetBrowserExpansion, TheTabWidensTheBrowserIntoAGridAndNarrowsItAgain)
{
    Fixture f;
    auto* dock = f.browser.getPanelComponent();
    ASSERT_NE (dock, &f.browser);
    ASSERT_NE (f.tab(), nullptr);
    EXPECT_EQ (dock->getBounds(), f.browser.getBounds());
    // The tab is centred, 900 / 2 - 30 = 420, and its top is 700 - 155 - 14 = 531, so its lower
    // edge meets the browser's top at 545.
    EXPECT_EQ (f.tab()->getBounds(), juce::Rectangle<int> (windowWidth / 2 - 30, windowHeight - browserHeight - 14, 60, 14));
    EXPECT_TRUE (f.tab()->isVisible());
    EXPECT_TRUE (f.tab()->getPointsUp());
    EXPECT_EQ (f.tab()->getTooltip(), "Show more presets");
    // Kept to check at the end that narrowing puts the browser back at its old depth among the
    // window's children.
    const int restingIndex = f.indexOf (f.browser);
    auto* list = f.browser.getPresetList();
    ASSERT_EQ (list->getPresets().size(), 12);

    // Up to the view's top + 14: one bar row, four grid rows of pitch 115 (128 - 13), nine spare.
    f.window.click (f.centreOf (f.tab()));
    // The flag changes with the click itself; the bounds are worth reading only once the animation
    // has settled.
    EXPECT_TRUE (f.expansion().isExpanded());
    ASSERT_TRUE (f.settled());
    // The room below 40 + 14 is 646. Less 28 and 9 it is 609, enough for five rows of 115, but the
    // limit of four gives 497.
    EXPECT_EQ (f.expansion().getExpandedHeight(), 28 + 4 * 115 + 9);
    EXPECT_EQ (f.browser.getBounds(), juce::Rectangle<int> (0, windowHeight - 497, windowWidth, 497));
    EXPECT_EQ (dock->getBounds(), juce::Rectangle<int> (0, windowHeight - browserHeight, windowWidth, browserHeight));
    EXPECT_EQ (f.tab()->getY(), f.browser.getY() - 14);
    EXPECT_FALSE (f.tab()->getPointsUp());
    EXPECT_EQ (f.tab()->getTooltip(), "Show fewer presets");
    EXPECT_TRUE (list->gridLayout);
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (0, 28, windowWidth, 497 - 28));
    // Raised over every other part, the tab over it.
    EXPECT_GT (f.indexOf (f.browser), f.indexOf (f.view));
    EXPECT_GT (f.indexOf (f.browser), f.indexOf (f.other));
    EXPECT_EQ (f.indexOf (*f.tab()), f.window.getNumChildComponents() - 1);
    // The grid: tiles of 76 in rows 115 apart.
    const auto first = list->findTile ("Oil 1.pre")->getBounds();
    const auto grid = PresetImageListCategory::gridGeometry (128, windowWidth);
    EXPECT_EQ (first.getWidth(), 76);
    // Tiles fill a row before starting the next, so with n columns tile n + 1 is the first of the
    // second row.
    EXPECT_EQ (list->findTile (("Oil " + juce::String (grid.columns + 1) + ".pre").toRawUTF8())->getY(), first.getY() + 115);
    pump (300);
    EXPECT_TRUE (writeReviewPng (f.window.createComponentSnapshot (f.window.getLocalBounds()), "browser-expanded-grid.png"));

    f.window.click (f.centreOf (f.tab()));
    ASSERT_TRUE (f.settled());
    EXPECT_FALSE (f.expansion().isExpanded());
    EXPECT_FALSE (f.expansion().isMultiRow());
    EXPECT_FALSE (list->gridLayout);
    EXPECT_EQ (f.browser.getBounds(), dock->getBounds());
    EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (0, 28, windowWidth, 128));
    EXPECT_EQ (f.indexOf (f.browser), restingIndex);
    EXPECT_TRUE (f.tab()->getPointsUp());
}

// Asks for the height without widening, so one fixture serves each case; the last part widens once
// to check that the bounds agree.
TEST (PresetBrowserExpansion, TheWidenedHeightStaysBetweenTheDockAndTheViewTop)
{
    Fixture f;
    struct Case { int viewTop; bool viewBeside; int expected; };
    // The room is 700 less the view's top + 14, less 37 for the bar row and the spare. A top of
    // 400 leaves 249, which holds two whole rows, so the height is 267.
    const Case cases[] = {
        { 40, true, 28 + 4 * 115 + 9 },   // much room: four rows at most
        { 300, true, 28 + 3 * 115 + 9 },  // (700 - 314 - 37) / 115 = 3 rows
        { 400, true, 28 + 2 * 115 + 9 },
        { 470, true, browserHeight },     // one row (152) is less than the dock: the dock's height
        { 600, false, 497 },              // a view elsewhere: 14 below the parent's top
    };
    juce::Component elsewhere;
    for (auto& c : cases)
    {
        // Index 0 puts the view behind the browser. In the other branch, adding it to another
        // component takes it out of the window while the services still return it, so its own top
        // no longer sets the limit.
        if (c.viewBeside)
            f.window.addAndMakeVisible (f.view, 0);
        else
            elsewhere.addChildComponent (f.view);
        f.view.setTopLeftPosition (0, c.viewTop);
        EXPECT_EQ (f.expansion().getExpandedHeight(), c.expected) << c.viewTop;
    }
    f.window.addAndMakeVisible (f.view, 0);
    f.view.setTopLeftPosition (0, 300);
    f.expansion().setExpanded (true, false);
    EXPECT_EQ (f.browser.getHeight(), 382);
    // 700 - 382 = 318. The 4 is what remains of the 349 of room after three rows of 115.
    EXPECT_EQ (f.browser.getY(), 300 + 14 + 4);
}

TEST (PresetBrowserExpansion, AThumbnailChosenWhileWideLoadsOnceNarrowed)
{
    Fixture f;
    f.expansion().setExpanded (true, false);
    ASSERT_EQ (f.browser.getHeight(), 497);
    auto* tile = f.browser.getPresetList()->findTile ("Oil 3.pre");
    f.window.click (f.centreOf (tile));
    // The click has started the narrowing and left the file as the pending preset; loading waits
    // until the browser is narrow again.
    EXPECT_TRUE (f.calls.loaded.isEmpty());
    EXPECT_TRUE (f.expansion().isAnimating());
    EXPECT_EQ (f.expansion().getPendingPreset().getFileName(), "Oil 3.pre");
    // The tab is ignored while the preset waits.
    f.expansion().tabClicked();
    EXPECT_FALSE (f.expansion().isExpanded());
    ASSERT_TRUE (runMessagesUntil ([&] { return ! f.calls.loaded.isEmpty(); }));
    EXPECT_EQ (f.calls.loaded, juce::StringArray ({ "Oil 3.pre" }));
    EXPECT_EQ (f.browser.getBounds(), f.browser.getPanelComponent()->getBounds());
    EXPECT_FALSE (f.expansion().isMultiRow());

    // Narrow: a click loads at once.
    f.window.click (f.centreOf (f.browser.getPresetList()->findTile ("Oil 4.pre")));
    EXPECT_EQ (f.calls.loaded, juce::StringArray ({ "Oil 3.pre", "Oil 4.pre" }));
}

TEST (PresetBrowserExpansion, ACallOutLeavesItWideAnotherPanelNarrowsItAtOnce)
{
    Fixture f;
    f.expansion().setExpanded (true, false);
    juce::Label content ({}, "call-out");
    content.setSize (100, 40);
    {
        // The content is declared outside this block because it has to outlive the call-out that
        // shows it.
        SxCallOutBox callOut (content, { 100, 100, 10, 10 }, &f.window);
        f.browser.collapseForPanel (&callOut);
    }
    // The browser's own list and a null panel do not count as another panel, so neither may narrow
    // it.
    f.browser.collapseForPanel (f.browser.getPresetList());
    f.browser.collapseForPanel (nullptr);
    EXPECT_TRUE (f.expansion().isExpanded());
    EXPECT_EQ (f.browser.getHeight(), 497);

    juce::Component dialog;
    f.window.addAndMakeVisible (dialog);
    f.browser.collapseForPanel (&dialog);
    EXPECT_FALSE (f.expansion().isExpanded());
    EXPECT_EQ (f.browser.getBounds(), f.browser.getPanelComponent()->getBounds());
    EXPECT_FALSE (f.expansion().isRaised());
    // The bounds and the depth go back within the call, but the list leaves its grid only after
    // messages have run.
    ASSERT_TRUE (runMessagesUntil ([&] { return ! f.expansion().isMultiRow(); }, 2000));
    EXPECT_FALSE (f.browser.getPresetList()->gridLayout);
}

TEST (PresetBrowserExpansion, TheTabHidesWhileSlidOutAndTheRowsFollowAResize)
{
    Fixture f;
    auto* dock = f.browser.getPanelComponent();
    // A top of 700 puts the dock just past the window's lower edge. The browser and its tab must
    // follow within the call, as no messages are run before the checks.
    dock->setTopLeftPosition (0, windowHeight);
    EXPECT_EQ (f.browser.getY(), windowHeight);
    EXPECT_FALSE (f.tab()->isVisible());
    dock->setTopLeftPosition (0, windowHeight - browserHeight);
    EXPECT_TRUE (f.tab()->isVisible());

    // Widened, a narrower window lays the grid out again 100 ms later.
    f.expansion().setExpanded (true, false);
    auto* list = f.browser.getPresetList();
    const int columnsBefore = PresetImageListCategory::gridGeometry (128, list->getWidth()).columns;
    dock->setSize (400, browserHeight);
    // The tile is checked for null before its position is read. The new layout is there once the
    // list is 400 wide and Oil 5 has dropped below the first row.
    ASSERT_TRUE (runMessagesUntil ([&] { return list->findTile ("Oil 1.pre") != nullptr && list->getWidth() == 400
                                       && list->findTile ("Oil 5.pre")->getY() > list->findTile ("Oil 1.pre")->getY(); }, 3000));
    EXPECT_LT (PresetImageListCategory::gridGeometry (128, 400).columns, columnsBefore);
    EXPECT_TRUE (f.expansion().isExpanded());
}

TEST (PresetBrowserExpansion, SlidingOutNarrowsAtOnceAndMovesTheDock)
{
    Fixture f;
    f.expansion().setExpanded (true, false);
    ASSERT_TRUE (f.expansion().isRaised());
    // Narrowing and lowering happen inside this call, while the dock's slide goes on in the
    // message loop.
    f.browser.slideClose();
    EXPECT_FALSE (f.expansion().isExpanded());
    EXPECT_FALSE (f.expansion().isRaised());
    // The resting place as an expression: the top at the parent's height and 155 high, which keeps
    // the dock out of sight at any window height.
    const auto parked = "0, parent.height, left + parent.width, top + " + juce::String (browserHeight);
    ASSERT_TRUE (runMessagesUntil ([&] { return getBoundsExpression (*f.browser.getPanelComponent()) == parked; }, 3000));
    EXPECT_EQ (f.browser.getPanelComponent()->getY(), windowHeight);
    EXPECT_EQ (f.browser.getBounds(), f.browser.getPanelComponent()->getBounds());
    EXPECT_FALSE (f.tab()->isVisible());

    f.browser.slideOpen();
    // The start of the text is enough here, as the number after it is checked through the position
    // it gives, 700 - 155 = 545.
    ASSERT_TRUE (runMessagesUntil ([&] { return getBoundsExpression (*f.browser.getPanelComponent()).startsWith ("0, parent.height - "); }, 3000));
    EXPECT_EQ (f.browser.getPanelComponent()->getY(), windowHeight - browserHeight);
    EXPECT_TRUE (f.tab()->isVisible());
    EXPECT_EQ (f.browser.getY(), windowHeight - browserHeight);
}

// Without a dock, setExpanded has to leave the state, the height and the child order alone, and a
// click loads its preset at once as in a narrow browser.
TEST (PresetBrowserExpansion, WithoutADockNothingWidens)
{
    Fixture f (false);
    EXPECT_EQ (f.browser.getPanelComponent(), &f.browser);
    EXPECT_EQ (f.expansion().getTab(), nullptr);
    const int index = f.indexOf (f.browser);
    f.expansion().setExpanded (true, false);
    EXPECT_FALSE (f.expansion().isExpanded());
    EXPECT_FALSE (f.expansion().isRaised());
    EXPECT_EQ (f.indexOf (f.browser), index);
    EXPECT_EQ (f.browser.getHeight(), browserHeight);
    f.window.click (f.centreOf (f.browser.getPresetList()->findTile ("Oil 2.pre")));
    EXPECT_EQ (f.calls.loaded, juce::StringArray ({ "Oil 2.pre" }));
}

//==============================================================================================
// The hover preview

namespace
{
    // Tells three cases apart: empty when no preview is open, "?" when one is open without its
    // label, otherwise the label's text, which is the preset's name without its extension.
    juce::String hoverName()
    {
        auto* callOut = PresetImageListButton::getCurrentHoverCallOut();
        if (callOut == nullptr)
            return {};
        auto* label = dynamic_cast<juce::Label*> (GuiTestSupport::findNamed (*callOut, "presetHoverOverLabel"));
        return label != nullptr ? label->getText() : "?";
    }
}

TEST (PresetThumbnailHover, APreviewShowsBesideTheTileAndFollowsTheMouse)
{
    Fixture f;
    auto* list = f.browser.getPresetList();
    auto* third = list->findTile ("Oil 3.pre");
    f.window.move (f.centreOf (third));
    auto* callOut = PresetImageListButton::getCurrentHoverCallOut();
    ASSERT_NE (callOut, nullptr);
    EXPECT_EQ (callOut->getParentComponent(), &f.window);
    EXPECT_TRUE (callOut->isVisible());
    // The target is the tile's area in window coordinates, because the call-out lives in the
    // window. The preview must leave the tile's centre uncovered.
    EXPECT_EQ (callOut->getTargetArea(), f.window.getLocalArea (third, third->getLocalBounds()));
    EXPECT_FALSE (callOut->getBounds().contains (callOut->getTargetArea().getCentre()));
    EXPECT_EQ (hoverName(), "Oil 3");
    auto* preview = dynamic_cast<PresetImageListButton*> (third)->getHoverPreview();
    ASSERT_NE (preview, nullptr);
    EXPECT_EQ (preview->getBounds().getWidth(), 300);
    EXPECT_EQ (preview->getBounds().getHeight(), 300);
    auto* picture = dynamic_cast<juce::ImageComponent*> (GuiTestSupport::findNamed (*preview, "hoverOverImage"));
    ASSERT_NE (picture, nullptr);
    // Two juce::Image objects are equal when they share the same pixel data, so the preview has to
    // reuse the tile's image; a copy with equal pixels would fail.
    EXPECT_EQ (picture->getImage(), dynamic_cast<juce::ImageButton*> (third)->getNormalImage());
    // The picture starts 22 down and is 278 high, which takes it to the lower edge of the 300.
    EXPECT_EQ (picture->getBounds(), juce::Rectangle<int> (0, 22, 300, 278));
    pump (200);
    EXPECT_TRUE (writeReviewPng (f.window.createComponentSnapshot (f.window.getLocalBounds()), "browser-hover-preview.png"));

    // A second tile closes the first preview; leaving the list closes the second; the preview takes
    // no clicks, so the tiles it covers still answer.
    f.window.move (f.centreOf (list->findTile ("Oil 4.pre")));
    EXPECT_EQ (hoverName(), "Oil 4");
    EXPECT_EQ (dynamic_cast<PresetImageListButton*> (third)->getHoverPreview(), nullptr);
    EXPECT_EQ (GuiTestSupport::findNamed (f.window, "presetHoverCallOut") , PresetImageListButton::getCurrentHoverCallOut());
    // This point is over the view, well above the browser's top at 545, so the mouse has left the
    // list.
    f.window.move ({ 450, 200 });
    EXPECT_EQ (PresetImageListButton::getCurrentHoverCallOut(), nullptr);
    EXPECT_EQ (GuiTestSupport::findNamed (f.window, "presetHoverCallOut"), nullptr);

    // A click closes it and chooses the tile.
    f.window.click (f.centreOf (list->findTile ("Oil 5.pre")));
    EXPECT_EQ (PresetImageListButton::getCurrentHoverCallOut(), nullptr);
    EXPECT_EQ (f.calls.loaded, juce::StringArray ({ "Oil 5.pre" }));
}

TEST (PresetThumbnailHover, APreviewClosesByItselfAfterTenSecondsAndWithItsTile)
{
    Fixture f;
    auto* list = f.browser.getPresetList();
    f.window.move (f.centreOf (list->findTile ("Oil 2.pre")));
    // Read after the preview has opened, so the time measured can fall a little short of hoverMs.
    // The margin of 100 ms below allows for that.
    const auto shown = juce::Time::getMillisecondCounter();
    ASSERT_NE (PresetImageListButton::getCurrentHoverCallOut(), nullptr);
    ASSERT_TRUE (runMessagesUntil ([] { return PresetImageListButton::getCurrentHoverCallOut() == nullptr; }, 15000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - shown, (juce::uint32) PresetImageListButton::hoverMs - 100);

    // A rebuild deletes the tile under the mouse: its preview goes with it.
    f.window.move (f.centreOf (list->findTile ("Oil 6.pre")));
    ASSERT_NE (PresetImageListButton::getCurrentHoverCallOut(), nullptr);
    // The check follows with no wait: the static lookup must not go on returning a preview whose
    // tile has been deleted.
    list->rebuild();
    EXPECT_EQ (PresetImageListButton::getCurrentHoverCallOut(), nullptr);
    EXPECT_EQ (GuiTestSupport::findNamed (f.window, "presetHoverCallOut"), nullptr);
}
