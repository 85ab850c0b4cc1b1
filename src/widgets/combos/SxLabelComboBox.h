#pragma once

#include "widgets/controls/SxComboBoxCallback.h"
#include "widgets/core/SxComponent.h"

class SxComboBox;
class SxLabel;

/** A settings row: a caption on the left and a kit combo box filling the rest of the row, 20 high. The
    owner hears user changes through its SxComboBoxCallback, with the inner combo box (named like the
    row) as the source. */
class SxLabelComboBox : public SxComponent,
                        public juce::ComboBox::Listener
{
public:
    /** comboStyle goes to the combo box as its pop-up height limit. */
    SxLabelComboBox (const juce::String& name, const juce::String& labelText, SxComboBoxCallback* callback,
                     int comboStyle);
    ~SxLabelComboBox() override;

    /** Appends an item (an id of 0 or an empty text adds nothing). */
    virtual void addItem (const juce::String& text, int id);
    /** Selects the item through the kit's selection, with a notification. */
    virtual void setSelected (int id);
    /** The selected item's id, 0 for none. */
    virtual int getSelected();
    /** Forwards to the callback when one is set. */
    void comboBoxChanged (juce::ComboBox*) override;

    SxComboBox* comboBox = nullptr;
    SxLabel* label = nullptr;
    SxComboBoxCallback* callback = nullptr;
};
