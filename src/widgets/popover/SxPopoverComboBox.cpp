/*
 * Gathers rows in items, lays them out in a scroller when showPopover is called, and hands that
 * scroller to a call-out made by the KitCallOuts factory. The popover ends through buttonClicked
 * or controlChanged: each reports to the callback and then calls finish, which removes the
 * call-out and posts the popover's own deletion. The finished flag limits the owner to one report.
 * Each row button is named after its index in items, and that name is how a click finds its way
 * back to a row.
 */
#include "widgets/popover/SxPopoverComboBox.h"

#include "core/services/AppServices.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/KitCallOuts.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/lookandfeel/SxNoDisableButton.h"
#include "widgets/popover/SxPopoverComboBoxCallback.h"
#include "widgets/simple/SxImageComponent.h"

#include "framework-adaptations/BoundsExpression.h"

namespace
{
    // Shared by every disabled row's caption; made on first use, kept for the process.
    SxNoDisableButton& noDisableLookAndFeel()
    {
        static auto* shared = new SxNoDisableButton();
        return *shared;
    }
}

SxPopoverComboBox::SxPopoverComboBox (const juce::String& name, int width, int maxHeight, int placement)
    : SxComponent (name), listWidth (width), maxListHeight (maxHeight), restrictPlacement (placement)
{
}

SxPopoverComboBox::~SxPopoverComboBox()
{
    // Reached with a call-out only if the popover is deleted before finish has run. The call-out
    // goes first, while the scroller it shows still exists.
    if (callOut != nullptr)
    {
        AppServices::get().dismissModalPanel (callOut);
        delete callOut;
        callOut = nullptr;
    }
    // Rows not yet shown are still ours; shown ones go with the list.
    for (auto& item : items)
        if (item.button->getParentComponent() == nullptr)
        {
            item.button->deleteAllChildren();
            delete item.button;
        }
    // This must follow the loop above, which reads every row's parent and would otherwise touch
    // deleted rows. Captions are freed first, then rows and separators; the container itself is
    // left to the scroller.
    if (listContainer != nullptr)
    {
        for (auto* row : listContainer->getChildren())
            row->deleteAllChildren();
        listContainer->deleteAllChildren();
    }
}

SxImageButton* SxPopoverComboBox::getRowButton (int index) const noexcept
{
    return index >= 0 && index < (int) items.size() ? items[(size_t) index].button : nullptr;
}

SxImageButton* SxPopoverComboBox::addRow (const juce::String& text, const juce::Image& image, float normalOpacity,
                                          float captionHeight, juce::Colour colour, bool enabled)
{
    // Taken before the row is added, so the first row is named "0" and each name equals the row's
    // position.
    const int index = (int) items.size();
    auto* row = new SxImageButton (juce::String (index));
    // All states use one image. A normal opacity of 0 keeps the highlight of a text row hidden
    // until the mouse is over it or presses it; image rows go from 0.9 to 1.
    row->setImages (false, true, false, image, normalOpacity, {}, image, 1.0f, {}, image, 1.0f, {}, 0.0f);
    row->addListener (this);
    row->setEnabled (enabled);
    items.push_back ({ text, row });

    auto* caption = new juce::Label ("popovercomboBoxLabel" + juce::String (index), text);
    caption->setFont (juce::Font (captionHeight));
    caption->setColour (juce::Label::textColourId, colour);
    row->addAndMakeVisible (caption);
    setBoundsExpression (*caption, "0, 0, left + parent.width, top + parent.height");
    caption->setJustificationType (juce::Justification::centred);
    // The caption fills the row and would otherwise take the clicks meant for the button.
    caption->setInterceptsMouseClicks (false, false);
    if (! enabled)
        caption->setLookAndFeel (&noDisableLookAndFeel());
    return row;
}

void SxPopoverComboBox::addItem (const juce::String& text, int fontHeight, juce::Colour colour)
{
    addRow (text, KitArtwork::load ("popover_row_highlight_png"), 0.0f, (float) fontHeight, colour, true);
}

void SxPopoverComboBox::addDisabledItem (const juce::String& text, int fontHeight, juce::Colour colour)
{
    addRow (text, KitArtwork::load ("popover_row_highlight_png"), 0.0f, (float) fontHeight, colour, false);
}

void SxPopoverComboBox::addImageItem (const juce::String& text, const juce::Image& image)
{
    addRow (text, image, 0.9f, 14.0f, juce::Colour (250, 250, 250), true);
}

void SxPopoverComboBox::setItemHeight (int height)
{
    itemHeight = height;
}

