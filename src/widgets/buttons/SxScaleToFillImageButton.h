#pragma once

#include "widgets/buttons/SxImageButton.h"

/** Told the path of an image file dropped on a button. */
class SxFileDropCallback
{
public:
    virtual ~SxFileDropCallback() = default;
    virtual void fileDropped (const juce::String& path) = 0;
};

/** An image button whose image covers its whole area (cropping what does not fit), as the preset
    thumbnails do; it can take dropped image files. */
class SxScaleToFillImageButton : public SxImageButton,
                                 public juce::FileDragAndDropTarget
{
public:
    explicit SxScaleToFillImageButton (const juce::String& name);

    /** With kept proportions: the smallest size of the image's proportions covering w x h, centred by
        integer halving; otherwise the whole button. */
    juce::Rectangle<int> placeImage (int iw, int ih, int w, int h) const override;

    /** True when drops are accepted and one path ends in an image file ending (case ignored). */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;

    /** The first path goes to dropCallback. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::uint8 acceptDrops = 0;
    SxFileDropCallback* dropCallback = nullptr;
};
