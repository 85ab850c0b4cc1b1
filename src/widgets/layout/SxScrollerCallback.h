#pragma once

#include <juce_graphics/juce_graphics.h>

class SxScroller;

/** Told of every change of a scroller's visible area. */
class SxScrollerCallback
{
public:
    virtual void scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& newVisibleArea) = 0;

protected:
    ~SxScrollerCallback() = default;
};
