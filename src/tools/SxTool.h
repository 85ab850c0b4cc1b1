#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppDocument;
class SxComponent;
class SxImageButton;
class SxImageRgbaBytes;
class SxToolCallback;
struct SxBox;
struct SxVertex;

// A canvas tool. A layer owns the tools of its tool list; the main component makes one of them the
// active tool, which alone receives the document view's mouse events and paints over the picture
// while it is selected. The tool row shows it as a 24 x 24 image button and, while it is active, its
// option panel.
//
// Two pointers: a press that finds two pointers down on the view starts a gesture; the editing tools
// ignore the rest of that press until a release leaves no pointer down (beginPress, isSingleDrag and
// endPress below hold the rule). Only the pan tool acts on two pointers.
class SxTool : public juce::MultiTimer
{
public:
    SxTool();
    /** name: the tool button's component name. */
    explicit SxTool (const juce::String& name);
    virtual ~SxTool();

    /** Whether this is the selected (active) tool. */
    bool isSelected() const noexcept { return selected; }
    /** Set by the main component when it activates or deactivates the tool; every call is reported to
        the tool-row callback, when set. */
    virtual void setSelected (bool shouldBeSelected);

    /** The tool's button in the tool row (an SxImageButton named after the tool), owned by the tool; a
        click asks the main component to make the tool active. Owners give it its pictures. */
    SxImageButton& getButton();
    /** The tool's options, an SxComponent "toolUIComponent" that fills whatever holds it; owned by the
        tool (a holder removes it rather than deleting it). */
    SxComponent& getOptionPanel();
    /** The button's three pictures; a selected tool shows its pressed picture in every state. */
    void setButtonPictures (const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    /** The tool row showing this tool, told of selection changes; not owned, nullptr after construction. */
    SxToolCallback* toolRowCallback = nullptr;

    /** The view the tool works on: set by the view before every call and by the main component when it
        activates the tool. Not owned. */
    GenericAppDocument* documentView = nullptr;
    /** documentView becomes the main component's document view (nullptr without one). */
    void attachToDocumentView();
    /** Shows image (nullptr: none) as the overlay of the tool's document view, else of the main
        component's; nothing without either. */
    static void setDocumentOverlay (const SxTool* tool, SxImageRgbaBytes* image);

    /** After every zoom change and animation tick. */
    virtual void updateCursor();

    /** Repaints the whole document view when documentView is set. */
    void repaintDocument();
    /** Repaints a rectangle of the document view (view pixels) when documentView is set; every partial
        repaint of a tool goes through here. */
    virtual void repaintDocumentArea (juce::Rectangle<int> area);

    /** The tool's numbered timers; nothing here. */
    void timerCallback (int timerId) override;

    /** Before the image is drawn; skipped while the view renders for saving. */
    virtual void paintUnderlay (juce::Graphics& g);
    /** After the image, with the box the image occupies in the view; skipped while the view renders for
        saving. */
    virtual void paintOverlay (juce::Graphics& g, const SxBox& imageBoxInView);

    virtual void mouseDown (const juce::MouseEvent& e);
    virtual void mouseDrag (const juce::MouseEvent& e);
    virtual void mouseUp (const juce::MouseEvent& e);
    virtual void mouseMove (const juce::MouseEvent& e);
    virtual void mouseEnter (const juce::MouseEvent& e);
    virtual void mouseExit (const juce::MouseEvent& e);

    /** True when the tool handled the key. */
    virtual bool keyPressed (const juce::KeyPress& key);
    virtual void keyStateChanged (bool isKeyDown);

    /** The pointers down on the document view (0 without one). On a release the released pointer is
        already gone. */
    int pointersDown() const;

protected:
    /** Image pixels to view pixels and back through documentView (unchanged without one), and its zoom
        (1 without one). */
    SxVertex toView (const SxVertex& imagePoint) const;
    SxVertex toImage (const SxVertex& viewPoint) const;
    float viewZoom() const;

    /** The start of a press: true when the tool goes on with it (exactly one pointer down and no gesture
        running). Two pointers down start a gesture (gestureActive). */
    bool beginPress();
    /** True when a drag step belongs to a one-pointer press (one pointer down, no gesture). */
    bool isSingleDrag() const;
    /** The release: true when it ends a one-pointer press (no pointer left, no gesture running); clears
        the gesture once no pointer is down. */
    bool endPress();

    /** Set by a press that found two pointers down, cleared when a release leaves none. */
    bool gestureActive = false;

private:
    void applyPictures();

    bool selected = false;
    juce::String name;
    juce::Image normalImage, overImage, downImage;
    std::unique_ptr<SxImageButton> button;
    std::unique_ptr<SxComponent> optionPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTool)
};
