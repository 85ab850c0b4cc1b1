#pragma once

#include <juce_core/juce_core.h>

class SxImageRgbaBytes;

/** A listener of the custom image row (SxCustomImageComponent). Nobody deletes a listener through it. */
class SxCustomImageComponentCallback
{
public:
    /** True when the row should read the chosen file and pass the picture; false when the path is enough. */
    virtual bool wantsImageLoaded() = 0;

    /** A file was chosen. image is the full-size picture (the row keeps no reference afterwards: retain it
        to keep it) or null when only the path was wanted; the choice was cleared when path is empty. */
    virtual void customImageChosen (SxImageRgbaBytes* image, const juce::String& path) = 0;

    /** The open panel was cancelled. */
    virtual void customImageChooserCancelled() = 0;

    /** The user pressed the clear button (customImageChosen with an empty path follows). */
    virtual void customImageCleared() = 0;

protected:
    ~SxCustomImageComponentCallback() = default;
};
