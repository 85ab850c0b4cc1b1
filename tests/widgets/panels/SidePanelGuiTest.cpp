/*
 * Checks a side panel in which a tab strip picks one of several pages, and a tool row that joins
 * the application's tools with those of the selected layer. The strip and the page controller
 * point at each other: laying out the pages fills the strip with tabs, and a click on a tab
 * travels back to select a page, record the choice in the layer and open a text bubble. The page
 * fixture deletes the pages itself. The tool row fixture builds on it and adds a layer stack and
 * the row, which is rebuilt after the selection changes.
 */
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/sliders/SxSlider.h"
#include "widgets/simple/SxLabel.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabComponentCallback.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxTabSegmentButton.h"
#include "widgets/tabs/SxTabSegmentController.h"
#include "widgets/tabs/SxTabTextAnimationComponent.h"
#include "panels/SxToolTabController.h"

#include "support/FakeMainComponent.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

namespace
{
    // A main component with a side panel made of a tab strip over a page controller, linked both ways,
    // and three application tools, the second of them the pan tool.
    class SidePanelApp : public FakeMainComponent
    {
    public:
        SidePanelApp()
        {
            for (auto* name : { "selectTool", "panTool", "zoomTool" })
                appTools.push_back (std::make_unique<SxTool> (name));
            // Both links are needed: through owner a clicked tab reaches the pages, and through
            // tabStrip the pages fill the strip. With centring off, the tabs start at the left of
            // their holder.
            strip.centred = 0;
            strip.owner = &pages;
            pages.tabStrip = &strip;
            pageController = &pages;
        }
        std::vector<SxTool*> getAppTools() const override
        {
            std::vector<SxTool*> tools;
            for (auto& tool : appTools)
                tools.push_back (tool.get());
            return tools;
        }
        // Relies on the order made in the constructor, so a test that still needs the pan tool may
        // remove tools from the end only.
        SxTool* getPanTool() const override { return appTools[1].get(); }

        std::vector<std::unique_ptr<SxTool>> appTools;
        SxTabSegmentController strip;
        SxMainTabController pages;
    };

    // Records which pages its pages reported as shown.
    struct PageOwner : SxMainTabComponentCallback
    {
        juce::StringArray shown;
        void tabPageSelected (SxMainTabComponent* page) override { shown.add (page->getName()); }
    };

    class SidePanelTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.addAndMakeVisible (app);
            app.setBounds (0, 0, 500, 400);
            app.addAndMakeVisible (app.strip);
            // The strip ends at 244 + 256 = 500, the app's right edge, which is what makes a long
            // bubble run out of room there.
            app.strip.setBounds (244, 10, 256, 40);
            app.addAndMakeVisible (app.pages);
            app.pages.setBounds (244, 90, 256, 300);
            AppServices::install (&app);
        }
        void TearDown() override
        {
            // The controller lets go of the pages while they are still alive. They are deleted
            // afterwards, because the fixture's list is what owns them.
            app.pages.clearPages();
            for (auto* page : pages)
                delete page;
            AppServices::install (nullptr);
        }

        // Makes n pages named after their titles and shows them as the main component would.
        void showPages (const juce::StringArray& titles, Layer* layer)
        {
            // Pages from an earlier call leave the controller but stay in the fixture's list until
            // teardown, so the two lists share their indices only after the first call in a test.
            app.pages.clearPages();
            // The layer is where the user's choice of tab is recorded. It may be null, and then
            // the pages work without a record.
            app.pages.layer = layer;
            for (auto& title : titles)
            {
                auto* page = new SxMainTabComponent (0, false);
                // The name also gives the page's tab its text, which the bubble shows later.
                page->setName (title);
                page->tabCallback = &owner;
                pages.push_back (page);
                app.pages.addPage (page);
            }
            app.pages.layoutTabs();
        }

        juce::Point<int> centreOfTab (int index)
        {
            // Needs the tabs to exist, so showPages() has to run first. The result is in window
            // coordinates, as the click expects.
            auto* tab = app.strip.getTab (index);
            return window.getLocalArea (tab, tab->getLocalBounds()).getCentre();
        }

        GuiTestSupport::TestWindow window { 500, 400 };
        SidePanelApp app;
        PageOwner owner;
        std::vector<SxMainTabComponent*> pages;
    };

    // The controller hides a page by setting its alpha to 0, so the alpha tells which page is
    // shown.
    float alphaOf (SxMainTabComponent* page) { return page->getAlpha(); }
}

