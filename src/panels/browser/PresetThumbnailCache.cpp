#include "panels/browser/PresetThumbnailCache.h"

#include "imaging/buffers/ImageBridges.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/storage/PropertySetFile.h"

namespace
{
    constexpr juce::int64 largestThumbnail = 16 * 1024 * 1024;
    // Tiles are at most a few hundred pixels: larger pictures are kept at this size.
    constexpr int keptSide = 256;

    juce::Image toKeptImage (SxImageRgbaBytes& decoded)
    {
        const int w = decoded.getWidth(), h = decoded.getHeight();
        if (juce::jmax (w, h) > keptSide)
        {
            const double scale = (double) keptSide / juce::jmax (w, h);
            decoded.resize (juce::jmax (1, juce::roundToInt (w * scale)), juce::jmax (1, juce::roundToInt (h * scale)), 4);
        }
        return juce::Image (new ImageRGBAPixelData (decoded));
    }

    juce::File pictureBeside (const juce::File& preset)
    {
        return preset.getSiblingFile (preset.getFileNameWithoutExtension() + ".jpg");
    }
}

PresetThumbnailCache& PresetThumbnailCache::shared()
{
    static PresetThumbnailCache cache;
    return cache;
}

juce::Image PresetThumbnailCache::decode (const juce::File& preset)
{
    const auto picture = pictureBeside (preset);
    if (picture.existsAsFile() && picture.getSize() <= largestThumbnail)
    {
        juce::MemoryBlock bytes;
        if (picture.loadFileAsData (bytes) && bytes.getSize() > 0)
        {
            auto decoded = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.getData(), bytes.getSize()));
            if (decoded && decoded->getWidth() > 0 && decoded->getHeight() > 0)
                return toKeptImage (*decoded);
        }
    }
    if (auto embedded = PropertySetFile::readPreview (preset))
        return toKeptImage (*embedded);
    return {};
}

juce::Image PresetThumbnailCache::get (const juce::File& preset)
{
    const auto picture = pictureBeside (preset);
    const auto pictureTime = picture.getLastModificationTime();
    const auto presetTime = preset.getLastModificationTime();
    const auto key = preset.getFullPathName();
    if (auto found = entries.find (key); found != entries.end()
        && found->second.picture == pictureTime && found->second.preset == presetTime)
        return found->second.image;
    auto image = decode (preset);
    entries[key] = { pictureTime, presetTime, image };
    return image;
}
