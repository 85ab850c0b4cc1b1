/*
 * Replaces the image button's fitted placement with a covering one, and passes the first path of a
 * file drop to a callback that it does not own.
 */
#include "widgets/buttons/SxScaleToFillImageButton.h"

namespace
{
    const char* const imageEndings[] = { "JPG", "PNG", "JPEG", "TIF", "TIFF", "NEF", "CR2", "PSD", "BMP" };
}

SxScaleToFillImageButton::SxScaleToFillImageButton (const juce::String& name) : SxImageButton (name) {}

juce::Rectangle<int> SxScaleToFillImageButton::placeImage (int iw, int ih, int w, int h) const
{
    if (! scalesToFit())
        return SxImageButton::placeImage (iw, ih, w, h);
    if (! keepsProportions())
        return { 0, 0, w, h };
    // A 300 x 200 image in a 100 x 100 button gets (-25, 0, 150, 100); the component's clipping
    // cuts off 25 on each side.
    return fillOver (iw, ih, w, h);
}

bool SxScaleToFillImageButton::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (acceptDrops == 0 || files.isEmpty())
        return false;
    for (const auto& path : files)
        for (const char* ending : imageEndings)
            if (path.endsWithIgnoreCase (ending))
                return true;
    return false;
}

void SxScaleToFillImageButton::filesDropped (const juce::StringArray& files, int, int)
{
    // Without a callback the drop has no effect.
    if (dropCallback != nullptr && ! files.isEmpty())
        dropCallback->fileDropped (files[0]);
}
