/*
 * Decodes a photo, stretches it to exactly the width and height given, whatever its own aspect,
 * and encodes the result as JPEG.
 */
#include "EnlargedPhoto.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"

bool EnlargedPhoto::writeJpeg (const juce::File& photo, const juce::File& target, int width, int height, float quality)
{
    auto image = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (photo.getFullPathName()));
    if (image.get() == nullptr || image->isEmpty())
        return false;
    image->resize (width, height, 1);
    const ImageWriteSource source (*image, {}, false);
    // FileOutputStream appends to a file that exists, so an old target has to go first.
    target.deleteFile();
    juce::FileOutputStream out (target);
    JpegImageWriter writer;
    writer.setQuality (quality);
    return out.openedOk() && writer.write (source, out);
}