TEST_F (SidePanelTest, OnePageShowsNoStripAndNoHighlight)
{
    showPages ({ "Adjust" }, nullptr);
    ASSERT_NE (app.strip.getHolder(), nullptr);
    EXPECT_FALSE (app.strip.getHolder()->isVisible());
    EXPECT_EQ (app.pages.getSelectedIndex(), 0);
    EXPECT_EQ (alphaOf (pages[0]), 1.0f);

    // The image starts fully transparent, so a pixel that still has an alpha of 0 was not painted.
    juce::Image image (juce::Image::ARGB, 256, 40, true);
    juce::Graphics g (image);
    app.strip.paintEntireComponent (g, false);
    EXPECT_EQ (image.getPixelAt (10, 20).getAlpha(), 0); // nothing painted
}

TEST_F (SidePanelTest, TabsSitSpacingApartAndLayoutRunsOnce)
{
    showPages ({ "Adjust", "Tools", "Mask" }, nullptr);
    ASSERT_EQ (app.strip.getNumTabs(), 3);
    auto* holder = app.strip.getHolder();
    EXPECT_TRUE (holder->isVisible());
    // Tabs of 24 (house pictures of 48) with 14 between them, the first at 7.
    EXPECT_EQ (holder->getWidth(), 3 * (14 + 24));
    // The tabs start at 7, 45 and 83. The last ends at 107, which leaves 7 before the holder's
    // edge at 114. Vertically they are centred in the strip: (40 - 24) / 2 = 8.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (app.strip.getTab (i)->getX(), 7 + i * 38);
        EXPECT_EQ (app.strip.getTab (i)->getY(), 8);
        EXPECT_EQ (app.strip.getTab (i)->getName(), juce::String (i));
    }
    // A second layout has nothing to do. An unchanged holder pointer shows that the tabs were not
    // built again.
    app.strip.layoutTabs();
    EXPECT_EQ (app.strip.getHolder(), holder);

    app.strip.setSelectedTab (7, true, true); // beyond the last: nothing
    EXPECT_EQ (app.strip.getSelectedTab(), app.strip.getTab (0));
}

TEST_F (SidePanelTest, ClickingTabsSelectsPagesAndRecordsOnlyUserChoices)
{
    Layer layer;
    showPages ({ "Adjust", "Tools", "Mask" }, &layer);
    app.pages.selectPage (1, false); // from code: shown, not recorded
    EXPECT_EQ (app.pages.getSelectedIndex(), 1);
    // The layer still holds 0 although page 1 is showing, because the selection did not come from
    // the user.
    EXPECT_EQ (layer.getSelectedTabIndex(), 0);
    EXPECT_EQ (alphaOf (pages[0]), 0.0f);
    EXPECT_EQ (alphaOf (pages[1]), 1.0f);
    // Forgets the reports made so far, so that the list shows only what the clicks cause.
    owner.shown.clear();

    // The selected tab takes no clicks: nothing happens.
    window.click (centreOfTab (1));
    EXPECT_EQ (app.strip.lastBubble, nullptr);
    EXPECT_TRUE (owner.shown.isEmpty());

    window.click (centreOfTab (2));
    EXPECT_EQ (app.pages.getSelectedIndex(), 2);
    EXPECT_EQ (layer.getSelectedTabIndex(), 2);
    EXPECT_EQ (owner.shown, juce::StringArray ({ "Mask" }));
    EXPECT_EQ (alphaOf (pages[1]), 0.0f);
    EXPECT_EQ (alphaOf (pages[2]), 1.0f);
    // Hidden pages let clicks through to the shown one.
    for (int i = 0; i < 3; ++i)
    {
        // A component with an alpha of 0 still takes mouse clicks. The hidden pages lie over the
        // same area, so they have to be told to let clicks pass.
        bool self = false, children = false;
        pages[(size_t) i]->getInterceptsMouseClicks (self, children);
        EXPECT_EQ (self, i == 2);
    }
    ASSERT_NE (app.strip.lastBubble, nullptr);
    EXPECT_EQ (app.strip.lastBubble->getLabel()->getText(), "Mask");
}

