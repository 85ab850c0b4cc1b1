/*
 * Builds the rows of the "Adjust" page and keeps them in step with the layer. The sliders and the
 * fill style segment are bound to copies of the settings held by the page, and the controls report
 * to the layer, whose controlChanged reads those copies and the boxes back under its lock. In the
 * other direction refresh takes a snapshot of the settings under the same lock, writes it to the
 * controls and decides which rows show. build must come before refresh, because refresh uses the
 * controls that build creates. A timer in the status label asks the layer for fresh status text.
 */
#include "effects/layers/colour/StylizedColorPage.h"

#include "core/services/AppServices.h"
#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/stroke/variants/SharedColorHistory.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/buttons/SxRoundRectangleButton.h"
#include "widgets/colour/VelimoraPaletteComponent.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/combos/SxLabelComboBox.h"
#include "widgets/controls/SxCheckbox.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxComponent.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/segments/SxLabelSegmentController.h"
#include "widgets/sliders/SxLabelSlider.h"
#include "widgets/tabs/SxMainTabComponent.h"

namespace
{
    const juce::Colour lightGrey (211, 211, 211);

    struct Choice { const char* label; int id; };
    // The array order is the order of the rows in the combo box; the ids carry the meaning. An id
    // is colorMode + 1, except 8, which stands for the custom palette, so rows can be moved
    // freely, but a changed id must also change in choiceId and applyChoice.
    const Choice choices[] = {
        { "Original", 1 }, { "Saturated Original", 4 }, { "Expressive Original", 5 }, { "Color Wash", 6 },
        { "Source Variation", 2 }, { "Enhanced Source Variation", 7 }, { "Artistic Palette", 3 },
        { "Custom Color Palette", 8 },
    };

    constexpr const char* modeTooltip =
        "Original keeps source colors; Saturated Original triples saturation; Expressive Original enriches colors with deeper "
        "contrast and warm/cool tones. Color Wash combines strong color with lifted shadows. Source Variation shuffles source "
        "colors. Enhanced Source Variation shuffles source colors enhanced with the Expressive Original treatment. Artistic "
        "Palette uses the editable palette. Custom Color Palette maps source pixels directly to the editable palette.";

    SxRoundRectangleButton* roundButton (const char* name, const char* text)
    {
        auto packed = [] (juce::uint8 r, juce::uint8 g, juce::uint8 b) { return packedFromColour (juce::Colour (r, g, b)); };
        return new SxRoundRectangleButton (name, text, {}, 3, packed (0x45, 0x45, 0x45), packed (0x81, 0x81, 0x81),
                                           packed (0xD4, 0xC3, 0x4F), packed (0x3B, 0x3B, 0x3B));
    }

    // The slider keeps a pointer to field, so field must outlive it; build passes members of the
    // page, not of the layer. The range and the pointer are set before update, which then shows
    // the field's present value within the right limits.
    SxLabelSlider* slider (const char* name, const char* caption, const char* tooltip, float& field, double low,
                           double high, double step, StylizedColorEffect& layer)
    {
        auto* s = new SxLabelSlider (name, nullptr, caption, 0);
        s->setComponentID (name);
        s->slider->setRange (low, high, step);
        s->setValuePointer (&field);
        s->slider->setTooltip (tooltip);
        s->addSliderListener (&layer);
        s->update();
        return s;
    }
}

//==============================================================================================
StylizedColorStatusLabel::StylizedColorStatusLabel (StylizedColorEffect& owner)
    : juce::Label ("stylizedMaskStatus", "Effect applies to the full image"), layer (owner)
{
    setSize (240, 34);
    setFont (juce::Font (12.0f));
    setColour (juce::Label::textColourId, lightGrey);
    // The label polls because a render may set the status on another thread, and the label's text
    // may only be changed on the message thread, where JUCE runs timer callbacks.
    startTimer (150);
}

StylizedColorStatusLabel::~StylizedColorStatusLabel()
{
    // The callback uses the layer, so the timer stops before the label is taken apart.
    stopTimer();
}

void StylizedColorStatusLabel::timerCallback()
{
    layer.updateStatusLabel();
}

//==============================================================================================
StylizedColorPage::StylizedColorPage (StylizedColorEffect& owner) : layer (owner) {}