void SxPopoverComboBox::setItemEnabled (const juce::String& text, bool enabled)
{
    for (auto& item : items)
        if (item.text == text)
            item.button->setEnabled (enabled);
}

juce::String SxPopoverComboBox::getItemText (int index) const
{
    return index >= 0 && index < (int) items.size() ? items[(size_t) index].text : juce::String();
}

void SxPopoverComboBox::showPopover (juce::Component* anchor)
{
    const int count = (int) items.size();
    // With five rows 32 high, the list needs 35 * 5 = 175. If maxListHeight is 150, the visible
    // part is 150 and the remaining 25 are reached by scrolling.
    const int listHeight = juce::jmin ((itemHeight + 3) * count, maxListHeight);

    if (listContainer == nullptr)
    {
        scroller = std::make_unique<SxScroller> ("SxPopoverComponentScroller");
        scroller->addMouseListener (this, true);
        scroller->setInterceptsMouseClicks (true, true);
        scroller->setVisible (true);
        scroller->setBounds (0, 0, listWidth, listHeight);
        scroller->setScrollBarsShown (true, false);
        scroller->setScrollBarThickness (10);
        scroller->horizontal = false;
        listContainer = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
        // Passing true gives the container to the scroller, which deletes it. The rows and
        // separators inside remain the destructor's task.
        scroller->setViewedComponent (listContainer, true);
        // Mouse events that land on the rows reach the scroller as well.
        listContainer->addMouseListener (scroller.get(), true);
    }
    // The full, uncapped height; the scroller shows only its own part of it.
    listContainer->setSize (listWidth, (itemHeight + 3) * count);

    const auto separatorImage = KitArtwork::load ("popover_separator_png");
    int y = 0;
    for (auto& item : items)
    {
        listContainer->addAndMakeVisible (item.button);
        item.button->setBounds (0, y, listContainer->getWidth(), itemHeight);
        // No pointer to the separator is kept; it is freed with the container's children.
        auto* separator = new SxImageComponent (juce::String());
        separator->setImage (separatorImage, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        listContainer->addAndMakeVisible (separator);
        // With rows 32 high, the first row covers y 0 to 31, its line lies at 33 and the next row
        // starts at 35, so one free unit remains on either side of the line.
        separator->setBounds (3, y + itemHeight + 1, listContainer->getWidth() - 6, 1);
        y += itemHeight + 3;
    }

    openCallOut (scroller.get(), anchor);
}

void SxPopoverComboBox::openCallOut (juce::Component* content, juce::Component* anchor)
{
    // Without a factory or an anchor nothing opens and callOut stays nullptr, which finish and the
    // destructor both allow for.
    auto* factory = KitCallOuts::getFactory();
    auto* main = AppServices::get().getMainComponent();
    if (factory == nullptr || anchor == nullptr)
        return;
    auto* window = main != nullptr ? main->getTopLevelComponent() : anchor->getTopLevelComponent();
    KitCallOuts::Request request;
    request.content = content;
    // Converts the anchor's area into the window's coordinates, since the window is the call-out's
    // parent.
    request.target = window->getLocalArea (anchor, anchor->getLocalBounds());
    request.parent = window;
    request.placementOption = restrictPlacement;
    request.owner = this;
    callOut = factory->open (request);
    if (callOut != nullptr)
        AppServices::get().showModalPanel (callOut, 0);
}

void SxPopoverComboBox::buttonClicked (juce::Button* row)
{
    // The popover lives on until its posted deletion, so a second click can still arrive; it is
    // dropped here.
    if (finished || row == nullptr)
        return;
    // The name holds the position, so two rows with the same text are still told apart.
    const int index = row->getName().getIntValue();
    // Report first; the owner may ask the list for the row's text.
    if (callback != nullptr)
        callback->itemSelected (this, index);
    finish();
}

void SxPopoverComboBox::controlChanged (juce::Component*)
{
    // A dismissal that follows a choice is ignored, so the owner hears only the choice.
    if (finished)
        return;
    if (callback != nullptr)
        callback->popoverDismissed (this);
    finish();
}

void SxPopoverComboBox::finish()
{
    // Set before anything is taken down, so a call that comes back in during the teardown returns
    // at once.
    finished = true;
    if (callOut != nullptr)
    {
        AppServices::get().dismissModalPanel (callOut);
        // The call-out gives its content back; the list goes with the popover.
        delete callOut;
        callOut = nullptr;
    }
    // The row whose click led here is still running its handler, so the deletion waits for the
    // message loop. If the owner deletes the popover sooner, the safe pointer turns null and the
    // delete does nothing.
    juce::Component::SafePointer<juce::Component> self (this);
    juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
}