TEST_F (SidePanelTest, BubbleStaysInsideTheMainComponentAndGoesWithItsPicture)
{
    showPages ({ "Adjust", "A rather long page name" }, nullptr);
    window.click (centreOfTab (1));
    // Both are watched through safe pointers: the bubble deletes itself, and its picture is a
    // child of the main component, not of the bubble.
    juce::Component::SafePointer<SxTabTextAnimationComponent> bubble (app.strip.lastBubble.getComponent());
    ASSERT_NE (bubble, nullptr);
    juce::Component::SafePointer<SxImageComponent> picture (bubble->getBubbleImage());
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (picture->getParentComponent(), &app);
    const auto box = picture->getBounds();
    EXPECT_EQ (box.getWidth(), bubble->getLabel()->getTextWidth() + 30);
    EXPECT_LE (box.getRight(), app.getWidth()); // pushed left from the right edge
    EXPECT_GE (box.getX(), 0);
    const auto tab = app.getLocalArea (app.strip.getTab (1), app.strip.getTab (1)->getLocalBounds());
    // Only the horizontal place is kept inside the main component. For a tab at y 18 the bubble's
    // top would be -5 + 18 - 20 - 4 = -11.
    EXPECT_EQ (box.getY(), -5 + tab.getY() - 20 - 4);

    // Shown for 300 + 1000 ms, then a 300 ms fade and deletion 350 ms after it began: 1650 ms.
    EXPECT_EQ (bubble->getTimerInterval (101), 1300);
    // The timers are fired by hand, so the test need not wait. Timer 101 begins the fade and
    // starts 103, and 103 deletes the bubble, after which it may be touched through the safe
    // pointer only.
    bubble->timerCallback (101);
    EXPECT_EQ (bubble->getTimerInterval (103), 350);
    EXPECT_EQ (bubble->fadingOut, 1);
    bubble->timerCallback (103);
    EXPECT_EQ (bubble, nullptr);
    EXPECT_EQ (picture, nullptr); // no invisible picture left in the main component
}

TEST_F (SidePanelTest, BubbleAtTheLeftEdgeStartsAtZero)
{
    auto* bubble = new SxTabTextAnimationComponent();
    juce::Component::SafePointer<SxTabTextAnimationComponent> alive (bubble);
    bubble->setText ("Adjust the painting");
    juce::Component tab;
    app.addAndMakeVisible (tab);
    // The tab is 24 wide and touches the left edge. A wider bubble centred over it would start
    // below zero, so its x has to be raised to 0.
    tab.setBounds (0, 200, 24, 24);
    bubble->positionAbove (&tab, -5);
    EXPECT_EQ (bubble->getBubbleImage()->getX(), 0);
    delete bubble;
    EXPECT_EQ (app.getNumChildComponents(), 3); // strip, pages and the tab: the picture went too
}

TEST_F (SidePanelTest, RenamingAPageRenamesItsBubbleText)
{
    auto* page = new SxMainTabComponent (0, false);
    // The page is never given to the controller, but it goes into the fixture's list so that
    // teardown deletes it.
    pages.push_back (page);
    page->setName ("Adjust");
    EXPECT_EQ (page->getTabButton()->message, "Adjust");
    page->setName ("Brush");
    EXPECT_EQ (page->getTabButton()->message, "Brush");
    EXPECT_EQ (page->getTabName(), "Brush");
    EXPECT_EQ (page->getTabButton()->getWidth(), 24);

    page->setTabImages (juce::Image (juce::Image::ARGB, 60, 40, true), juce::Image (juce::Image::ARGB, 60, 40, true),
                        juce::Image (juce::Image::ARGB, 60, 40, true));
    // A tab is half as wide as its picture: 60 gives 30, as 48 gives the 24 seen above. A page
    // with pictures of its own no longer reports a tab name.
    EXPECT_EQ (page->getTabButton()->getWidth(), 30);
    EXPECT_TRUE (page->getTabName().isEmpty());
}

TEST_F (SidePanelTest, PagesRefilledAfterClearingGetNewTabs)
{
    showPages ({ "Adjust", "Tools" }, nullptr);
    // The strip deleted the tabs; the same pages shown again make new ones.
    auto first = pages;
    // The pages outlive this call but their tab buttons do not. A page that kept its old button
    // pointer would hand the strip a deleted object on the next layout.
    app.pages.clearPages();
    for (auto* page : first)
        app.pages.addPage (page);
    app.pages.layoutTabs();
    ASSERT_EQ (app.strip.getNumTabs(), 2);
    EXPECT_EQ (app.strip.getTab (1)->message, "Tools");
}

