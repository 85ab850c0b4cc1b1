#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

#include <vector>

class SxImageButton;
class SxScroller;
class SxPopoverComboBoxCallback;

/** The kit's pop-up choice list: text rows (itemHeight high, 3 apart for a separator) in a scrolling
    list no taller than maxListHeight, shown in a call-out next to an anchor. A click on a row reports
    its index; a release outside reports the dismissal. The popover itself is never shown. Its owner
    creates one per opening, sets callback and calls showPopover once; after either report the popover
    closes its call-out and deletes itself (posted, so the report has returned). */
class SxPopoverComboBox : public SxComponent,
                          public juce::Button::Listener,
                          public SxControlChangedCallback
{
public:
    SxPopoverComboBox (const juce::String& name, int listWidth, int maxListHeight, int restrictPlacement);
    ~SxPopoverComboBox() override;

    /** A row: reports itemSelected (index from the row's name), then closes. */
    void buttonClicked (juce::Button* row) override;
    /** The height of the rows of the next showPopover. */
    virtual void setItemHeight (int height);
    /** The call-out closed by itself: reports popoverDismissed, then closes. */
    void controlChanged (juce::Component* source) override;
    virtual void addItem (const juce::String& text, int fontHeight, juce::Colour colour);
    /** A row that cannot be clicked, its caption drawn undimmed. */
    virtual void addDisabledItem (const juce::String& text, int fontHeight, juce::Colour colour);
    /** A row showing the image under a caption of height 14 in (250, 250, 250). */
    virtual void addImageItem (const juce::String& text, const juce::Image& image);
    /** Builds the list and opens it in a call-out pointing at the anchor, as a modal panel. */
    virtual void showPopover (juce::Component* anchor);
    /** Enables or disables every row with that text. */
    virtual void setItemEnabled (const juce::String& text, bool enabled);
    /** The row's text; empty for an index outside the list. */
    virtual juce::String getItemText (int index) const;

    int getNumItems() const noexcept { return (int) items.size(); }
    SxImageButton* getRowButton (int index) const noexcept;
    SxScroller* getScroller() const noexcept { return scroller.get(); }
    juce::Component* getCallOut() const noexcept { return callOut; }

    SxPopoverComboBoxCallback* callback = nullptr;

protected:
    /** Opens the call-out showing the content, pointing at the anchor, as a modal panel; the popover
        closes it as it closes its own. */
    void openCallOut (juce::Component* content, juce::Component* anchor);

private:
    struct Item
    {
        juce::String text;
        SxImageButton* button;
    };

    SxImageButton* addRow (const juce::String& text, const juce::Image& image, float normalOpacity,
                           float captionHeight, juce::Colour colour, bool enabled);
    /** Leaves the modal state, deletes the call-out and, posted, the popover. */
    void finish();

    std::vector<Item> items;
    int listWidth, maxListHeight, restrictPlacement;
    int itemHeight = 32;
    juce::Component* callOut = nullptr;
    std::unique_ptr<SxScroller> scroller;
    juce::Component* listContainer = nullptr;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (SxPopoverComboBox)
};
