/*
 * Lays out the complete main component in a test window and checks its geometry, splitter, control
 * states, tool choice, randomize hint and add-layer popover. Each test makes a Built, which
 * creates the window and a Product, starts them and runs the message loop until the start-up
 * slides have ended. The test then looks components up by name, compares their bounds in the main
 * component's coordinates, and sends mouse events through the window. Layer prototypes outlive a
 * component, so they are cleared before every start and after the last one. Settings stay in the
 * temporary home, which lets a restart read what an earlier run stored.
 */
#include "app/VelimoraAppComponent.h"
#include "app/window/GenericAppComponentStretchableLayoutResizerBar.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "panels/LayerController.h"
#include "layers/base/LayerItem.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxPanTool.h"
#include "widgets/buttons/SxGlobalRandomizeHintGlow.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/popover/SxPopoverComboBox.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/simple/SxLabel.h"

#include "support/GuiTestSupport.h"
#include "support/PhotoFiles.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

// The main window as the user-interface build lays it out, in the host kinds and sizes a person meets,
// and what its panels do with events sent through the window's peer.
namespace
{
    // The real component with its outside work replaced: presets are not rebuilt, subject
    // detection gives an empty result, and the exchange calls do nothing. The layout code itself
    // is inherited unchanged. Built::start() sets both flags before startUpSupport() and
    // buildUserInterface(), so they are in place whenever the overrides are called.
    struct Product : VelimoraAppComponent
    {
        // When false, the randomize button gets an empty text. The layout test expects the same
        // bounds with and without it, so the text must not influence the button's width.
        bool caption = true;
        bool secondCategory = false;
        void registerLayerPrototypes() override
        {
            // The base class registers first, so "Second" is added behind the product's own
            // category. Its list is empty, yet the category still counts: in host 0 it raises the
            // expected browser height from 155 to 185.
            VelimoraAppComponent::registerLayerPrototypes();
            if (secondCategory)
                addCategory ("Second", {});
        }
        juce::String getRandomizeButtonText() const override { return caption ? VelimoraAppComponent::getRandomizeButtonText() : juce::String(); }
        void rebuildBuiltInPresets (bool) override {}
        PhotoSubjectResult detectSubject (const SxImageRgbaBytes&) override { return {}; }
        // No exchange files here: the host kind alone is under test.
        void openExchangeFolder() override {}
        void reloadExchangeImage() override {}
    };

    // A started, built main component in a window of the given size.
    struct Built
    {
        // Members are destroyed in reverse order, so the home, declared first, outlasts the
        // component whose settings live in it.
        ScopedTemporaryHome home;
        std::unique_ptr<GuiTestSupport::TestWindow> window;
        std::unique_ptr<Product> main;

        explicit Built (int hostKind, int width = 1024, int height = 768, bool caption = true, bool secondCategory = false)
        {
            // Prototypes left by an earlier component would otherwise be registered a second time,
            // and the number of categories affects the layout.
            clearLayerPrototypes();
            start (hostKind, width, height, caption, secondCategory);
        }