TEST_F (SidePanelTest, PageRowsAreInsetRegisteredAndFoundByName)
{
    auto* page = new SxMainTabComponent (0, false);
    pages.push_back (page);
    page->setSize (300, 400);
    auto* size = new SxSlider ("brushSize", nullptr);
    page->addControl (size, false);
    page->addMarkedControl (new SxSlider ("opacity", nullptr));
    page->addControlTriple (new SxSlider ("red", nullptr), new SxSlider ("green", nullptr),
                            new SxSlider ("blue", nullptr), false);
    page->refreshLayout();
    // The triple counts as three controls: 1 + 1 + 3 = 5.
    EXPECT_EQ (page->getRegisteredControlCount(), 5);
    EXPECT_EQ (page->findSlider ("brushSize"), size);
    EXPECT_EQ (page->findSlider ("nothing"), nullptr);
    EXPECT_EQ (page->getLayoutController()->getX(), 5); // rows inset whatever the layer asked
}

TEST_F (SidePanelTest, APageItsLayerDeletedIsSkipped)
{
    showPages ({ "Adjust", "Tools" }, nullptr);
    delete pages[1]; // the layer closed its panels first
    // Removes the dangling pointer from the fixture's list, so that teardown does not delete the
    // page a second time.
    pages.pop_back();
    app.pages.selectPage (1, true);
    // The deleted page keeps its slot as a null entry, so the indices of the other pages do not
    // shift and still match the tabs.
    EXPECT_EQ (app.pages.getPages()[1], nullptr);
    app.pages.selectPage (0, true);
    EXPECT_EQ (alphaOf (pages[0]), 1.0f);
}

//==============================================================================================
namespace
{
    class ToolRowTest : public SidePanelTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture runs first, because the row is placed in the app that it sets up.
            // The row fills y 50 to 80, between the strip and the pages.
            SidePanelTest::SetUp();
            app.addAndMakeVisible (row);
            row.setBounds (0, 50, 500, 30);
        }
        void TearDown() override
        {
            // The row is built once more with both flags off while the tools and the stack still
            // exist. It then leaves the app, which belongs to the base fixture and lives longer
            // than the row.
            row.buildToolRow (false, false);
            app.removeChildComponent (&row);
            SidePanelTest::TearDown();
        }

        Layer* addLayerWithTools (int count)
        {
            // The test does not delete the layer; once added, it is left to the stack. The first
            // tool is added as the layer's current one, which the row later makes active.
            auto* layer = new Layer();
            for (int i = 0; i < count; ++i)
                layer->addTool (new SxTool ("layerTool" + juce::String (i)), i == 0);
            stack.addLayer (layer);
            return layer;
        }

        // The stack is declared before the row that points to it, so it is also destroyed after
        // the row.
        LayerManager stack;
        SxToolTabController row { &stack };
    };

    juce::Component* childNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
            if (child->getName() == name)
                return child;
        return nullptr;
    }
}

TEST_F (ToolRowTest, ButtonsDividerAndOptionsSitAtTheirPlaces)
{
    auto* layer = addLayerWithTools (2);
    stack.selectLayer (layer, true);
    row.buildToolRow (true, true);

    // Each step of 39 is a button of 24 and a gap of 15. The last button ends at 180, the divider
    // follows 18 later at 198, and the options begin 18 after its 2 pixels, at 218.
    const int expected[] = { 0, 39, 78, 117, 156 };
    const SxTool* tools[] = { app.appTools[0].get(), app.appTools[1].get(), app.appTools[2].get(),
                              layer->getTools()[0], layer->getTools()[1] };
    for (int i = 0; i < 5; ++i)
    {
        auto& button = const_cast<SxTool*> (tools[i])->getButton();
        EXPECT_EQ (button.getParentComponent(), &row);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (expected[i], 3, 24, 24));
    }
    juce::Component* divider = nullptr;
    for (auto* child : row.getChildren())
        if (dynamic_cast<SxImageComponent*> (child) != nullptr)
            divider = child;
    ASSERT_NE (divider, nullptr);
    EXPECT_EQ (divider->getBounds(), juce::Rectangle<int> (198, 3, 2, 23));
    ASSERT_NE (row.getOptionsHolder(), nullptr);
    EXPECT_EQ (row.getOptionsHolder()->getX(), 218);
    EXPECT_TRUE (row.getOptionsHolder()->isVisible());

    // The layer's current tool becomes active; its options fill the holder.
    EXPECT_EQ (row.getActiveTool(), layer->getTools()[0]);
    // The row and the main component each keep an active tool, and the two have to agree.
    EXPECT_EQ (app.getActiveTool(), layer->getTools()[0]);
    EXPECT_EQ (layer->getTools()[0]->getOptionPanel().getParentComponent(), row.getOptionsHolder());
}

