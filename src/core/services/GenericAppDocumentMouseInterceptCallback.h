#pragma once

namespace juce
{
    class MouseEvent;
}

// Takes the document view's mouse events while installed (a colour picker's call-out picks a colour
// from the photo this way). Every hook is empty by default.
class GenericAppDocumentMouseInterceptCallback
{
public:
    virtual void mouseUp (const juce::MouseEvent&) {}
    virtual void mouseMove (const juce::MouseEvent&) {}
    virtual void mouseDown (const juce::MouseEvent&) {}
    virtual void mouseDrag (const juce::MouseEvent&) {}
    virtual void mouseEnter (const juce::MouseEvent&) {}
    virtual void mouseExit (const juce::MouseEvent&) {}

protected:
    ~GenericAppDocumentMouseInterceptCallback() = default;
};
