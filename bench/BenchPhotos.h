#pragma once

#include "BenchSupport.h"

#include "imaging/input/PhotoInput.h"

// A photo of the shared fixtures decoded and resized to width x height (bilinear); none when the
// fixture is missing or does not decode.
inline SxRef<SxImageRgbaBytes> benchPhotoAtSize (const juce::String& name, int width, int height)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto (name).getFullPathName()));
    if (photo.get() == nullptr || photo->isEmpty())
        return {};
    photo->resize (width, height, 1);
    return photo;
}