// The custom palette shares colorMode 2 with "Artistic Palette", so the flag is tested first: mode
// 2 gives id 3 without it and id 8 with it.
int StylizedColorPage::choiceId (int colorMode, bool customPalette) noexcept
{
    return customPalette ? 8 : colorMode + 1;
}

// The inverse of choiceId, with out-of-range ids brought into the modes 0 to 6. For example id 7
// gives mode 6, id 8 gives mode 2 with the custom flag, id 0 (nothing selected) gives mode 0, and
// id 12 gives mode 6.
void StylizedColorPage::applyChoice (int id, int& colorMode, bool& customPalette) noexcept
{
    customPalette = id == 8;
    colorMode = customPalette ? 2 : (id <= 0 ? 0 : std::min (id - 1, 6));
}

// Rows appear in the order in which they are added here. The pointers kept in the members are used
// later by refresh, by the layer's controlChanged and by forgetPanel.
void StylizedColorPage::build (SxMainTabComponent& firstPage)
{
    page = &firstPage;
    const auto* layout = page->getLayoutController();
    // Without a layout controller there is no column to measure, so a fixed width of 253 is used.
    const int columnWidth = layout != nullptr ? layout->getWidth() : 253;

    // Component names such as this one are also keys: controlChanged finds out which control
    // changed by looking for the same string, so a name must be changed in both places.
    fillStyleSegment = new SxLabelSegmentController ("fillStyleSegment", "Fill Style", &fillStyle, 0, false);
    fillStyleSegment->listener = &layer;
    fillStyleSegment->addSegments ("Full", 1);
    fillStyleSegment->addSegments ("Selective Mask", 1);
    fillStyleSegment->setSize (columnWidth, 53);
    fillStyleSegment->buildSegments();
    page->addControl (fillStyleSegment, false);
    page->setSpaceBefore (fillStyleSegment, -4);
    page->setSpaceAfter (fillStyleSegment, 6);

    // The button and the invert box share one holder, so refresh can hide both as a single row.
    // They take up 5 to 35 and 42 to 70 of its 76 units of height.
    maskHolder = new SxComponent ("maskHolder");
    setBoundsExpression (*maskHolder, "0, 0, parent.width, 76");
    maskButton = roundButton ("selectiveMaskButton", "Selective Mask");
    maskButton->addListener (&layer);
    maskHolder->addAndMakeVisible (maskButton);
    setBoundsExpression (*maskButton, "(parent.width - 150) / 2, 5, left + 150, top + 30");
    invertBox = new SxCheckbox ("stylizedInvert", "Invert mask", &layer);
    maskHolder->addAndMakeVisible (invertBox);
    setBoundsExpression (*invertBox, "(parent.width - 150) / 2, 42, left + 150, top + 28");
    page->addControl (maskHolder, false);

    statusLabel = new StylizedColorStatusLabel (layer);
    page->addControl (statusLabel, false);

    // The slider writes the page's colorCount; the layer takes the value over in controlChanged.
    colorsSlider = slider ("stylizedColors", "Colors", "Group similar source colors into 8-65 shared colors.", colorCount,
                           8.0, 65.0, 1.0, layer);
    page->addFullWidthControl (colorsSlider, false);
    strengthSlider = slider ("strengthControl", "Strength", "Blend the flat colors with the original photo.", strength,
                             0.0, 1.0, 0.01, layer);
    page->addFullWidthControl (strengthSlider, false);

    modeBox = new SxLabelComboBox ("stylizedColorMode", "Color Mode", &layer, 300);
    for (const auto& c : choices)
        modeBox->addItem (c.label, c.id);
    modeBox->comboBox->setTooltip (modeTooltip);
    modeBox->setSize (columnWidth, 30);
    page->addControl (modeBox, false);

    keepPaletteBox = new SxCheckbox ("stylizedKeepPalette", "Keep this palette when randomizing", &layer);
    page->addControl (keepPaletteBox, false);

    // The picker shows the shared history, which getMainUI filled with the palette first.
    paletteBox = new VelimoraPaletteComponent ("stylizedPalette", "Palette Color", &getSharedColorHistory(),
                                               &layer.pickerColor, 0, false);
    paletteBox->owner = &layer;
    // The action captures the layer and not the page, as newPaletteAction does all the work,
    // including the check of the keep flag.
    paletteBox->resetAction = [&owner = layer] { owner.newPaletteAction(); };
    // The reset button is made inside the picker, so it is looked up by its name among the
    // picker's children to give it a tooltip that fits this layer. If none has that name, the
    // tooltip is simply not set.
    for (auto* child : paletteBox->getChildren())
        if (auto* reset = dynamic_cast<SxImageButton*> (child); reset != nullptr && reset->getName() == "resetToolButton")
            reset->setTooltip ("Randomize the palette colors and count (Custom: 5-20; Artistic: 5-12), unless Keep Palette is enabled");
    paletteBox->setSize (columnWidth, 200);
    page->addControl (paletteBox, false);

    varyButton = roundButton ("v4Vary", "Randomize Colors");
    varyButton->setSize (230, 28);
    varyButton->addListener (&layer);
    page->addControl (varyButton, false);
    page->setSpaceBefore (varyButton, 10);

    variationLabel = new juce::Label ("stylizedVariation", {});
    variationLabel->setSize (240, 22);
    variationLabel->setFont (juce::Font (12.0f));
    variationLabel->setColour (juce::Label::textColourId, lightGrey);
    page->addControl (variationLabel, false);

    // refresh comes last, since it uses every row made above without testing it for null.
    page->refreshLayout();
    refresh();
}