        // The order matters here. Flags and host kind come before start-up and the build, the
        // component gets its size only once it is in the window, and appHasStarted() follows after
        // that, because the slides end at positions that depend on this size.
        void start (int hostKind, int width, int height, bool caption, bool secondCategory = false)
        {
            window = std::make_unique<GuiTestSupport::TestWindow> (width, height);
            main = std::make_unique<Product>();
            main->caption = caption;
            main->secondCategory = secondCategory;
            main->hostKind = hostKind;
            main->startUpSupport();
            main->previewRendersSuppressed = true;
            main->buildUserInterface();
            window->addAndMakeVisible (*main);
            main->setBounds (0, 0, width, height);
            // As after start-up: the style browser slides up and the ADJUST column opens.
            // Both first-run tours seen: a tour's bubble would take the window's input.
            for (auto* tour : { VelimoraAppComponent::loadPhotoTour, VelimoraAppComponent::paintingTour })
                main->getSettingsFile()->setValue ("SxPopupWizardController" + juce::String (tour), false);
            main->appHasStarted();
            // Waits at most 3 seconds for three things together: the column at its final x (768
            // for a width of 1024), the browser's lower edge at the window's bottom, and timer 101
            // stopped. Running out of time is not reported here; the wait simply ends and the
            // test's own expectations show the wrong positions.
            const auto end = juce::Time::getMillisecondCounter() + 3000;
            while (juce::Time::getMillisecondCounter() < end
                   && (main->getWindowParts().adjustColumn->getX() != width - 256
                       || main->getWindowParts().styleBrowserPanel->getBottom() != height
                       || main->isTimerRunning (101)))
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            // Gives messages that are still queued when the slides end a chance to be handled
            // before a test reads any state.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
        }

        // Ends the component and starts a new one in the same home (the settings stay).
        void restart (int width = 1024, int height = 768)
        {
            // The component is a child of the window, so it goes first. Pointers and references
            // taken from the old component or window are dead after this.
            main.reset();
            window.reset();
            clearLayerPrototypes();
            // The new start is in host 0 with the caption and one category, whatever the first
            // start used.
            start (0, width, height, true);
        }

        ~Built()
        {
            main.reset();
            window.reset();
            clearLayerPrototypes();
        }

        juce::Component* find (const juce::String& name) const
        {
            if (auto* c = GuiTestSupport::findNamed (*main, name))
                return c;
            // The fallback by component ID looks only at direct children of the main component,
            // not deeper.
            for (auto* c : main->getChildren())
                if (c->getComponentID() == name)
                    return c;
            return nullptr;
        }
        // getBounds() is relative to the parent, so the result is converted to the main
        // component's coordinates, and nested components can be compared with window positions. A
        // name that is not found gives an empty rectangle, which fails a comparison instead of
        // crashing.
        juce::Rectangle<int> boundsOf (const juce::String& name) const
        {
            auto* c = find (name);
            return c != nullptr ? main->getLocalArea (c->getParentComponent(), c->getBounds()) : juce::Rectangle<int>();
        }
        // The point also serves as a window position, because start() places the main component at
        // 0, 0.
        juce::Point<int> centreOf (juce::Component& c) const { return main->getLocalArea (c.getParentComponent(), c.getBounds()).getCentre(); }
    };
}

