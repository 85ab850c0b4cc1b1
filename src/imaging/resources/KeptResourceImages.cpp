/*
 * Keeps decoded pack pictures in a process-wide list, one entry per group and item, and hands out
 * copies. Each lookup reads the item's bytes again and compares them with the kept ones, so a hit
 * saves the decoding but not the reading. The mask is derived from the kept picture only when
 * first asked for. One lock covers the reading, decoding and copying.
 */
#include "imaging/resources/KeptResourceImages.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/resources/ResourcePack.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
    struct KeptImage
    {
        juce::String group, item;
        juce::MemoryBlock bytes;
        SxRef<SxImageRgbaBytes> rgba;
        SxRef<SxImageAlphaByte> alpha;
    };

    struct KeptImages
    {
        std::mutex lock;
        std::vector<KeptImage> images;
    };

    KeptImages& keptImages()
    {
        static KeptImages kept;
        return kept;
    }

    // The entry of the item, decoded again when its bytes changed; null when the item is missing or
    // does not decode. Called under the lock.
    KeptImage* keptImage (KeptImages& kept, const juce::String& group, const juce::String& item)
    {
        std::unique_ptr<uint8_t[]> data;
        int size = 0;
        if (! readResourceItem (group, item, data, size) || size <= 4)
            return nullptr;
        KeptImage* entry = nullptr;
        for (auto& k : kept.images)
            if (k.group == group && k.item == item)
                entry = &k;
        // A failed decode is remembered too: its bytes stay with an empty picture, so the same
        // bytes give null without another attempt.
        if (entry != nullptr && entry->bytes.getSize() == (size_t) size && std::memcmp (entry->bytes.getData(), data.get(), (size_t) size) == 0)
            return entry->rgba ? entry : nullptr;
        if (entry == nullptr)
        {
            // Growing the list can move its entries, so the pointer is taken afterwards and holds
            // only until the next insertion.
            kept.images.push_back ({ group, item, {}, {}, {} });
            entry = &kept.images.back();
        }
        entry->bytes.replaceAll (data.get(), (size_t) size);
        entry->rgba = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (data.get(), (size_t) size));
        if (entry->rgba && entry->rgba->isEmpty())
            entry->rgba = {};
        // The old mask came from the previous picture; keptResourceAlpha makes a new one on
        // demand.
        entry->alpha = {};
        return entry->rgba ? entry : nullptr;
    }
}

SxRef<SxImageRgbaBytes> keptResourceRgba (const juce::String& group, const juce::String& item)
{
    auto& kept = keptImages();
    const std::lock_guard<std::mutex> scope (kept.lock);
    const auto* entry = keptImage (kept, group, item);
    if (entry == nullptr)
        return {};
    // Copied while the lock is held, since a later lookup may replace the kept picture.
    return SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::clone (*entry->rgba));
}

SxRef<SxImageAlphaByte> keptResourceAlpha (const juce::String& group, const juce::String& item)
{
    auto& kept = keptImages();
    const std::lock_guard<std::mutex> scope (kept.lock);
    auto* entry = keptImage (kept, group, item);
    if (entry == nullptr)
        return {};
    if (! entry->alpha)
        entry->alpha = resourceAlphaOf (*entry->rgba);
    auto copy = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (entry->alpha->getWidth(), entry->alpha->getHeight()));
    std::memcpy (copy->getData(), entry->alpha->getData(), entry->alpha->getPixelCount());
    return copy;
}
