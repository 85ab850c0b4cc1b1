// The Stylized Color "Adjust" page in a window, driven by synthetic clicks through the window's peer:
// the order of the controls, the colour choices, which rows each mode shows, the mask rows and the
// status line.

#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/layers/colour/StylizedColorPage.h"
#include "effects/stroke/variants/SharedColorHistory.h"
#include "imaging/random/ImageRandom.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/colour/ColorHistory.h"
#include "widgets/colour/VelimoraPaletteComponent.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/combos/SxLabelComboBox.h"
#include "widgets/controls/SxCheckbox.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/tabs/SxMainTabComponent.h"

#include "support/FakeAppServices.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/SourceImageCallback.h"

#include <gtest/gtest.h>

namespace
{
    struct OpenPage
    {
        OpenPage()
        {
            seedSystemRandom (8);
            layer.setLayerCallback (&callback);
            layer.getMainUI();
            page = layer.getTabs().front();
            window.addAndMakeVisible (page);
            page->setBounds (window.getLocalBounds());
            settle();
        }
        ~OpenPage()
        {
            window.removeChildComponent (page);
            layer.panelsClosed();
        }

        juce::Component* find (const juce::String& name) { return GuiTestSupport::findNamed (*page, name); }

        void settle()
        {
            if (auto* layout = page->getLayoutController())
                layout->finishAnimations();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        // A click at a point of a control, in the control's own coordinates.
        void clickAt (juce::Component& c, juce::Point<int> inControl)
        {
            window.click (window.getLocalPoint (&c, inControl));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            settle();
        }
        void click (const juce::String& name)
        {
            auto* c = find (name);
            ASSERT_NE (c, nullptr) << name;
            clickAt (*c, c->getLocalBounds().getCentre());
        }

        // Picks a colour choice as the combo box reports it once its pop-up closes.
        void pick (int id)
        {
            auto* box = dynamic_cast<SxLabelComboBox*> (find ("stylizedColorMode"));
            ASSERT_NE (box, nullptr);
            box->comboBox->setSelectedId (id, juce::dontSendNotification);
            layer.controlChanged (box->comboBox);
            settle();
        }

        bool shown (const juce::String& name)
        {
            auto* c = find (name);
            return c != nullptr && c->isShowing() && c->getAlpha() > 0.0f;
        }

        FakeAppServices services;
        SourceImageCallback callback { 200, 150 };
        StylizedColorEffect layer;
        GuiTestSupport::TestWindow window { 300, 900 };
        SxMainTabComponent* page = nullptr;
    };
}

TEST (StylizedColorPage, ControlsInOrderAndTheModeTable)
{
    OpenPage open;
    EXPECT_EQ (open.page->getName(), "Adjust");
    EXPECT_EQ (open.layer.getTabCount(), 1);

    // Top to bottom as built (the mask row and the palette rows shown for the comparison).
    open.layer.fillStyle = 1;
    open.layer.refreshControls();
    open.pick (3);
    const char* order[] = { "fillStyleSegment", "maskHolder", "stylizedMaskStatus", "stylizedColors", "strengthControl",
                            "stylizedColorMode", "stylizedKeepPalette", "stylizedPalette", "v4Vary", "stylizedVariation" };
    int lastY = -1000;
    for (const char* name : order)
    {
        auto* c = open.find (name);
        ASSERT_NE (c, nullptr) << name;
        const int y = open.window.getLocalPoint (c, juce::Point<int>()).y;
        EXPECT_GT (y, lastY) << name;
        lastY = y;
    }

    // Every choice id sets its mode; the rows follow.
    struct Choice { int id; int mode; bool custom; bool variationRows; bool paletteRows; };
    const Choice choices[] = {
        { 1, 0, false, false, false }, { 2, 1, false, true, false }, { 3, 2, false, true, true }, { 4, 3, false, false, false },
        { 5, 4, false, false, false }, { 6, 5, false, false, false }, { 7, 6, false, true, false }, { 8, 2, true, false, true },
    };
    for (const auto& c : choices)
    {
        SCOPED_TRACE (c.id);
        open.pick (c.id);
        EXPECT_EQ (open.layer.colorMode, c.mode);
        EXPECT_EQ (open.layer.customPalette, c.custom);
        EXPECT_EQ (open.shown ("v4Vary"), c.variationRows);
        EXPECT_EQ (open.shown ("stylizedVariation"), c.variationRows);
        EXPECT_EQ (open.shown ("stylizedKeepPalette"), c.paletteRows);
        EXPECT_EQ (open.shown ("stylizedPalette"), c.paletteRows);
        EXPECT_EQ (open.find ("stylizedColors")->isEnabled(), c.mode != 2);
        if (c.mode == 1 || c.mode == 6 || (c.mode == 2 && ! c.custom))
        {
            EXPECT_NE (open.layer.variationSeed, 1) << "a variation mode never shows variation 1";
        }
    }
    auto* vary = dynamic_cast<juce::Button*> (open.find ("v4Vary"));
    ASSERT_NE (vary, nullptr);
    open.pick (3);
    EXPECT_EQ (vary->getButtonText(), "Randomize Color Assignments");
    open.pick (2);
    EXPECT_EQ (vary->getButtonText(), "Randomize Colors");
    auto* line = dynamic_cast<juce::Label*> (open.find ("stylizedVariation"));
    ASSERT_NE (line, nullptr);
    EXPECT_EQ (line->getText(), "Variation " + juce::String (open.layer.variationSeed));
}

TEST (StylizedColorPage, FillStyleMaskRowsAndStatusByClicks)
{
    OpenPage open;
    EXPECT_FALSE (open.shown ("maskHolder"));

    // "Selective Mask" is the right-hand segment.
    auto* segment = open.find ("fillStyleSegment");
    ASSERT_NE (segment, nullptr);
    open.clickAt (*segment, { segment->getWidth() * 3 / 4, segment->getHeight() - 14 });
    EXPECT_EQ (open.layer.fillStyle, 1);
    auto* status = dynamic_cast<juce::Label*> (open.find ("stylizedMaskStatus"));
    ASSERT_NE (status, nullptr);
    // The click itself refreshes the line (its 150 ms timer only picks up renders' texts).
    EXPECT_EQ (status->getText(), "Choose a selective mask");
    EXPECT_TRUE (open.shown ("maskHolder"));
    EXPECT_FALSE (open.find ("stylizedInvert")->isEnabled()) << "no inverting without a mask";

    // With a mask the inversion can be ticked by a click.
    {
        const juce::ScopedLock sl (open.layer.getLock());
        open.layer.hasSubjectMask = true;
    }
    open.layer.refreshControls();
    open.settle();
    EXPECT_TRUE (open.find ("stylizedInvert")->isEnabled());
    EXPECT_EQ (open.layer.statusLabelText(), "Effect applies inside the mask");
    open.click ("stylizedInvert");
    EXPECT_TRUE (open.layer.invertSubject);

    // Back to "Full".
    open.clickAt (*segment, { segment->getWidth() / 4, segment->getHeight() - 14 });
    EXPECT_EQ (open.layer.fillStyle, 0);
    EXPECT_EQ (open.layer.statusLabelText(), "Effect applies to the full image");
}

TEST (StylizedColorPage, VaryButtonAndThePaletteInTheSharedHistory)
{
    OpenPage open;
    // Opening the page wrote the palette into the shared history: 27 places, padded with 0.
    const auto& history = getSharedColorHistory().getColors();
    ASSERT_EQ (history.size(), 27u);
    EXPECT_EQ (std::vector<PackedColor> (history.begin(), history.begin() + 5), StylizedColorEffect::defaultPalette());
    EXPECT_EQ (history[5], 0u);

    // "Randomize Colors" in Source Variation steps the seed.
    open.pick (2);
    const int seed = open.layer.variationSeed;
    open.click ("v4Vary");
    EXPECT_EQ (open.layer.variationSeed, StylizedColorEffect::stepSeed (seed));
    EXPECT_EQ (open.layer.colorMode, 1);

    // A palette edit in "Original" switches to "Artistic Palette"; clearing every swatch gives the five defaults.
    open.pick (1);
    getSharedColorHistory().setColors ({ packColor (255, 1, 2, 3), packColor (0, 9, 9, 9), packColor (255, 4, 5, 6) });
    open.layer.takePaletteFromHistory();
    EXPECT_EQ (open.layer.colorMode, 2);
    EXPECT_EQ (open.layer.palette, (std::vector<PackedColor> { packColor (255, 1, 2, 3), packColor (255, 4, 5, 6) }));
    getSharedColorHistory().setColors (std::vector<PackedColor> (27, 0));
    open.layer.takePaletteFromHistory();
    EXPECT_EQ (open.layer.palette, StylizedColorEffect::defaultPalette());

    // The new-palette action makes a new palette, and nothing while the palette is kept.
    const auto before = open.layer.palette;
    open.layer.newPaletteAction();
    EXPECT_NE (open.layer.palette, before);
    open.click ("stylizedKeepPalette");
    EXPECT_TRUE (open.layer.keepPalette);
    const auto kept = open.layer.palette;
    open.layer.newPaletteAction();
    EXPECT_EQ (open.layer.palette, kept);

    open.layer.refreshControls();
    open.settle();
    writeReviewPng (open.window.createComponentSnapshot (open.window.getLocalBounds()), "stylized-color-adjust-page.png");
}

TEST (StylizedColorPage, ThePalettePickerEditsAndRenewsThePaletteByClicks)
{
    {
        OpenPage open;
        open.pick (8);
        ASSERT_TRUE (open.shown ("stylizedPalette"));
        auto* picker = dynamic_cast<VelimoraPaletteComponent*> (open.find ("stylizedPalette"));
        ASSERT_NE (picker, nullptr);
        EXPECT_EQ (getSharedColorHistory().getChangedCallback(), picker);
        auto* reset = dynamic_cast<SxImageButton*> (GuiTestSupport::findNamed (*picker, "resetToolButton"));
        ASSERT_NE (reset, nullptr);
        EXPECT_TRUE (reset->getTooltip().startsWith ("Randomize the palette colors and count"));

        // The chips show the palette; a chip clicked and erased leaves the palette, the mode stays custom.
        const auto before = open.layer.palette;
        ASSERT_GE (before.size(), 3u);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ (picker->entry ((int) i), before[i]) << i;
        open.clickAt (*picker->chips[1], picker->chips[1]->getLocalBounds().getCentre());
        EXPECT_EQ (open.layer.pickerColor, before[1]);
        open.clickAt (*picker->removeButton, picker->removeButton->getLocalBounds().getCentre());
        auto expected = before;
        expected.erase (expected.begin() + 1);
        EXPECT_EQ (open.layer.palette, expected);
        EXPECT_TRUE (open.layer.customPalette);
        EXPECT_EQ (open.layer.colorMode, 2);

        // The reset button makes a new palette without asking, and the chips follow it.
        const int undoSteps = open.callback.undoSnapshots;
        open.clickAt (*reset, reset->getLocalBounds().getCentre());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "no \"Reset Color Palettes?\" box";
        EXPECT_NE (open.layer.palette, expected);
        EXPECT_GE ((int) open.layer.palette.size(), 5);
        EXPECT_EQ (picker->entry (0), open.layer.palette[0]);
        EXPECT_GT (open.callback.undoSnapshots, undoSteps);

        // With the palette kept the reset button does nothing.
        open.click ("stylizedKeepPalette");
        const auto kept = open.layer.palette;
        open.clickAt (*reset, reset->getLocalBounds().getCentre());
        EXPECT_EQ (open.layer.palette, kept);
        writeReviewPng (open.window.createComponentSnapshot (open.window.getLocalBounds()), "stylized-color-palette-page.png");
    }
    // Closing the page leaves the shared history without a picker to call.
    EXPECT_EQ (getSharedColorHistory().getChangedCallback(), nullptr);
}
