#pragma once

#include "imaging/geometry/SxEllipse.h"
#include "tools/SxTool.h"

class SxEllipseToolCallback;

// The canvas tool that edits the owner's detail ellipses in place: a press picks a handle of the selected
// ellipse (within 30 view pixels; ties go to the lower handle number, any handle beats the centre) or
// the ellipse under the pointer; a drag turns and stretches along that handle's axis (Shift keeps the
// proportions) or moves the ellipse; a click on empty canvas hides or shows the outlines. The owner
// hears ellipsesChanged after an add, a removal and a release that changed the edited ellipse.
// Distances are in view pixels, radii and centres in image pixels.
class SxEllipseTool : public SxTool
{
public:
    /** What the current press edits. */
    enum EllipseDragMode
    {
        handle0 = 0,      // sets ry and the angle
        handle1 = 1,      // sets rx and the angle
        handle2 = 2,
        handle3 = 3,
        moveEllipse = 5,  // the centre follows the pointer
        none = 10,
        selectionChanged = 12
    };

    static constexpr float handleGrabRadius = 30.0f;  // view pixels
    static constexpr float minimumDraggedRadius = 20.0f; // image pixels: a radius set by its handle stays above

    explicit SxEllipseTool (const juce::String& name = "ellipseTool");

    /** The owner of the list; not owned. Every operation does nothing while it is nullptr. */
    SxEllipseToolCallback* ellipseCallback = nullptr;
    /** addEllipse refuses to grow the list beyond this. */
    int maxEllipses = 4;
    /** The overlay draws nothing while set; pressing still works. */
    bool ellipsesHidden = false;

    /** Appends a copy, selected alone, unless the list holds maxEllipses already; then ellipsesChanged. */
    void addEllipse (const SxEllipse& ellipse);
    /** Removes the selected ellipses and selects the first one left; without force a single ellipse is
        kept. Then ellipsesChanged (nothing happens on an empty list). */
    void removeSelectedEllipses (bool force);

    EllipseDragMode getDragMode() const noexcept { return dragMode; }

    /** Choosing the tool or leaving it shows the ellipses again. */
    void setSelected (bool shouldBeSelected) override;
    void paintOverlay (juce::Graphics& g, const SxBox& imageBoxInView) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    EllipseDragMode pickHandle (SxEllipse& ellipse, const SxVertex& viewPoint, const SxVertex& imagePoint);
    void selectUnder (std::vector<SxEllipse>& list, const SxVertex& imagePoint);
    static SxEllipse* target (std::vector<SxEllipse>& list);

    EllipseDragMode dragMode = none;
    SxEllipse grabbedEllipse;
    SxVertex pressPoint;
    SxVertex grabOffset;
    bool pressActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxEllipseTool)
};