TEST_F (ToolRowTest, TwoSelectedLayersShowOnlyTheApplicationToolsWithThePanToolActive)
{
    auto* first = addLayerWithTools (2);
    auto* second = addLayerWithTools (1);
    stack.selectLayer (first, true);
    row.buildToolRow (true, true);
    EXPECT_EQ (row.getActiveTool(), first->getTools()[0]);

    // Passing false adds to the selection instead of replacing it, so both layers are now
    // selected.
    stack.selectLayer (second, false);
    ASSERT_EQ (stack.getSelectedLayers().size(), 2u);
    row.buildToolRow (true, true);
    // The rebuild has to take the first layer's buttons off the row again; the second layer's were
    // never put on it.
    EXPECT_EQ (first->getTools()[0]->getButton().getParentComponent(), nullptr);
    EXPECT_EQ (second->getTools()[0]->getButton().getParentComponent(), nullptr);
    EXPECT_EQ (row.getActiveTool(), app.getPanTool());
    EXPECT_EQ (app.getActiveTool(), app.getPanTool());
}

TEST_F (ToolRowTest, SelectionChangesMoveTheOptionsButOnlyApplicationToolsBecomeActive)
{
    auto* layer = addLayerWithTools (2);
    stack.selectLayer (layer, true);
    row.buildToolRow (true, true);
    auto* second = layer->getTools()[1];

    // No rebuild follows: the row reacts to the tool's own change of selection. It swaps the
    // options but leaves the active tool as it was.
    second->setSelected (true);
    EXPECT_EQ (second->getOptionPanel().getParentComponent(), row.getOptionsHolder());
    EXPECT_EQ (row.getActiveTool(), layer->getTools()[0]);
    second->setSelected (false);
    EXPECT_EQ (row.getOptionsHolder()->getNumChildComponents(), 0);

    // An application tool that becomes selected does change the active tool, unlike the layer's
    // tool above.
    app.appTools[2]->setSelected (true);
    EXPECT_EQ (row.getActiveTool(), app.appTools[2].get());
}

TEST_F (ToolRowTest, DisabledRowSwallowsClicksUntilEnabled)
{
    row.buildToolRow (true, true);
    // Clears the active tool that the build has set, so that any effect of the clicks below can be
    // seen.
    app.setActiveTool (nullptr);
    auto& toolButton = app.appTools[0]->getButton();
    const auto button = window.getLocalArea (&toolButton, toolButton.getLocalBounds()).getCentre();

    // Disabling lays a cover over the whole row, and this cover receives the click in place of the
    // button beneath it.
    row.setEnabled (false);
    ASSERT_NE (row.getBlockingCover(), nullptr);
    EXPECT_EQ (row.getBlockingCover()->getBounds(), row.getLocalBounds());
    EXPECT_EQ (row.getBlockingCover()->getName(), "blockingComponent");
    window.click (button);
    EXPECT_EQ (app.getActiveTool(), nullptr);

    row.setEnabled (true);
    EXPECT_EQ (row.getBlockingCover(), nullptr);
    EXPECT_EQ (childNamed (row, "blockingComponent"), nullptr);
    window.click (button); // the button asks for its tool
    EXPECT_EQ (app.getActiveTool(), app.appTools[0].get());
}

TEST_F (ToolRowTest, ALayerDeletingItsToolsLeavesTheRowSafe)
{
    auto* layer = addLayerWithTools (2);
    stack.selectLayer (layer, true);
    row.buildToolRow (true, true);
    // This count includes the buttons of both layer tools; the check below expects exactly those
    // two to disappear.
    const int shown = row.getNumChildComponents();
    // The row is not told by the test. It has to drop the buttons, the options and its active tool
    // by itself as the tools are deleted.
    layer->deleteTools(); // the active tool among them
    EXPECT_EQ (row.getNumChildComponents(), shown - 2);
    EXPECT_EQ (row.getOptionsHolder()->getNumChildComponents(), 0);
    row.buildToolRow (true, true);
    // With no layer tools left, the rebuilt row falls back to the pan tool.
    EXPECT_EQ (row.getActiveTool(), app.getPanTool());
}

