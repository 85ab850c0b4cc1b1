#pragma once

class SxColorSelector;

/** Told when one of a colour selector's value boxes starts editing (the colour picker with history
    closes its call-out then). */
class SxColorSelectorDelegate
{
public:
    virtual ~SxColorSelectorDelegate() = default;
    virtual void colourSelectorEditorShown (SxColorSelector* selector) = 0;
};
