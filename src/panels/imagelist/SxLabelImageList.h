#pragma once

#include "widgets/core/SxComponent.h"

class GenericImageList;
class SxLabel;

/** A settings row: a caption with a 50 x 50 image list beside it (the list is made here and owned by
    the row). */
class SxLabelImageList : public SxComponent
{
public:
    SxLabelImageList (const juce::String& name, const juce::String& labelText);

    void selectByName (const juce::String& name);
    void selectIndex (int index);

    /** Owned children. */
    SxLabel* label;
    GenericImageList* imageList;

    JUCE_DECLARE_NON_COPYABLE (SxLabelImageList)
};
