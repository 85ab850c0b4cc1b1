/*
 * Fills the share panel as the main window does and checks its geometry, its clicks and keys, and
 * its clearing. Entries carry their id as component name, and the panel turns the name of a
 * clicked button back into an id for its callback, which a recorder collects. The first two tests
 * share a fixture that shows the panel in a call-out; the last one uses a bare panel, as it needs
 * no window.
 */
#include "online/SxProShareController.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/simple/SxColorComponent.h"

namespace
{
    // Stands in for the panel's owner: actions keep their order, so a test compares the whole
    // history and notices a click that is reported twice.
    struct Recorder : SxProShareDialogCallback
    {
        std::vector<int> actions;
        int finished = 0;
        void performMenuAction (int id) override { actions.push_back (id); }
        void shareDialogFinished() override { ++finished; }
    };

    juce::Image appIcon (juce::Colour colour)
    {
        // The image starts cleared, so the corners outside the rounded square stay transparent. At
        // 56 pixels it is twice the 28 at which an entry shows it.
        juce::Image icon (juce::Image::ARGB, 56, 56, true);
        juce::Graphics g (icon);
        g.setColour (colour);
        g.fillRoundedRectangle (2.0f, 2.0f, 52.0f, 52.0f, 10.0f);
        return icon;
    }

    // The labels and separators of the content, in the order added.
    std::vector<juce::Component*> childrenNamed (juce::Component& content, const juce::String& name)
    {
        // Only direct children are looked at; the icon and label inside an entry are not found
        // this way.
        std::vector<juce::Component*> found;
        for (auto* child : content.getChildren())
            if (child->getName() == name)
                found.push_back (child);
        return found;
    }

    // Clicks and focus changes may arrive as posted messages, so tests run the loop briefly before
    // they look at the result.
    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    // The panel as the main window fills it, shown in its call-out from a button of the window.
    struct SharePanelFixture
    {
        // The call-out refers to the panel and the panel to the recorder, so they are declared in
        // the opposite order of their destruction, with the window going last.
        GuiTestSupport::TestWindow window { 700, 560 };
        Recorder recorder;
        SxProShareController panel { &recorder };
        std::unique_ptr<SxCallOutBox> callOut;

        SharePanelFixture()
        {
            // The width is set before the content is built, because the rows are laid out to it.
            // The height is provisional and is cut below to the content's height, at most 450.
            panel.setSize (SxProShareController::contentWidth, 1640);
            panel.buildContent();
            panel.addTitle ("Save");
            panel.addItem ("Save", ProShareObject::getPlaceholderIcon(), 0);
            panel.addItem ("Save Preset", ProShareObject::getPlaceholderIcon(), 2);
            panel.addTitle ("Social");
            panel.addItem ("Follow Us", ProShareObject::getPlaceholderIcon(), 8);
            panel.addTitle ("Send To...");
            panel.addItem ("Photos", appIcon (juce::Colours::orange), 100);
            panel.addItem ("Tolvane Artist", appIcon (juce::Colour (79, 195, 212)), 101);
            panel.addItem ("Tolvane Sketch", ProShareObject::getPlaceholderIcon(), 102);
            panel.setSize (SxProShareController::contentWidth, juce::jmin (panel.getContent()->getHeight(), 450));
            callOut = std::make_unique<SxCallOutBox> (panel, juce::Rectangle<int> (40, 10, 40, 30), &window);
            callOut->setVisible (true);
            pump();
        }

        juce::Point<int> centreInWindow (juce::Component& c) const
        {
            return window.getLocalPoint (&c, c.getLocalBounds().getCentre());
        }
    };
}

