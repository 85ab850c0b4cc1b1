/*
 * Builds a colour setting with a history and keeps the bound colour, the store's list and the
 * chips in step. Clicks arrive in buttonClicked and are told apart by component name, picked
 * colours come through colorChanged into setColor, and palettes, names and history changes come
 * back through the callback methods. Changes go into the bound colour or the store, and update
 * rebuilds the display from those two. Both pointers may be null, in which case the parts that
 * need them are skipped.
 */
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxColorButton.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/callouts/SxCallOutBox.h"
#include "widgets/colour/ColorHistory.h"
#include "widgets/colour/ColorPaletteFiles.h"
#include "widgets/colour/SxColorPaletteList.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorSelector.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/dialogs/SxNamingDialog.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/SxLabel.h"

namespace
{
    const juce::Colour captionColour (250, 250, 250);
    // A chip's name is this prefix plus its index, which buttonClicked parses back. The names of
    // the other buttons must not start with it; "addColorButton" does not.
    const juce::String chipPrefix ("colorButton");

    juce::Label* addCaption (juce::Component& parent, const juce::String& name, const juce::String& text,
                             const juce::String& layout)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, captionColour);
        parent.addAndMakeVisible (label);
        setBoundsExpression (*label, layout);
        label->setJustificationType (juce::Justification::left);
        label->setInterceptsMouseClicks (false, false);
        return label;
    }

    // Adds the button to the parent, which becomes responsible for deleting it. The normal picture
    // also serves for hovering, so the look changes only while the button is pressed.
    juce::ImageButton* addPictureButton (juce::Component& parent, const juce::String& name, const char* picture,
                                         const char* pressedPicture, const juce::String& layout,
                                         const juce::String& tooltip, juce::Button::Listener* listener)
    {
        auto* button = new juce::ImageButton (name);
        const auto normal = KitArtwork::load (picture);
        button->setImages (false, true, false, normal, 1.0f, {}, normal, 1.0f, {}, KitArtwork::load (pressedPicture),
                           1.0f, {});
        parent.addAndMakeVisible (button);
        setBoundsExpression (*button, layout);
        button->setTooltip (tooltip);
        button->addListener (listener);
        return button;
    }
}

