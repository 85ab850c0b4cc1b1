// The preview picture of project and preset files, as the style browser's tiles read it: the offset and
// length after "VER3", then the picture through the image core's decoders.

#include "FuzzSupport.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/storage/PropertySetFile.h"

VELIMORA_FUZZ_SEEDS (preset_thumbnail)
{
    SxPropertySet set;
    set.setString ("LayerCount", "0");
    auto render = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (8, 5));
    render->fill (packColor (255, 200, 40, 90));
    juce::MemoryOutputStream version3;
    PropertySetFile::write (version3, set, PropertySetFile::makePreviewJpeg (render.get()), false);
    return { FuzzSupport::bytesOf (version3) };
}

VELIMORA_FUZZ_TARGET (preset_thumbnail)
{
    juce::MemoryInputStream in (data, size, false);
    const auto bytes = PropertySetFile::readPreviewBytes (in);
    if (bytes.isEmpty())
        return 0;
    FuzzSupport::require (bytes.getSize() <= (size_t) PropertySetFile::maxPreviewBytes && bytes.getSize() < size,
                          "the preview lies inside the file");
    for (int box : { 0, 256 })
    {
        auto image = SxRef<SxImageRgbaBytes>::adopt (decodeImageDataToFit (bytes.getData(), bytes.getSize(), box, box));
        if (image)
            FuzzSupport::require (image->getWidth() >= 0 && image->getHeight() >= 0, "a decoded preview has a size");
    }
    return 0;
}