TEST (SharePanel, LayoutFollowsTheTables)
{
    SharePanelFixture f;
    auto& content = *f.panel.getContent();
    const int W = content.getWidth();
    EXPECT_EQ (W, f.panel.getScroller()->getWidth());

    const auto labels = childrenNamed (content, "SxShareDialogButtonLabel");
    ASSERT_EQ (labels.size(), 3u);
    // The first title: no gap, label at 8 - 10.
    EXPECT_EQ (labels[0]->getBounds(), juce::Rectangle<int> (5, -2, 260, 20));
    // "Social" follows two entries (8 + 10 + 5 + 2 * 45 = 113): 15 lower than 113 - 10 without the gap.
    EXPECT_EQ (labels[1]->getY(), 113 + 15 - 10);
    // The cast holds because the components of this name are the titles' labels.
    EXPECT_EQ (static_cast<juce::Label*> (labels[1])->findColour (juce::Label::textColourId), juce::Colour (250, 250, 250));

    const auto separators = childrenNamed (content, "separator");
    // One line under each of the three titles and one under each of the six entries.
    ASSERT_EQ (separators.size(), 3u + 6u);
    EXPECT_EQ (separators[0]->getBounds(), juce::Rectangle<int> (10, 18, W - 20, 1));       // under "Save"
    // The first entry starts at 8 + 10 + 5 = 23, and its line lies 37 below that, at 60.
    EXPECT_EQ (separators[1]->getBounds(), juce::Rectangle<int> (23, 23 + 37, W - 33, 1));  // under the first entry

    auto* save = GuiTestSupport::findNamed (content, "0");
    auto* preset = GuiTestSupport::findNamed (content, "2");
    ASSERT_NE (save, nullptr);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (save->getBounds(), juce::Rectangle<int> (20, 23, W - 40, 32));
    // Entries follow each other in steps of 45: 32 for the entry itself and 13 down to the next.
    EXPECT_EQ (preset->getY(), 23 + 45);
    // The icon is child 0 and the label child 1; the two lines below rely on that order.
    ASSERT_EQ (save->getNumChildComponents(), 2);
    EXPECT_EQ (save->getChildComponent (0)->getBounds(), juce::Rectangle<int> (5, 2, 28, 28));
    EXPECT_EQ (save->getChildComponent (1)->getBounds(), juce::Rectangle<int> (36, 7, 190, 20));

    EXPECT_EQ (content.getHeight(), f.panel.getNextY() + 5);
    // Titles are not items: ids 0, 2 and 8 come first, so index 3 is the first application, id
    // 100.
    EXPECT_EQ (f.panel.getItems().size(), 6u);
    EXPECT_EQ (f.panel.getItems()[3]->id, 100);
    EXPECT_EQ (f.panel.getHeight(), juce::jmin (450, content.getHeight()));

    f.window.repaint();
    pump();
    EXPECT_TRUE (writeReviewPng (f.window.createComponentSnapshot (f.window.getLocalBounds()), "share-panel.png"));
}