TEST_F (ToolRowTest, NoToolsGiveAnEmptyRow)
{
    app.appTools.clear();
    row.buildToolRow (true, true);
    // Without tools, not even the divider or the options holder is made.
    EXPECT_EQ (row.getNumChildComponents(), 0);
    EXPECT_EQ (row.getActiveTool(), nullptr);
}

//==============================================================================================
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/simple/SxColorComponent.h"

namespace
{
    // A 48 x 48 tool picture: a ring, or a filled disc for the pressed state.
    juce::Image toolPicture (juce::Colour colour, bool filled)
    {
        // The picture is twice the button's size of 24, so it is drawn at half scale. It starts
        // transparent, which leaves the area around the ring clear.
        juce::Image image (juce::Image::ARGB, 48, 48, true);
        juce::Graphics g (image);
        g.setColour (colour);
        if (filled)
            g.fillEllipse (8, 8, 32, 32);
        else
            g.drawEllipse (8, 8, 32, 32, 4.0f);
        return image;
    }
}

TEST_F (ToolRowTest, PictureOfASidePanelWithTabsToolsAndANamingDialog)
{
    // Wide enough for the dialog, centred on the main component, to clear the side panel.
    window.setSize (900, 500);
    app.setBounds (0, 0, 900, 500);
    SxColorComponent side;
    side.setColor (0x2B2B2BFFu);
    app.addAndMakeVisible (side);
    side.setBounds (644, 0, 256, 500);
    // Adding a component to a new parent takes it off the old one. The three move from the app
    // into the side panel, and the bounds below are relative to that panel.
    for (auto* child : { static_cast<juce::Component*> (&row), static_cast<juce::Component*> (&app.strip),
                         static_cast<juce::Component*> (&app.pages) })
        side.addAndMakeVisible (child);
    row.setBounds (8, 6, 248, 30);
    app.strip.setBounds (0, 40, 256, 40);
    app.pages.setBounds (0, 80, 256, 420);

    const juce::Colour colours[] = { juce::Colour (200, 200, 200), juce::Colour (79, 195, 212), juce::Colour (230, 180, 90) };
    auto* layer = addLayerWithTools (2);
    stack.selectLayer (layer, true);
    int i = 0;
    // The zoom tool is left out because it is removed before the row is built.
    std::vector<SxTool*> all { app.appTools[0].get(), app.appTools[1].get(), layer->getTools()[0], layer->getTools()[1] };
    for (auto* tool : all)
    {
        // The colours repeat after three, so the fourth tool gets the first colour again.
        const auto colour = colours[(i++) % 3];
        tool->getButton().setImages (false, true, true, toolPicture (colour, false), 1.0f, {}, toolPicture (colour, false), 1.0f, {},
                         toolPicture (colour, true), 1.0f, {});
    }
    // Four buttons suit this narrower row of 248: the last ends at 117 + 24 = 141, which puts the
    // options at 179 instead of 218. The pan tool keeps its index of 1.
    app.appTools.pop_back();
    row.buildToolRow (true, true);

    showPages ({ "Adjust", "Brush", "Mask" }, layer);
    auto* naming = new SxNamingDialog ("savePresetDialog", nullptr, "Preset Name");
    // Ends the opening animation and moves everything to its final place, so that the picture does
    // not catch the dialog halfway.
    naming->animator.cancelAllAnimations (true);
    naming->getEditor().setText ("Evening light");
    window.repaint();

    EXPECT_TRUE (writeReviewPng (window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f),
                                 "side-panel-tabs-tools-dialog.png"));
    // The dialog leaves its modal state before it is deleted, and this test is what deletes it.
    naming->exitModalState (0);
    delete naming;
    row.buildToolRow (false, false);
    // The side panel is a local object and is gone before teardown runs. The strip, the pages and
    // the row therefore go back to the app, where the teardown code expects them.
    for (auto* child : { static_cast<juce::Component*> (&app.strip), static_cast<juce::Component*> (&app.pages) })
        app.addAndMakeVisible (child);
    app.addAndMakeVisible (row);
    app.removeChildComponent (&side);
}
