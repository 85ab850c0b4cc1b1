#pragma once

#include "widgets/combos/SxComboBoxLookAndFeel.h"
#include "widgets/core/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The kit's drop-down list: dark grey with white text, its own look-and-feel, and the selected text
    drawn in the typeface the item's text names (a list of font names shows each in its own font).

    Every selection goes through the kit's setSelectedId, also the user's picks from the pop-up list
    and with the arrow keys (the framework's own selection is not virtual, so the pop-up is shown here).
    A selection made in code into a box that had none is silent; every user pick is reported. The
    pop-up list is never taller than maxPopupHeight (-1: the framework's limit, the screen less 24): it
    is then shown inside a host the height of the limit laid over the window, and scrolls. */
class SxComboBox : public juce::ComboBox,
                   public SxUpdateComponent
{
public:
    SxComboBox (const juce::String& name, int maxPopupHeight, bool fontListMode);
    ~SxComboBox() override;

    /** Selects an item (see the class comment); the same item again does nothing. */
    virtual void setSelectedId (int itemId, juce::NotificationType notification = juce::sendNotificationAsync);

    /** Nothing: owners select items themselves. */
    void update() override;

    void showPopup() override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void lookAndFeelChanged() override;

    /** The pop-up list's answer: a user's pick (0: none). */
    void popupFinished (int chosenId);

    int getMaxPopupHeight() const noexcept { return maxPopupHeight; }
    /** The label that shows the selected text. */
    juce::Label* getTextLabel() const;
    /** While a capped pop-up list is open, the component it is shown in. */
    juce::Component* getPopupHost() const noexcept { return popupHost.get(); }

    const bool fontListMode;

private:
    void select (int itemId, juce::NotificationType notification, bool byUser);
    void applySelectedFont();
    void createPopupHost();

    const int maxPopupHeight;
    std::unique_ptr<SxComboBoxLookAndFeel> lookAndFeel;
    std::unique_ptr<juce::Component> popupHost;
    int lastSelectedId = 0;
    juce::String selectedText;

    JUCE_DECLARE_NON_COPYABLE (SxComboBox)
};