// Runs nine combinations of host kind, size, caption and categories, each with a fresh Built.
// Expected positions are computed from the width and height, so the larger window shows which
// parts stay at the left, follow the middle or stick to the right edge.
TEST (MainWindowLayout, ComponentsSitWhereTheirExpressionsPutThem)
{
    struct Case { int host; int w, h; bool caption; bool twoCategories; int browserHeight; };
    const Case cases[] = { { 0, 1024, 768, true, false, 155 }, { 0, 1600, 1000, true, false, 155 },
                           { 2, 1024, 768, true, false, 155 }, { 2, 1600, 1000, true, false, 155 },
                           { 4, 1024, 768, true, false, 155 }, { 4, 1600, 1000, true, false, 155 },
                           { 0, 1024, 768, false, false, 155 }, { 0, 1024, 768, true, true, 185 }, { 2, 1024, 768, true, true, 155 } };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("host %d, %d x %d, caption %d", c.host, c.w, c.h, (int) c.caption).toStdString());
        Built built (c.host, c.w, c.h, c.caption, c.twoCategories);
        auto& main = *built.main;
        const int W = c.w, H = c.h;

        EXPECT_EQ (built.boundsOf ("topBar"), juce::Rectangle<int> (0, 0, W, 33));
        // The browser has come up along the bottom: 155 high with one layer category or in an exchange
        // host, else 185.
        auto* browser = main.getWindowParts().styleBrowserPanel;
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getHeight(), c.browserHeight);
        EXPECT_EQ (browser->getBottom(), H);
        // The column fills the space between top bar and browser. For 1024 x 768 with a browser of
        // 155, the browser starts at 613 and the column is 256 x 580 at 768, 33.
        EXPECT_EQ (built.boundsOf ("effectControlComponent"), juce::Rectangle<int> (W - 256, 33, 256, browser->getY() - 33));
        // The document view fills what is left under the tool bar.
        const auto view = main.getDocumentView()->getBounds();
        EXPECT_EQ (view.getX(), 0);
        EXPECT_EQ (view.getY(), 63);
        // The view reaches one pixel under the column and one under the browser: at 1024 x 768 its
        // right edge is 769 and its bottom 614.
        EXPECT_EQ (view.getRight(), W - 256 + 1);
        EXPECT_EQ (view.getBottom(), browser->getY() + 1);

        const bool standalone = c.host == 0;
        // Outside host 0 the button may be absent, hidden or placed in another parent; all three
        // count as not offered. The null test comes first, so a missing button is never
        // dereferenced.
        EXPECT_EQ (built.find ("getPhotoButton") != nullptr && built.find ("getPhotoButton")->isVisible()
                       && built.find ("getPhotoButton")->getParentComponent() == &main, standalone);
        auto* save = built.find ("savePhotoButton");
        ASSERT_NE (save, nullptr);
        if (standalone)
        {
            EXPECT_EQ (built.boundsOf ("getPhotoButton"), juce::Rectangle<int> (16, 1, 50, 30));
            EXPECT_EQ (built.boundsOf ("savePhotoButton"), juce::Rectangle<int> (82, 1, 50, 30));
        }
        else
        {
            EXPECT_EQ (built.boundsOf ("savePhotoButton"), juce::Rectangle<int> (15, 5, 130, 24));
            // Only hosts 2 and 4 of the table get here, so the second text is the one for host 4.
            EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (save)->getTooltip(), c.host == 2 ? "Apply your image back to Host." : "Apply your image back to Lightroom.");
            ASSERT_NE (dynamic_cast<SxRoundRectangleButton*> (save), nullptr);
            EXPECT_EQ (dynamic_cast<SxRoundRectangleButton*> (save)->text, "Apply to Photo");
        }
        // The product's top bar: the icons in 32 x 30 slots around the middle, the two style menus
        // beside the randomize button on the right.
        const int middle = (W - 1024) / 2;
        // Half of the width beyond 1024, which keeps the icon group centred. A width of 1600 gives
        // 288, so the zoom-in button moves from 181 to 469. Neighbouring icons start 33 pixels
        // apart, one more than their width.
        if (standalone)
        {
            EXPECT_EQ (built.boundsOf ("cropButton").getX(), middle + 148);
        }
        EXPECT_EQ (built.boundsOf ("zoomInButton"), juce::Rectangle<int> (middle + 181, 1, 32, 30));
        EXPECT_EQ (built.boundsOf ("undoButton").getX(), middle + 214);
        EXPECT_EQ (built.boundsOf ("redoButton").getX(), middle + 247);
        EXPECT_EQ (built.boundsOf ("zoomOutButton").getX(), middle + 280);
        EXPECT_EQ (built.boundsOf ("originalButton").getX(), middle + 313);
        EXPECT_EQ (built.boundsOf ("infoButton"), juce::Rectangle<int> (W - 82, 1, 32, 30));
        EXPECT_EQ (built.boundsOf ("productsButton").getX(), W - 42);
        EXPECT_EQ (built.boundsOf ("newsButton").getX(), W - 676);
        EXPECT_FALSE (built.find ("newsButton")->isVisible());
        // From here the offsets count from the right edge. At 1024 the button covers 388 to 538,
        // the photo style menu 548 to 704 and the painting style menu 712 to 934, just before the
        // info button at 942.
        EXPECT_EQ (built.boundsOf ("randomizeButton"), juce::Rectangle<int> (W - 636, 5, 150, 24));
        EXPECT_EQ (built.boundsOf ("photoStyleMenu"), juce::Rectangle<int> (W - 476, 5, 156, 24));
        EXPECT_EQ (built.boundsOf ("paintingStyleMenu"), juce::Rectangle<int> (W - 312, 5, 222, 24));

        // The column: layer panel over the controls, the splitter at a quarter.
        auto* layers = main.getWindowParts().layerPanel;
        ASSERT_NE (layers, nullptr);
        const int columnHeight = main.getWindowParts().adjustColumn->getHeight();
        // The tolerance of one pixel allows for rounding a quarter to whole pixels.
        EXPECT_NEAR (layers->getHeight(), columnHeight * 0.25, 1.0);
        EXPECT_EQ (main.getWindowParts().resizerBar->getHeight(), 8);

        const auto picture = main.createComponentSnapshot (main.getLocalBounds());
        // Host, size, caption and category all go into the file name, so no case overwrites the
        // picture of another.
        EXPECT_TRUE (writeReviewPng (picture, juce::String::formatted ("window-layout-host%d-%dx%d%s%s.png", c.host, W, H,
                                                                       c.caption ? "" : "-nocaption", c.twoCategories ? "-2cat" : "")));
    }
}

