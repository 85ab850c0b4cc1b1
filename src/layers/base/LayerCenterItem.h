#pragma once

#include "widgets/core/SxComponent.h"

class LayerCenterItemCallback;
class LayerItem;
class SxLabel;

/** The name pill of a layer row. A click on the name of an unselected layer selects the row; on the
    selected layer's name the label opens its editor (single click), and the edited text, committed by
    Return or by losing the focus, goes to the callback. */
class LayerCenterItem : public SxComponent,
                        public juce::Label::Listener
{
public:
    LayerCenterItem (const juce::String& initialText, LayerCenterItemCallback* callback);
    ~LayerCenterItem() override;

    /** The pill picture and the name label. */
    virtual void buildLabel();
    void labelTextChanged (juce::Label* label) override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    /** Editable on a single click exactly while the layer is selected. */
    void setEditable (bool editable);
    SxLabel* getLabel() const noexcept { return label; }

    /** The row that holds the item; set by the row. */
    LayerItem* owningRow = nullptr;

protected:
    SxLabel* label = nullptr;
    LayerCenterItemCallback* callback;
    juce::String initialText;

    JUCE_DECLARE_NON_COPYABLE (LayerCenterItem)
};
