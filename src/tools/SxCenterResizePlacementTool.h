#pragma once

#include "tools/SxPlacementTool.h"

// The placement tool of a single current placement: a corner (within 15 view pixels, even inside the box)
// resizes it about its centre and turns it with the pointer (Shift keeps the angle), a press inside moves
// it, and a move may not carry the centre out of the shown image (0 < x <= width, 0 < y <= height). No
// edge handles, action buttons, marquee or select-all of its own; with several selected it behaves as
// SxPlacementTool. The release always reports once; nudges end with a report 1500 ms after the last key.
class SxCenterResizePlacementTool : public SxPlacementTool
{
public:
    explicit SxCenterResizePlacementTool (const juce::String& name = "placementTool");

    /** Reports every drag and nudge step (finished false) against the previous step. */
    bool reportEveryDragStep = false;
    /** Refuses move steps that would put the centre outside the shown image. */
    bool keepCentreInImage = true;

    SxPlacement* getCurrentPlacement() const noexcept { return currentPlacement; }

    /** Makes the first offered placement current and selected, on selection and on deselection. */
    void setSelected (bool shouldBeSelected) override;
    void timerCallback (int timerId) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void keyStateChanged (bool isKeyDown) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** No edge handles and no knob in this tool. */
    void drawEdgeHandles (juce::Graphics& g, const SxBox& area, SxPlacement& placement) override;
    void drawRotationKnob (juce::Graphics& g, const SxBox& area, SxPlacement& placement) override;
    /** Nothing; never called. */
    virtual void reservedHook() {}

private:
    enum class Mode { none, move, corner };

    bool groupHandled();
    void makeCurrent (SxPlacement* placement);
    void stepDone (const SxBox& before);

    SxPlacement* currentPlacement = nullptr;
    SxPlacement previousStep;
    Mode mode = Mode::none;
    SxVertex pressOffset;
    bool nudgeRunning = false;
    int repeats = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxCenterResizePlacementTool)
};
