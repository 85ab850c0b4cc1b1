#pragma once

#include "imaging/geometry/SxPlacement.h"
#include "tools/SxTool.h"

#include <vector>

class SxPlacementToolCallback;
class SxPlacementValidator;

// The canvas tool that selects, moves, scales, turns and stretches the rectangular placements its owner
// offers (SxPlacementToolCallback). A press picks a handle of the selected placement (centre, corners,
// edges, action buttons, inside: within 15 view pixels, topmost first) or of the group box when several
// are selected; a drag applies it (corners scale about the centre and turn with the pointer, edges
// stretch, Shift keeps the angle of a corner or makes an edge symmetric); the release reports once.
// Arrow keys nudge (1 image pixel, 5 after twenty presses) and a final report follows 1000 ms after the
// last key release (timer 10081). Handles are tested and drawn in view pixels, placements live in image
// pixels. Without a callback the tool does nothing.
class SxPlacementTool : public SxTool
{
public:
    enum PlacementDragMode
    {
        corner0 = 0, corner1 = 1, corner2 = 2, corner3 = 3,
        moveMode = 5,
        none = 10,
        topEdge = 20, bottomEdge = 21, rightEdge = 22, leftEdge = 23,
        marquee = 50,
        editButton = 100, deleteButton = 101, duplicateButton = 102
    };

    static constexpr float handleRadius = 15.0f;       // view pixels
    static constexpr int nudgeTimerId = 10081;
    /** Below this pointer distance from the centre (image pixels) a corner step does not scale. */
    static constexpr double minimumPointerDistance = 1.0e-3;

    explicit SxPlacementTool (const juce::String& name = "placementTool");
    ~SxPlacementTool() override;

    /** The owner; not owned. */
    SxPlacementToolCallback* callback = nullptr;

    // Options.
    bool showDeleteButton = false;
    bool showEditButton = false;            // with exactly one selected
    bool showDuplicateButton = false;       // with exactly one selected
    bool allowMarqueeSelection = false;
    bool allowMultipleSelection = true;
    bool groupEdgeHandles = false;
    bool edgeHandles = true;
    bool highlightHovered = false;
    bool fadedMemberOutlines = true;
    bool toggleSelectionOnEmptyClick = false;

    /** Rebuilds the group box from the selection and renders the whole shown image. */
    virtual void refreshGroupBox();
    virtual void drawPlacementFrame (juce::Graphics& g, const SxBox& area, SxPlacement* placement, bool withHandles,
                                     float opacity);
    virtual void drawEdgeHandles (juce::Graphics& g, const SxBox& area, SxPlacement& placement);
    virtual void drawRotationKnob (juce::Graphics& g, const SxBox& area, SxPlacement& placement);
    virtual void drawActionButtons (juce::Graphics& g, const SxBox& area, SxPlacement& placement);
    /** 0 delete, 1 edit, 2 duplicate, in view pixels; any other index the top edge's midpoint. */
    virtual SxVertex getActionButtonPosition (SxPlacement& placement, int index);
    /** nullptr deselects all; otherwise selects it (toggle: inverts it and keeps the others). */
    virtual void selectPlacement (SxPlacement* placement, bool toggle);
    virtual std::vector<SxPlacement*> getSelectedPlacements();
    /** The union of the placements' bounding boxes; all zero for none. */
    virtual SxBox getPlacementsBounds (const std::vector<SxPlacement*>& placements);
    virtual bool isOverPlacementOrHandle (const SxVertex& imagePoint);
    /** Appends it (not owned) and sets its tool. */
    virtual void addPlacementValidator (SxPlacementValidator* validator);

    void setSelected (bool shouldBeSelected) override;
    void timerCallback (int timerId) override;
    void paintOverlay (juce::Graphics& g, const SxBox& imageBoxInView) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void keyStateChanged (bool isKeyDown) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

    PlacementDragMode getDragMode() const noexcept { return dragMode; }
    const SxPlacement& getGroupBox() const noexcept { return groupBox; }
    int getCurrentIndex() const noexcept { return currentIndex; }

protected:
    std::vector<SxPlacement*> offered();
    /** Asks the validators in registration order until one answers true; ask (validator) asks one. */
    template <typename Ask>
    void consultValidators (Ask ask)
    {
        for (auto* v : validators)
            if (ask (*v))
                return;
    }
    /** A Delete or Backspace key without modifiers. */
    static bool isPlainDelete (const juce::KeyPress& key);
    /** An arrow key without modifiers: its direction (right +x, left -x, up -y, down +y); false otherwise. */
    static bool arrowDirection (const juce::KeyPress& key, float& dx, float& dy);
    /** The box grown by margin on every side; the unset and all-zero boxes stay as they are. */
    static SxBox grown (SxBox box, float margin);
    static SxBox united (const SxBox& a, const SxBox& b);
    /** atan2 of the x offset, then the y offset: 0 points down, growing counter-clockwise on screen. */
    static double pointerAngle (const SxVertex& point, const SxVertex& centre);
    /** Repaints an image-space box of the view. */
    void repaintImageBox (const SxBox& box);
    /** Renders the box while dragging when the owner asks for it (or there is no owner), else repaints it. */
    void renderOrRepaint (const SxBox& box);
    /** The scale of a corner step to a pointer distance (image pixels) from the centre: the distance over
        the previous one, kept at 1 while the previous one is about 0 or while shrinking would take the
        larger side below 3 × trunc (15 / zoom). The previous distance moves on. */
    double cornerStepScale (float distance, const SxVertex& size);
    void rebuildGroupBox (bool selectAllCentre);
    bool buttonShown (int index, size_t selectedCount) const;

    PlacementDragMode dragMode = none;
    SxPlacement groupBox, groupBoxPrevious, groupBoxAtPress;
    SxPlacement placementAtPress, placementPrevious;
    std::vector<SxTransform> selectionAtPress;
    int currentIndex = 0;
    SxPlacement* hovered = nullptr;
    SxVertex pressImage, pressView, marqueeAnchor, marqueeCorner, centreOffset, previousPointer;
    float previousDistance = 0.0f;
    double orientationAtPress = 0.0, angleAtPress = 0.0;
    std::vector<SxPlacementValidator*> validators;

private:
    void pressSingle (const std::vector<SxPlacement*>& list, const juce::MouseEvent& e);
    bool pressGroup();
    void clickSelect (const std::vector<SxPlacement*>& list, bool command);
    void dragSingle (std::vector<SxPlacement*>& list, const SxVertex& current, bool shift);
    void dragGroup (std::vector<SxPlacement*>& selected, const SxVertex& current, bool shift);
    void dragMarquee (const SxVertex& current);
    void releaseMarquee (const std::vector<SxPlacement*>& list, bool command);
    bool nudge (const juce::KeyPress& key);

    bool nudging = false;
    int nudgeRepeats = 0;
    std::vector<SxPlacement*> nudged;
    std::vector<SxPlacement> nudgedCopies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPlacementTool)
};