TEST (MainWindowLayout, TheSplitterStopsAtItsLimitsAndItsSizesReturn)
{
    Built built (0);
    auto& main = *built.main;
    auto* bar = main.getWindowParts().resizerBar;
    ASSERT_NE (bar, nullptr);
    const int columnHeight = main.getWindowParts().adjustColumn->getHeight();
    auto& window = *built.window;

    // Starts from the bar's present centre, so a second drag works from wherever the first one
    // left the bar. The target may lie far outside the column; 0 and 2000 are used to push the bar
    // against its two limits.
    auto dragBarTo = [&] (int y)
    {
        const auto start = built.centreOf (*bar);
        window.press (start);
        window.drag ({ start.x, start.y + 4 });
        window.drag ({ start.x, y });
        window.release ({ start.x, y });
    };

    dragBarTo (0);
    EXPECT_NEAR (main.getWindowParts().layerPanel->getHeight(), columnHeight * 0.25, 1.5);
    dragBarTo (2000);
    // The controls area keeps its quarter: the layer panel stops at 80 % less the bar... bounded by both items.
    const int layerHeight = main.getWindowParts().layerPanel->getHeight();
    // The upper bound is rounded up with one pixel to spare, and the next check rounds the
    // controls' quarter down with one to spare, so pixel rounding cannot fail either.
    EXPECT_LE (layerHeight, (int) std::ceil (columnHeight * 0.8) + 1);
    EXPECT_GE (main.getWindowParts().adjustControls->getHeight(), (int) (columnHeight * 0.25) - 1);

    // The sizes are stored as negative proportions and come back after a restart.
    const double stored = main.getSettingsFile()->getDoubleValue ("layerSplitterBarSize");
    // Below -0.25 means a share larger than the default quarter. Without that, the check after the
    // restart could not tell a restored size from the default one.
    EXPECT_LT (stored, -0.25);
    built.restart();
    // Goes through built.main, because the restart has destroyed the component that the reference
    // main was bound to.
    EXPECT_NEAR (built.main->getWindowParts().layerPanel->getHeight(), layerHeight, 2.0);

    // Damaged values give the defaults.
    for (auto* value : { "nan", "1e300", "-7", "12" })
    {
        SCOPED_TRACE (value);
        // Each value breaks the stored form differently: "nan" is no usable number, 1e300 is
        // beyond any size, -7 would be seven times the column, and 12 has the wrong sign. Both
        // splitters get it, though only the layer panel's height is checked.
        built.main->getSettingsFile()->setValue ("layerSplitterBarSize", value);
        built.main->getSettingsFile()->setValue ("controlSplitterBarSize", value);
        // Written out before the restart, so the new component reads the damaged value from the
        // file.
        built.main->getSettingsFile()->saveIfNeeded();
        built.restart();
        EXPECT_NEAR (built.main->getWindowParts().layerPanel->getHeight(),
                     built.main->getWindowParts().adjustColumn->getHeight() * 0.25, 1.5);
    }
}