void StylizedColorPage::refresh()
{
    int mode = 0, seed = 1, style = 0;
    bool custom = false, inverted = false, hasMask = false, keep = false;
    {
        // Everything is read in one go under the lock, so the controls show settings that belong
        // together; the controls themselves are updated after the lock is released.
        const juce::ScopedLock sl (layer.getLock());
        mode = layer.colorMode;
        custom = layer.customPalette;
        seed = layer.variationSeed;
        style = layer.fillStyle;
        inverted = layer.invertSubject;
        hasMask = layer.hasSubjectMask;
        keep = layer.keepPalette;
        // These members are what the segment and the two sliders point to, so they must be filled
        // before the update calls below.
        fillStyle = layer.fillStyle;
        colorCount = layer.colorCount;
        strength = layer.strength;
    }
    const bool artistic = mode == 2 && ! custom;
    // Modes 1, 2 and 6 depend on the variation seed. The custom palette also has mode 2 but maps
    // colours directly, so it is excluded and gets neither the button nor the seed label.
    const bool variation = ! custom && (mode == 1 || mode == 2 || mode == 6);

    fillStyleSegment->update();
    colorsSlider->update();
    strengthSlider->update();
    // Mode 2 covers both palette choices, so the slider is disabled for the artistic and the
    // custom palette alike.
    colorsSlider->setEnabled (mode != 2);
    varyButton->text = artistic ? "Randomize Color Assignments" : "Randomize Colors";
    varyButton->setButtonText (varyButton->text);
    if (varyButton->label != nullptr)
        varyButton->label->setText (varyButton->text, juce::dontSendNotification);
    // No notification is sent: controlChanged itself ends in a refresh, and a change reported from
    // here would lead back into it.
    modeBox->comboBox->setSelectedId (choiceId (mode, custom), juce::dontSendNotification);
    invertBox->setChecked (inverted);
    invertBox->setEnabled (hasMask);
    keepPaletteBox->setChecked (keep);
    variationLabel->setText ("Variation " + juce::String (seed), juce::dontSendNotification);

    if (auto* layout = page != nullptr ? page->getLayoutController() : nullptr)
    {
        // Earlier visibility requests are cleared first, then the new ones are collected and
        // applied together by relayout. In custom mode, for example, the keep box and the picker
        // show while the button and the seed label are hidden.
        layout->clearVisibilityChanges();
        layout->setControlVisible (maskHolder, style == 1);
        layout->setControlVisible (keepPaletteBox, mode == 2);
        layout->setControlVisible (paletteBox, mode == 2);
        layout->setControlVisible (varyButton, variation);
        layout->setControlVisible (variationLabel, variation);
        page->relayout (0, 0);
    }
}
