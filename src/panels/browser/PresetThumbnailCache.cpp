/*
 * Finds a preset's picture, decodes it to at most 300 pixels on its longer side and keeps it under
 * the preset's full path with two modification times. get and getAll reuse an entry while both
 * times match and otherwise decode again and overwrite it. A null result is kept too, so a preset
 * without a picture is not decoded again until one of its files changes. Entries of deleted
 * presets stay until clear.
 */
#include "panels/browser/PresetThumbnailCache.h"

#include "imaging/buffers/ImageBridges.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/storage/PropertySetFile.h"
#include "panels/browser/PresetImageButtonHoverOverComponent.h"

#include <opencv2/core/utility.hpp>

#include <vector>

namespace
{
    constexpr juce::int64 largestThumbnail = 16 * 1024 * 1024;
    // The largest view of a thumbnail is the hover preview: larger pictures are kept at its size.
    constexpr int keptSide = PresetImageButtonHoverOverComponent::side;

    // Decoded at the smallest reduced size that covers the kept size, then resampled once when still
    // larger; the buffer becomes the image's pixels.
    juce::Image decodeKept (const void* data, size_t size)
    {
        auto decoded = SxRef<SxImageRgbaBytes>::adopt (decodeImageDataToFit (data, size, keptSide, keptSide));
        if (! decoded || decoded->getWidth() <= 0 || decoded->getHeight() <= 0)
            return {};
        const int w = decoded->getWidth(), h = decoded->getHeight();
        if (juce::jmax (w, h) > keptSide)
        {
            // A 600 x 400 buffer has scale 0.5 and becomes 300 x 200. For 900 x 1 the height
            // rounds to 0, and jmax lifts it to 1.
            const double scale = (double) keptSide / juce::jmax (w, h);
            decoded->resize (juce::jmax (1, juce::roundToInt (w * scale)), juce::jmax (1, juce::roundToInt (h * scale)), 4);
        }
        return juce::Image (new ImageRGBAPixelDataTaken (std::move (decoded)));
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
    // The size is tested before loading, so an oversized picture never enters memory. As with a
    // failed load or decode, the preset's embedded preview is tried next.
    if (picture.existsAsFile() && picture.getSize() <= largestThumbnail)
    {
        juce::MemoryBlock bytes;
        if (picture.loadFileAsData (bytes) && bytes.getSize() > 0)
            if (auto image = decodeKept (bytes.getData(), bytes.getSize()); image.isValid())
                return image;
    }
    juce::FileInputStream stream (preset);
    if (! stream.openedOk())
        return {};
    const auto embedded = PropertySetFile::readPreviewBytes (stream);
    return embedded.isEmpty() ? juce::Image() : decodeKept (embedded.getData(), embedded.getSize());
}

PresetThumbnailCache::Stamp PresetThumbnailCache::stampOf (const juce::File& preset)
{
    // A missing picture has a modification time of 0, so adding or removing the ".jpg" changes the
    // stamp even though the preset stays the same.
    return { pictureBeside (preset).getLastModificationTime(), preset.getLastModificationTime() };
}

bool PresetThumbnailCache::isKept (const juce::String& key, const Stamp& stamp) const
{
    const auto found = entries.find (key);
    // Compared for equality, not for newer, so putting back an older file also counts as a change.
    return found != entries.end() && found->second.picture == stamp.picture && found->second.preset == stamp.preset;
}

juce::Image PresetThumbnailCache::get (const juce::File& preset)
{
    // Taken before decoding: if the file changes meanwhile, the entry carries the old time and the
    // next call decodes again.
    const auto stamp = stampOf (preset);
    const auto key = preset.getFullPathName();
    if (isKept (key, stamp))
        return entries.find (key)->second.image;
    auto image = decode (preset);
    entries[key] = { stamp.picture, stamp.preset, image };
    return image;
}

juce::Array<juce::Image> PresetThumbnailCache::getAll (const juce::Array<juce::File>& presets)
{
    juce::Array<juce::Image> images;
    // Fills every slot with a null image up front, so the array does not grow or move while the
    // jobs write into it.
    images.resize (presets.size());
    struct Job
    {
        int index;
        Stamp stamp;
    };
    std::vector<Job> jobs;
    for (int i = 0; i < presets.size(); ++i)
    {
        // A path listed twice and not yet kept makes two jobs, as the map is filled only at the
        // end; the later one's image stays in the entry.
        const auto stamp = stampOf (presets[i]);
        if (isKept (presets[i].getFullPathName(), stamp))
            images.set (i, entries.find (presets[i].getFullPathName())->second.image);
        else
            jobs.push_back ({ i, stamp });
    }
    // Each job decodes its own file into its own slot; the map is written here afterwards.
    cv::parallel_for_ (cv::Range (0, (int) jobs.size()), [&] (const cv::Range& range)
    {
        // Workers only read presets and jobs, and getReference writes the slot in place, so no
        // lock is needed.
        for (int j = range.start; j < range.end; ++j)
            images.getReference (jobs[(size_t) j].index) = decode (presets[jobs[(size_t) j].index]);
    });
    // parallel_for_ returns once all ranges are done, so every image is ready and the map is
    // touched by the calling thread alone.
    for (auto& job : jobs)
        entries[presets[job.index].getFullPathName()] = { job.stamp.picture, job.stamp.preset, images[job.index] };
    return images;
}