TEST (MainWindowLayout, DocumentControlsFollowTheFirstRender)
{
    Built built (0);
    auto& main = *built.main;
    auto* undo = built.find ("undoButton");
    ASSERT_NE (undo, nullptr);
    EXPECT_FALSE (undo->isEnabled());
    EXPECT_TRUE (built.find ("getPhotoButton")->isEnabled());
    // With no photo the style browser opens projects: a person reopens one after a restart.
    auto* browser = main.getWindowParts().styleBrowserPanel;
    ASSERT_NE (browser, nullptr);
    EXPECT_TRUE (browser->isEnabled());

    PhotoFiles::writePng (built.home.getFolder().getChildFile ("p.png"), 64, 48);
    main.openImage (built.home.getFolder().getChildFile ("p.png"), false);
    // A render overlay is modal while it runs; its dismissal turns the controls on.
    juce::Component overlay;
    // The parent does not take ownership. The overlay is a local declared after built, so it is
    // destroyed first and removes itself from the main component.
    main.addAndMakeVisible (overlay);
    main.showModalPanel (&overlay, 1);
    EXPECT_FALSE (main.controlsEnabled);
    EXPECT_FALSE (undo->isEnabled());
    EXPECT_FALSE (browser->isEnabled()) << "a preset chosen during the render";
    main.dismissModalPanel (&overlay);
    EXPECT_TRUE (main.controlsEnabled);
    // The test has made no edit by now; undo comes on together with the other document controls.
    EXPECT_TRUE (undo->isEnabled());
    EXPECT_TRUE (built.find ("zoomInButton")->isEnabled());
    EXPECT_TRUE (browser->isEnabled());
}