SxLabelColorPickerWithColorHistory::SxLabelColorPickerWithColorHistory (const juce::String& name,
                                                                        const juce::String& labelText,
                                                                        ColorHistory* history, PackedColor* bound,
                                                                        int, bool panelMode)
    : SxComponent (juce::String()), store (history), boundColour (bound)
{
    setName (name);
    // The four terms are left, top, right and bottom, where the last two may refer to the first
    // two: "150, 29, left + 50, top + 23" gives a 50 x 23 box at 150, 29.
    setBoundsExpression (*this, "0, 0, left + parent.width, top + 200");
    if (store != nullptr)
        store->setChangedCallback (this);

    chipContainer = new SxComponent ("colorButtonContainerComp");
    addAndMakeVisible (chipContainer);
    setBoundsExpression (*chipContainer, "0, 0, left + parent.width, top + parent.height");
    // The container covers the whole control, so it lets clicks on its own area through while the
    // chips inside still receive theirs.
    chipContainer->setInterceptsMouseClicks (false, true);

    addCaption (*this, "SxLabelColorPickerWithColorHistoryLabel", labelText, "0, 0, left + 150, top + 23");
    addCaption (*this, "SxLabelColorPickerWithColorHistoryPaletteLabel", "Color Palettes", "100, 0, left + 150, top + 23");

    colourButton = new SxColorPicker (name + "Color", juce::Colours::black, juce::Colours::black, 0, panelMode);
    addAndMakeVisible (colourButton);
    setBoundsExpression (*colourButton, "10, 23, left + 35, top + 35");
    colourButton->callback = this;
    if (boundColour != nullptr)
        colourButton->setColourFromPacked (*boundColour);
    // Needs the selector to exist as soon as the colour button is constructed.
    colourButton->selector->delegate = this;

    paletteLabel = new SxLabel ("brushSize", paletteLabelPrefix);
    paletteLabel->setFont (juce::Font (12.0f));
    paletteLabel->setColour (juce::Label::textColourId, captionColour);
    chipContainer->addAndMakeVisible (paletteLabel);
    paletteLabel->setSize (190, 23);
    setBoundsExpression (*paletteLabel, "0, 64, left + 190, top + 23");
    paletteLabel->setJustificationType (juce::Justification::left);

    for (int i = 0; i < chipCount; ++i)
    {
        // A history shorter than the chip count gives transparent black here, so the spare chips
        // get a transparent frame and stay invisible until refreshChips finds a colour for them.
        const auto colour = colourFromPacked (entry (i));
        auto* chip = new SxColorButton (chipPrefix + juce::String (i), colour,
                                        colour.getAlpha() == 0 ? juce::Colours::transparentBlack : juce::Colours::black, 1);
        chipContainer->addAndMakeVisible (chip);
        const auto at = chipPosition (i);
        setBoundsExpression (*chip, juce::String (at.x) + ", " + juce::String (at.y) + ", left + 20, top + 20");
        chip->addListener (this);
        chips.push_back (chip);
    }

    addPictureButton (*this, "addColorButton", "history_add_png", "history_add_pressed_png", "55, 17, left + 22, top + 28",
                      "Add the chosen color to the color palette", this);
    removeButton = addPictureButton (*this, "removeColorButton", "history_remove_png", "history_remove_pressed_png",
                                     "55, 40, left + 22, top + 22", "Erase the selected color from the palette", this);
    // Nothing is selected at first, so there is nothing to remove; selectChip or a click on a
    // filled chip enables it.
    removeButton->setEnabled (false);

    auto* load = new SxThreeImageButton ("loadButton", "Load", 0);
    addAndMakeVisible (load);
    setBoundsExpression (*load, "90, 29, left + 50, top + 23");
    load->addListener (this);
    load->setTooltip ("Load in a color palette");

    auto* save = new SxThreeImageButton ("saveButton", "Save", 0);
    addAndMakeVisible (save);
    setBoundsExpression (*save, "150, 29, left + 50, top + 23");
    save->addListener (this);
    save->setTooltip ("Save a color palette to use later");

    auto* reset = new SxImageButton ("resetToolButton");
    const auto resetPicture = KitArtwork::load ("history_reset_png");
    reset->setImages (false, true, true, resetPicture, 1.0f, {}, resetPicture, 1.0f, {},
                      KitArtwork::load ("history_reset_pressed_png"), 1.0f, {});
    setBoundsExpression (*reset, "210, 27, left + 24, top + 24");
    reset->addListener (this);
    reset->setTooltip ("Reset the color palette. This removes the palette to allow for a new one to be created.");
    addAndMakeVisible (reset);

    // The ring is a child of this control, not of the chip container. Chip positions still fit it
    // because the container starts at 0, 0. It is added last so that it lies above the chips, and
    // ignores the mouse so that a click reaches the chip beneath.
    marker = new SxImageComponent ({});
    marker->setBounds (0, 0, 22, 22);
    marker->setImage (KitArtwork::load ("history_selection_ring_png"), juce::RectanglePlacement::stretchToFit);
    marker->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (marker);
    // The ring is shown and hidden through its alpha, 1 or 0, and stays a visible component
    // throughout.
    marker->setAlpha (0.0f);

    refreshChips();
}

SxLabelColorPickerWithColorHistory::~SxLabelColorPickerWithColorHistory()
{
    // Animations stop first, since a fade may still be running on the chip container deleted
    // below.
    animator.cancelAllAnimations (false);
    // deleteAllChildren deletes direct children and not their children, so the container is
    // emptied before it is deleted itself. Clearing chips drops the dangling pointers and turns a
    // later update into a no-op.
    chipContainer->deleteAllChildren();
    chips.clear();
    deleteAllChildren();
}

