#pragma once

#include <juce_graphics/juce_graphics.h>

class GenericAppDocument;

// Painted last over the document view while installed (the mask and source wizards draw their guides
// this way). The hook is empty by default.
class GenericAppDocumentPaintCallback
{
public:
    virtual void paintOnDocument (GenericAppDocument* view, juce::Graphics& g) { (void) view; (void) g; }

protected:
    ~GenericAppDocumentPaintCallback() = default;
};