TEST (MainWindowLayout, ActiveToolRules)
{
    Built built (0);
    auto& main = *built.main;
    auto* pan = main.getPanTool();
    ASSERT_NE (pan, nullptr);
    // The build leaves the pan tool active.
    EXPECT_EQ (main.getActiveTool(), pan);
    EXPECT_TRUE (pan->isSelected());

    struct Tool : SxTool { int selections = 0; void setSelected (bool s) override { ++selections; SxTool::setSelected (s); } } other;
    main.setActiveTool (pan);   // the same tool: nothing
    EXPECT_TRUE (pan->isSelected());

    // A change of tool must show in three places: the old tool is deselected, the new one
    // selected, and the document view handed the same pointer.
    main.setActiveTool (&other);
    EXPECT_FALSE (pan->isSelected());
    EXPECT_TRUE (other.isSelected());
    EXPECT_EQ (main.getDocumentView()->getActiveTool(), &other);

    main.setActiveTool (nullptr);
    EXPECT_FALSE (other.isSelected());
    EXPECT_EQ (main.getActiveTool(), nullptr);
    EXPECT_EQ (main.getDocumentView()->getActiveTool(), nullptr);
    EXPECT_EQ (main.getDocumentView()->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // A receiving layer that refuses the tool keeps the previous one.
    struct Refusing : Layer { bool acceptsTool (SxTool*) override { return false; } };
    PhotoFiles::writePng (built.home.getFolder().getChildFile ("p.png"), 64, 48);
    main.openImage (built.home.getFolder().getChildFile ("p.png"), false);
    // Chosen while the refusing layer does not exist yet, so the later request for the pan tool
    // has a different tool to leave in place.
    main.setActiveTool (&other);
    auto* refusing = new Refusing();
    main.getLayerManager()->appendLayer (refusing);
    main.getLayerManager()->selectLayer (refusing, true);
    main.setActiveTool (pan);
    EXPECT_EQ (main.getActiveTool(), &other);
    // The refusing layer is deselected first, so it has no say when the tool is cleared. Clearing
    // matters because other is a local that is destroyed before built, and the main component must
    // not keep a pointer to it.
    main.getLayerManager()->selectLayer (nullptr, true);
    main.setActiveTool (nullptr);
}

TEST (MainWindowLayout, TheRandomizeHintPulsesAndRestoresTheButton)
{
    struct Frame { int tick; float p; };
    // The expected values fit a triangle wave of 50 ticks with its peak at 25, faded at both ends.
    // Tick 10 is 10/25 = 0.4, halved by the fade-in to 0.2. Tick 220 is 20 ticks into a wave, 0.8,
    // halved by the fade-out to 0.4. Tick 239 is 11 ticks before a wave's end and almost faded
    // out, about 0.011.
    const Frame frames[] = { { 0, 0.0f }, { 10, 0.2f }, { 25, 1.0f }, { 100, 0.0f }, { 220, 0.5f * 0.8f }, { 239, 11.0f / 25.0f * 0.025f } };
    for (auto& f : frames)
        EXPECT_NEAR (SxGlobalRandomizeHintGlow::pulseAmount (f.tick), f.p, 1e-5f) << f.tick;

    Built built (0);
    auto& main = *built.main;
    auto* button = dynamic_cast<SxRoundRectangleButton*> (built.find ("randomizeButton"));
    ASSERT_NE (button, nullptr);
    const auto normal = button->fillColour, down = button->pressedFillColour;
    const auto caption = button->label->findColour (juce::Label::textColourId);
    main.startRandomizeHints();
    auto* hint = dynamic_cast<SxGlobalRandomizeHintGlow*> (built.find ("globalRandomizeHintGlow"));
    ASSERT_NE (hint, nullptr);
    EXPECT_TRUE (hint->isVisible());
    // The glow reaches 12 pixels past the button on every side: 388, 5, 150 x 24 becomes 376, -7,
    // 174 x 48, so its top lies above the window's edge.
    EXPECT_EQ (hint->getBounds(), built.boundsOf ("randomizeButton").expanded (12));
    // No messages are dispatched in this test after the hint starts, so this loop alone advances
    // it and the count is exact. Tick 25 is the peak, where the caption is fully red.
    for (int i = 0; i < 25; ++i)
        hint->tickOnce();
    // Without the fill property only the caption pulses, toward red.
    EXPECT_EQ (button->label->findColour (juce::Label::textColourId), juce::Colour (250, 250, 250).interpolatedWith (juce::Colour (255, 20, 20), 1.0f));
    EXPECT_EQ (button->fillColour, normal);
    // Another 215 ticks bring the total to 240, where the hint stops and hides itself.
    for (int i = 25; i < 240; ++i)
        hint->tickOnce();
    EXPECT_FALSE (hint->isPulsing());
    EXPECT_FALSE (hint->isVisible());
    EXPECT_EQ (button->fillColour, normal);
    EXPECT_EQ (button->pressedFillColour, down);
    EXPECT_EQ (button->label->findColour (juce::Label::textColourId), juce::Colour (250, 250, 250));
    juce::ignoreUnused (caption);
}

namespace
{
    // The caption label of a popover row showing exactly that text, anywhere on the desktop.
    juce::Label* findPopoverRow (const juce::String& text)
    {
        // A depth-first search held in a std::function so that it can call itself. The name prefix
        // keeps out other labels with the same text, and isShowing() skips rows of a popover that
        // is no longer on screen.
        std::function<juce::Label* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Label*
        {
            if (auto* label = dynamic_cast<juce::Label*> (&c); label != nullptr && label->getText() == text
                && label->getName().startsWith ("popovercomboBoxLabel") && label->isShowing())
                return label;
            for (auto* child : c.getChildren())
                if (auto* found = search (*child))
                    return found;
            return nullptr;
        };
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* found = search (*desktop.getComponent (i)))
                return found;
        return nullptr;
    }

    // Runs the message loop for the given time, so that clicks and popovers posted as messages
    // take effect before the next check.
    void pump (int ms = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
}

TEST (MainWindowLayout, TheAddLayerPopoverOffersTheCatalogue)
{
    Built built (0);
    auto& main = *built.main;
    PhotoFiles::writePng (built.home.getFolder().getChildFile ("p.png"), 64, 48);
    main.openImage (built.home.getFolder().getChildFile ("p.png"), false);
    main.getWindowParts().layerPanel->update();
    auto* add = main.getWindowParts().layerPanel->getAddLayerButton();
    ASSERT_NE (add, nullptr);
    auto clickAt = [&] (juce::Component& c)
    {
        // The component may sit at any depth, so its centre is converted to window coordinates
        // before the click.
        const auto at = built.window->getLocalPoint (&c, c.getLocalBounds().getCentre());
        built.window->click (at);
        pump();
    };

    // One category: no heading; its groups in light blue.
    clickAt (*add);
    auto* group = findPopoverRow ("Velimora Pro >");
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->findColour (juce::Label::textColourId), juce::Colour (140, 210, 255));
    // "Auto Paint" is the first category's heading, which appears only once there is a second
    // category; the end of this test finds it.
    EXPECT_EQ (findPopoverRow ("Auto Paint"), nullptr);

    // " >" opens the group's own popover at the add button; its entry adds that layer with its row.
    const int before = main.getLayerManager()->getNumLayers();
    auto* row = group->getParentComponent();
    const auto inScreen = row->getScreenBounds().getCentre();
    // A null source means screen coordinates. The detour through the screen is needed because the
    // row may belong to a different top-level component than the test window.
    const auto at = built.window->getLocalPoint (nullptr, inScreen);
    built.window->click (at);
    pump (200);
    auto* allaPrima = findPopoverRow ("Alla Prima");
    ASSERT_NE (allaPrima, nullptr);
    // The first popover must be gone by now, so the group's popover replaces it and does not open
    // beside it.
    EXPECT_EQ (findPopoverRow ("Velimora Pro >"), nullptr);
    built.window->click (built.window->getLocalPoint (nullptr, allaPrima->getParentComponent()->getScreenBounds().getCentre()));
    pump (200);
    EXPECT_EQ (main.getLayerManager()->getNumLayers(), before + 1);
    // One layer has no row, so the rows now equal the earlier number of layers: starting from 1
    // layer there would be 2 layers and 1 row.
    EXPECT_EQ (main.getWindowParts().layerPanel->getRows().size(), (size_t) before);
    EXPECT_EQ (main.getWindowParts().adjustTitleLabel->getText(), "ADJUST : Alla Prima");

    // Two categories: each starts with a cyan heading that cannot be chosen.
    main.addCategory ("Second", {});
    main.addCatalogueLayer (main.getCatalogue().findPrototypeByDisplayName ("Alla Prima"));
    clickAt (*add);
    auto* heading = findPopoverRow ("Second");
    ASSERT_NE (heading, nullptr);
    EXPECT_EQ (heading->findColour (juce::Label::textColourId), juce::Colour (0, 237, 255));
    // The label's parent is the row that takes the click, so that is the component which has to be
    // disabled.
    EXPECT_FALSE (heading->getParentComponent()->isEnabled());
    ASSERT_NE (findPopoverRow ("Auto Paint"), nullptr);
    // A release outside closes it.
    built.window->click ({ 5, 700 });
    // Lets the click be handled before built takes the component and window away.
    pump (200);
}