juce::Point<int> SxLabelColorPickerWithColorHistory::chipPosition (int index)
{
    // Nine columns 24 apart and rows 28 apart, starting at 10, 90. Index 13 is column 4 of row 1,
    // so it lands at 10 + 96 = 106 and 90 + 28 = 118.
    return { 10 + 24 * (index % 9), 90 + 28 * (index / 9) };
}

PackedColor SxLabelColorPickerWithColorHistory::entry (int index) const
{
    // The chips outnumber the entries of a short history, so an index past the end is a normal
    // case and not an error.
    if (store == nullptr || index < 0 || index >= (int) store->getColors().size())
        return 0;
    return store->getColors()[(size_t) index];
}

void SxLabelColorPickerWithColorHistory::update()
{
    // The store gets this object as its callback before the child components exist. Without chips
    // there is nothing to refresh, and colourButton may still be null.
    if (chips.empty())
        return;
    if (boundColour != nullptr)
        colourButton->setColourFromPacked (*boundColour);
    colourButton->repaint();
    refreshChips();
}

void SxLabelColorPickerWithColorHistory::refreshChips()
{
    // The palette caption is shown only if at least one chip has a colour that is not fully
    // transparent; an empty history hides it.
    bool anyColour = false;
    for (int i = 0; i < (int) chips.size(); ++i)
    {
        const auto colour = colourFromPacked (entry (i));
        chips[(size_t) i]->fillColour = colour;
        chips[(size_t) i]->frameColour = colour.getAlpha() == 0 ? juce::Colours::transparentBlack : juce::Colours::black;
        anyColour = anyColour || colour.getAlpha() != 0;
    }
    paletteLabel->setVisible (anyColour);
    // The chips' colours are set directly as fields, so one repaint of the parent redraws them
    // together.
    repaint();
}

void SxLabelColorPickerWithColorHistory::tellOwner()
{
    if (owner != nullptr)
        owner->controlChanged (this);
}

void SxLabelColorPickerWithColorHistory::selectChip (int index)
{
    // The ring is 22 pixels wide and a chip 20, so it starts one pixel up and left: the chip at
    // 106, 118 gets its ring at 105, 117.
    const auto at = chipPosition (index);
    marker->setTopLeftPosition (at.x - 1, at.y - 1);
    marker->setAlpha (1.0f);
    removeButton->setEnabled (true);
}

void SxLabelColorPickerWithColorHistory::clearSelection()
{
    marker->setAlpha (0.0f);
    removeButton->setEnabled (false);
}

void SxLabelColorPickerWithColorHistory::setColor (PackedColor colour)
{
    // A colour equal to the bound one ends here, so a repeated report neither drops the selection
    // nor reaches the owner.
    if (boundColour == nullptr || *boundColour == colour)
        return;
    *boundColour = colour;
    // A colour picked freely need not be in the history, so no chip may stay marked for it.
    clearSelection();
    // The owner is told after the value is stored and before update, which therefore shows any
    // correction the owner makes to it.
    tellOwner();
    update();
}

void SxLabelColorPickerWithColorHistory::colorChanged (juce::Component*, PackedColor colour)
{
    setColor (colour);
}