TEST (SharePanel, ClicksAndKeysReachTheOwner)
{
    SharePanelFixture f;
    auto& content = *f.panel.getContent();

    auto* preset = GuiTestSupport::findNamed (content, "2");
    ASSERT_NE (preset, nullptr);
    // The window takes clicks in its own coordinates, hence the conversion from the entry's
    // centre.
    f.window.click (f.centreInWindow (*preset));
    pump();
    EXPECT_EQ (f.recorder.actions, std::vector<int> ({ 2 }));

    // A clicked label or icon belongs to its entry.
    auto* save = GuiTestSupport::findNamed (content, "0");
    // Point (12, 12) lies inside the icon, which covers (5, 2) to (33, 30) of the entry.
    f.window.click (f.window.getLocalPoint (save, juce::Point<int> (12, 12)));
    pump();
    EXPECT_EQ (f.recorder.actions, std::vector<int> ({ 2, 0 }));

    // A button without a leading number gives 0; "closeImage" finishes.
    juce::TextButton named ("Share"), close ("closeImage");
    for (auto* b : { &named, &close })
    {
        // The panel is the listener and goes by the button's name alone, so plain buttons can
        // stand in for its own. A TextButton takes its constructor text as its name.
        b->addListener (&f.panel);
        content.addAndMakeVisible (b);
    }
    // Both buttons sit above the first entry, which starts at 23, so a click on them cannot reach
    // it.
    named.setBounds (20, 1, 40, 12);
    close.setBounds (200, 1, 40, 12);
    f.window.click (f.centreInWindow (named));
    pump();
    EXPECT_EQ (f.recorder.actions, std::vector<int> ({ 2, 0, 0 }));
    EXPECT_EQ (f.recorder.finished, 0);
    f.window.click (f.centreInWindow (close));
    pump();
    EXPECT_EQ (f.recorder.finished, 1);
    // Closing adds no action: the list still holds 2, 0 and 0.
    EXPECT_EQ (f.recorder.actions.size(), 3u);

    // Escape while the panel has the focus (it took it when shown). Another test's window on the shared
    // display may hold the display's focus: the window is brought forward and the panel shown again.
    for (int attempt = 0; attempt < 5 && (attempt == 0 || ! f.panel.hasKeyboardFocus (false)); ++attempt)
    {
        // The first round only shows the panel again; the window is raised from the second round
        // on, when the focus was not won.
        if (attempt > 0)
            f.window.toFront (true);
        // The panel takes the focus on becoming visible, so it has to be hidden first for the call
        // to have an effect.
        f.panel.setVisible (false);
        f.panel.setVisible (true);
        pump();
    }
    ASSERT_TRUE (f.panel.hasKeyboardFocus (false));
    // The key goes in through the window's peer and reaches the panel by way of the focus, as a
    // real key press does.
    f.window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    pump();
    EXPECT_EQ (f.recorder.finished, 2);
    // A key the panel has no use for is returned as not handled, so that others can still take it.
    EXPECT_FALSE (f.panel.keyPressed (juce::KeyPress ('a', {}, 'a')));

    // Both buttons are locals of this test, so the content gives them up before they go out of
    // scope.
    for (auto* b : { &named, &close })
        content.removeChildComponent (b);
}

TEST (SharePanel, ClearingAndRecommendedApps)
{
    Recorder recorder;
    SxProShareController panel (&recorder);
    panel.setSize (280, 400);
    // Clearing a panel that was never built has to work and leaves it unbuilt, without a scroller.
    panel.clearItems();
    EXPECT_FALSE (panel.isBuilt());
    EXPECT_EQ (panel.getScroller(), nullptr);
    EXPECT_TRUE (panel.isOpaque());

    panel.candidates = { { "A", {} }, { "B", {} }, { "C", {} } };
    panel.buildContent();
    EXPECT_FALSE (panel.isOpaque());
    // With exactly three candidates all are taken in their order, and the ids count up from 15050.
    panel.addRecommendedApps();
    ASSERT_EQ (panel.getItems().size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (panel.getItems()[(size_t) i]->name, panel.candidates[(size_t) i].name);
        EXPECT_EQ (panel.getItems()[(size_t) i]->id, 15050 + i);
    }

    panel.clearItems();
    EXPECT_FALSE (panel.isBuilt());
    EXPECT_EQ (panel.getNumChildComponents(), 0);
    // The next row starts at 8 again; otherwise rebuilt content would begin below the old rows.
    EXPECT_EQ (panel.getNextY(), 8);
    EXPECT_TRUE (panel.getItems().empty());

    // Four candidates: three distinct draws, whatever the random numbers.
    panel.candidates.push_back ({ "D", {} });
    // The values cover both ends of the range and its middle. A source that repeats one number
    // would pick the same candidate again if drawn ones were not excluded, so three different
    // names prove that they are.
    for (const double r : { 0.0, 0.5, 0.999999 })
    {
        panel.random = [r] { return r; };
        panel.buildContent();
        panel.addRecommendedApps();
        ASSERT_EQ (panel.getItems().size(), 3u);
        juce::StringArray names;
        for (const auto& item : panel.getItems())
            names.addIfNotAlreadyThere (item->name);
        EXPECT_EQ (names.size(), 3);
        panel.clearItems();
    }
    // Digits count only at the start of the name, and reading stops at the first other character.
    EXPECT_EQ (SxProShareController::idOfButtonName ("105abc"), 105);
    EXPECT_EQ (SxProShareController::idOfButtonName ("x1"), 0);
}
