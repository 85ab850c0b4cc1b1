/*
 * Checks the image list's grid arithmetic, its choice by name or click, and the sliding panel that
 * opens and closes around it. Each test builds a window that installs a pack of plain thumbnails,
 * configures the list and refreshes it, then reads tiles, selection and the indices its owner
 * heard. Opening and closing are animated, so the tests run the message loop before they check the
 * end state.
 */
#include "layers/base/GenericImageListCallback.h"
#include "panels/imagelist/GenericImageList.h"
#include "panels/imagelist/ImageListModalContainer.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/controls/SxCheckbox.h"

#include "support/GuiTestSupport.h"
#include "support/InMemoryResourcePack.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
    struct Owner : GenericImageListCallback
    {
        // Repeats are kept, since the tests check how often an index is told as well as which one.
        std::vector<int> heard;
        void imageListItemChosen (GenericImageList*, int index) override { heard.push_back (index); }
    };

    // A main window of 1000 x 700 with a 256-wide effect panel, seven thumbnails in the pack and a
    // settings file of its own.
    struct Window : InMemoryResourcePack
    {
        Window()
        {
            // The names run from Item_0 to Item_6, so an index in the tests is also the number in
            // the name.
            for (int i = 0; i < 7; ++i)
                addSolidPng ("Thumbs", "Item_" + juce::String (i), 20, 20, juce::Colour::fromHSV ((float) i / 7.0f, 0.6f, 0.8f, 1.0f));
            install();
            setSize (1000, 700);
            effect.setComponentID ("effectControlComponent");
            addAndMakeVisible (effect);
            effect.setBounds (744, 33, 256, 600);
            juce::PropertiesFile::Options options;
            settings = std::make_unique<juce::PropertiesFile> (folder.getFolder().getChildFile ("settings.xml"), options);
            list.callback = &owner;
            list.setSource ("Thumbs", {});
            list.columns = 3;
            // Only a starting value: after the refresh the first test reads 67, the size that fits
            // three columns.
            list.cellSize = 65;
            list.usesClosedButton = true;
            list.title = "Brush Style";
            list.setSize (50, 50);
            list.refresh();
        }
        juce::PropertiesFile* getSettingsFile() const noexcept override { return settings.get(); }

        // Runs the message loop instead of sleeping, so that timers and animations go on
        // meanwhile.
        void wait (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

        ScratchFolder folder;
        std::unique_ptr<juce::PropertiesFile> settings;
        juce::Component effect;
        Owner owner;
        // Declared last and so destroyed first, while the owner it points to still exists.
        GenericImageList list { false, false, {}, false };
    };
}

TEST (GenericImageListGrid, ThreeColumnsInA306WidePanel)
{
    // Three cells of 67 and four gaps of 13 take 201 + 52 = 253 of the 254 pixels.
    EXPECT_EQ (GenericImageList::gridMetrics (254, 3), (std::pair<int, int> (67, 13)));
    // Zero columns count as one, which also keeps the division defined.
    EXPECT_EQ (GenericImageList::gridMetrics (254, 0), GenericImageList::gridMetrics (254, 1));
    Window w;
    ASSERT_EQ (w.list.getTiles().size(), 7u);
    EXPECT_EQ (w.list.cellSize, 67);
    // Each step is a cell plus a gap, 67 + 13 = 80. The rows use the same step from 5, so the
    // seventh tile is at x 13, y 165.
    const int xs[] = { 13, 93, 173 };
    for (size_t i = 0; i < 7; ++i)
    {
        EXPECT_EQ (w.list.getTiles()[i]->getX(), xs[i % 3]) << i;
        EXPECT_EQ (w.list.getTiles()[i]->getY(), 5 + 80 * (int) (i / 3)) << i;
    }
    // The content ends one gap below the third row.
    EXPECT_EQ (w.list.getTiles()[0]->getParentComponent()->getHeight(), 165 + 13 + 67);
    EXPECT_EQ (w.list.getPanel()->getParentComponent(), nullptr) << "hidden until opened";
}

TEST (GenericImageListChoice, SelectByNameTakesTheBaseNameInAnyCase)
{
    Window w;
    // The folder, the extension and the case are ignored, so this finds Item_4.
    w.list.selectByName ("/some/folder/ITEM_4.png");
    EXPECT_EQ (w.list.getSelectedIndex(), 4);
    EXPECT_EQ (w.list.getSelectionMark()->getPosition(), w.list.getTiles()[4]->getPosition() - juce::Point<int> (3, 3));
    // An unknown name does not keep the old choice: it falls back to the first item.
    w.list.selectByName ("nothing.png");
    EXPECT_EQ (w.list.getSelectedIndex(), 0);
}

TEST (GenericImageListChoice, AutoCloseSlidesOutAndTellsTheOwnerThreeTimes)
{
    Window w;
    w.list.open();
    EXPECT_TRUE (w.list.isOpen());
    EXPECT_EQ (w.list.getPanel()->getParentComponent(), &w);
    EXPECT_EQ (w.list.getClosedButton()->getName(), "ImageButtonOpened");
    w.wait (800);
    EXPECT_EQ (w.owner.heard, (std::vector<int> { 0, 0 })) << "an opening tells the unchanged index at its start and end";
    w.owner.heard.clear();

    w.list.buttonClicked (w.list.getTiles()[5]);
    // The list counts as closed as soon as the tile is clicked, while the panel leaves the window
    // later, once the slide has run.
    EXPECT_FALSE (w.list.isOpen());
    w.wait (1000);
    EXPECT_EQ (w.owner.heard, (std::vector<int> { 5, 5, 5 }));
    EXPECT_EQ (w.list.getPanel()->getParentComponent(), nullptr);
    EXPECT_EQ (w.list.getClosedButton()->getName(), "ImageButtonClosed");
}

TEST (GenericImageListChoice, WithoutAutoCloseAChoiceKeepsThePanelOpenAndTellsAtOnce)
{
    Window w;
    w.list.open();
    w.wait (800);
    auto* checkbox = w.list.getAutoCloseCheckbox();
    ASSERT_NE (checkbox, nullptr);
    checkbox->setChecked (false);
    // The test reports the change to the list itself after setting the box.
    w.list.controlChanged (checkbox);
    // The default passed here is true, so false can only come from a stored value.
    EXPECT_FALSE (w.settings->getBoolValue ("shouldCloseImageList", true));
    EXPECT_TRUE (w.settings->getFile().existsAsFile()) << "written at once";
    w.owner.heard.clear();
    w.list.buttonClicked (w.list.getTiles()[2]);
    w.wait (100);
    EXPECT_EQ (w.owner.heard, (std::vector<int> { 2 }));
    EXPECT_TRUE (w.list.isOpen());
    // Escape closes it.
    EXPECT_TRUE (w.list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
    EXPECT_FALSE (w.list.isOpen());
    // Lets the closing slide run out before the window is destroyed.
    w.wait (800);
}