// Chips are checked first, by prefix, then the fixed button names. Loading, saving and resetting
// only start here: their results arrive later in paletteChosen, namingDialogFinished and the
// callback inside askToReset. A subclass can handle a name itself and pass the rest on.
void SxLabelColorPickerWithColorHistory::buttonClicked (juce::Button* button)
{
    const auto name = button->getName();
    if (name.startsWith (chipPrefix))
    {
        // "colorButton13" gives index 13.
        const int index = name.substring (chipPrefix.length()).getIntValue();
        const auto colour = entry (index);
        // A zero low byte marks an empty chip, and entry returns 0 past the end of the list, so
        // clicking a spare place changes nothing.
        if ((colour & 0xff) == 0)
            return;
        // Written directly instead of through setColor, which would clear the selection being made
        // and would ignore a chip whose colour is already bound.
        if (boundColour != nullptr)
            *boundColour = colour;
        marker->setTopLeftPosition (chipPosition (index) - juce::Point<int> (1, 1));
        marker->setAlpha (1.0f);
        update();
        tellOwner();
        removeButton->setEnabled (true);
    }
    else if (name == "addColorButton")
    {
        // What is added is the bound colour, so a choice has to be stored there before this click.
        if (store != nullptr && boundColour != nullptr)
            store->addColor (*boundColour);
        selectChip (0);
    }
    else if (name == "removeColorButton")
    {
        // Removal goes by colour, not by chip index. It works on the selected chip because
        // clicking a chip copies its colour into the bound value, and another colour set through
        // setColor clears the selection.
        if (store != nullptr && boundColour != nullptr)
            store->removeColor (*boundColour);
        clearSelection();
    }
    else if (name == "loadButton")
        openPaletteList();
    else if (name == "saveButton")
        new SxNamingDialog ("saveDialog", this, "Save Color Palette");
    else if (name == "resetToolButton")
        askToReset();
}

void SxLabelColorPickerWithColorHistory::askToReset()
{
    // The box is answered after this method has returned, and the control may be gone by then. The
    // safe pointer turns null in that case and the answer is dropped.
    juce::Component::SafePointer<SxLabelColorPickerWithColorHistory> picker (this);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Reset Color Palettes?",
                                        "This will clear your current color palette selection", {}, {}, this,
                                        juce::ModalCallbackFunction::create ([picker] (int result)
                                        {
                                            // OK answers 1; cancelling gives another result and
                                            // leaves both selection and history alone.
                                            if (result != 1 || picker == nullptr)
                                                return;
                                            picker->clearSelection();
                                            if (picker->store != nullptr)
                                                picker->store->reset();
                                        }));
}

void SxLabelColorPickerWithColorHistory::colourSelectorEditorShown (SxColorSelector*)
{
    // As a click outside the box: its release closes it.
    if (colourButton->callOutBox != nullptr)
        colourButton->callOutBox->mouseUpOutsideWhenModal();
}

void SxLabelColorPickerWithColorHistory::namingDialogFinished (const juce::String& name, SxNamingDialog*)
{
    // The caption and the owner change only after the palette was written. A failed write, or a
    // missing store, leaves the previous name showing.
    if (! savePalette (name))
        return;
    paletteLabel->setText (paletteLabelPrefix + name, juce::dontSendNotification);
    tellOwner();
}

bool SxLabelColorPickerWithColorHistory::savePalette (const juce::String& name)
{
    return store != nullptr && ColorPaletteFiles::write (ColorPaletteFiles::getFolder(), name, *store);
}

void SxLabelColorPickerWithColorHistory::paletteChosen (const juce::String& name, std::vector<PackedColor> colours)
{
    marker->setAlpha (0.0f);
    // Starting from alpha 0 lets the new chips fade in over the ones they replace. The colours
    // themselves are set at once by the update below, while the container is still nearly
    // transparent.
    chipContainer->setAlpha (0.0f);
    animator.fadeIn (chipContainer, 600);
    paletteLabel->setText (paletteLabelPrefix + name, juce::dontSendNotification);
    if (store != nullptr)
        store->setColors (colours);
    update();
    tellOwner();
}

// The list comes by value, so passing it on to the store cannot clash with the store's own vector.
void SxLabelColorPickerWithColorHistory::colorHistoryChanged (std::vector<PackedColor> colours, bool edit)
{
    if (store != nullptr)
        store->setColors (colours);
    if (edit)
    {
        // After an edit the list no longer matches the palette last loaded or saved, so its name
        // is taken off the caption. Without an edit the name stays and the owner is not told.
        paletteLabel->setText (paletteLabelPrefix, juce::dontSendNotification);
        tellOwner();
    }
    update();
}

// No pointer to the panel is kept here; it gets this object as its callback, and the palette
// picked in it comes back through paletteChosen.
void SxLabelColorPickerWithColorHistory::openPaletteList()
{
    (new SxColorPaletteList())->showPanel (this);
}
