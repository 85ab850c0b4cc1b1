#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppDocument;
class SxComponent;
class SxImageButton;
class SxToolCallback;
struct SxBox;

// A canvas tool. A layer owns the tools of its tool list; the main component makes one of them the
// active tool, which alone receives the document view's mouse events and paints over the picture
// while it is selected. The tool row shows it as a 24 x 24 image button and, while it is active, its
// option panel.
class SxTool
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
    /** The tool row showing this tool, told of selection changes; not owned, nullptr after construction. */
    SxToolCallback* toolRowCallback = nullptr;

    /** The view the tool works on: set by the view before every call and by the main component when it
        activates the tool. Not owned. */
    GenericAppDocument* documentView = nullptr;

    /** After every zoom change and animation tick. */
    virtual void updateCursor();

    /** Before the image is drawn. */
    virtual void paintUnderImage (juce::Graphics& g);
    /** After the image, with the box the image occupies in the view. */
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

private:
    bool selected = false;
    juce::String name;
    std::unique_ptr<SxImageButton> button;
    std::unique_ptr<SxComponent> optionPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTool)
};
