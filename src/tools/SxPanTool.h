#pragma once

#include "tools/SxTool.h"

#include <optional>

/** The canvas tool that moves and zooms the document view. One pointer pans once it has moved more
    than 8 view pixels from its press (the first step then moves by the whole distance); two pointers
    pinch-zoom (0.125 ... 3) and pan by their midpoint; a double click switches between the fitting zoom
    and twice that zoom around the click. It changes only the view's zoom and offset, reports nothing
    and paints nothing. */
class SxPanTool : public SxTool
{
public:
    /** name: the button's component name; the three pictures are its normal, hover and pressed looks. */
    SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);

    /** The base's bookkeeping, then the button shows the pressed picture in every state while selected;
        deselected it shows its own pictures again and the view, when this was its tool, loses it and
        shows the normal arrow. */
    void setSelected (bool shouldBeSelected) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Two pointers down (the view's mouseDown): the anchor is the midpoint of their current positions
        a and b, the pinch's distance that of their press positions. */
    void startPinch (juce::Point<int> a, juce::Point<int> b, juce::Point<int> aPressed, juce::Point<int> bPressed);
    /** A pinch step with the pointers at a and b (the drags of input source 0): the zoom follows the
        change of their distance, held to 0.125 ... 3, and the view pans by their midpoint's move. */
    void pinchTo (juce::Point<int> a, juce::Point<int> b);

    /** A one-pointer press pans; true at construction. */
    bool dragPans = true;

    /** Movement (view pixels) a one-pointer press must exceed before it pans. */
    static constexpr int panThreshold = 8;
    static constexpr float minimumZoom = 0.125f, maximumZoom = 3.0f;
    /** The "fit" of the double click: the share of the view the image fills. */
    static constexpr float fitShare = 0.85f;

private:
    /** The smaller of view width x 0.85 / image width and view height x 0.85 / image height; 0 without
        an image. */
    float fitZoom() const;
    static juce::Point<int> midpoint (juce::Point<int> a, juce::Point<int> b) noexcept;
    static float distance (juce::Point<int> a, juce::Point<int> b) noexcept;
    void applyPictures (bool selected);

    juce::Image normalImage, overImage, downImage;
    std::optional<juce::Point<int>> anchor;
    bool panStarted = false;
    float pinchDistance = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (SxPanTool)
};
