#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One segment of a segment control, named (and titled) with its index; the three kinds draw the
    left end, an inner segment and the right end of the bar. */
class SxSegmentButton : public juce::Button
{
public:
    explicit SxSegmentButton (const juce::String& name);
    ~SxSegmentButton() override;

    /** The button for segment index of count, named with its index: the left end first, the right end
        last, inner segments between. */
    static SxSegmentButton* forSegment (int index, int count);

    /** Marks target selected and the previous selection (when any) not, repainting both. */
    static void moveSelection (SxSegmentButton*& selectedSegment, SxSegmentButton* target);

    /** A centred, click-through near-white label of the width (less 5) over the button, owned by it. */
    void addCentredLabel (const juce::String& text, int width, float fontHeight);

    bool selected = false;
    /** The segment control that made the button; not owned. */
    juce::Component* owner = nullptr;

protected:
    enum class Slice
    {
        roundLeft,
        plain,
        divider,
        roundRight
    };

    /** Draws the three slices (6-pixel caps, stretched middle) from the picture set that fits the
        height, selected pictures when pressed or selected. */
    void paintSlices (juce::Graphics&, Slice left, Slice right, float opacity, bool isButtonDown);

    /** 1, or 0.4 when the owner is disabled (itself or an ancestor). */
    float ownerOpacity() const;

    JUCE_DECLARE_NON_COPYABLE (SxSegmentButton)
};
