/*
 * Builds a caption and an image list as one row and forwards selections to the list.
 */
#include "panels/imagelist/SxLabelImageList.h"

#include "framework-adaptations/BoundsExpression.h"
#include "panels/imagelist/GenericImageList.h"
#include "widgets/simple/KitCaption.h"
#include "widgets/simple/SxLabel.h"

SxLabelImageList::SxLabelImageList (const juce::String& name, const juce::String& labelText)
    : SxComponent (name),
      label (new SxLabel ("SxLabelImageListLabel", labelText)),
      imageList (new GenericImageList (false, false, {}, false))
{
    styleKitCaption (*label, 20);
    addAndMakeVisible (label);
    label->setTopLeftPosition (8, 16);
    addAndMakeVisible (imageList);
    imageList->setSize (50, 50);
    // The left edge follows the row's width: at the 253 set below it is 253 - 58 = 195, so the
    // list ends at 245, 8 pixels from the right.
    setBoundsExpression (*imageList, "parent.width - 58, 2, left + 50, top + 50");
    setSize (253, 56);
}

void SxLabelImageList::selectByName (const juce::String& name) { imageList->selectByName (name); }
void SxLabelImageList::selectIndex (int index) { imageList->selectIndex (index); }
