#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The splitter between the layer panel and the ADJUST controls: a stretchable-layout resizer bar that
    draws the kit's bar and grip, and after every drag asks its owner to lay out again (the owner's
    resized stores the new sizes). */
class GenericAppComponentStretchableLayoutResizerBar : public juce::StretchableLayoutResizerBar
{
public:
    /** owner: laid out after every move; not owned. */
    GenericAppComponentStretchableLayoutResizerBar (juce::StretchableLayoutManager* layout, int itemIndex,
                                                    bool isVertical, juce::Component& owner);

    /** The bar picture stretched over the bar, the grip (6 x 6) centred at the top. */
    void paint (juce::Graphics& g) override;
    /** The owner's resized. */
    void hasBeenMoved() override;

private:
    juce::Component& owner;

    JUCE_DECLARE_NON_COPYABLE (GenericAppComponentStretchableLayoutResizerBar)
};
