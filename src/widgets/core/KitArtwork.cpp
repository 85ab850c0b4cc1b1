/*
 * Looks up compiled-in PNG bytes by name in a generated table and decodes them through the
 * framework's image cache. Both loaders turn a failed lookup into a null image.
 */
#include "widgets/core/KitArtwork.h"

#include "imaging/resources/EmbeddedResources.h"

#include <cstring>

// Generated at build time by tools/kit-artwork.
struct KitArtworkEntry
{
    const char* name;
    const unsigned char* data;
    int size;
};
extern const KitArtworkEntry kitArtworkEntries[];
extern const int kitArtworkCount;

const void* KitArtwork::findPng (const char* name, int& size) noexcept
{
    size = 0;
    if (name == nullptr)
        return nullptr;
    // Names must match exactly, including case, and the first match wins.
    for (int i = 0; i < kitArtworkCount; ++i)
        if (std::strcmp (kitArtworkEntries[i].name, name) == 0)
        {
            size = kitArtworkEntries[i].size;
            return kitArtworkEntries[i].data;
        }
    return nullptr;
}

juce::Image KitArtwork::load (const char* name)
{
    // The image cache identifies a picture by its data address, so repeated loads of one name can
    // share a decoded image.
    int size = 0;
    const void* data = findPng (name, size);
    if (data == nullptr)
        return {};
    // Our own compiled-in pictures, so the framework's decoder is fine here.
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image KitArtwork::loadApplicationIcon()
{
    int size = 0;
    const auto* data = findEmbeddedResource ("icon_png", size);
    if (data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (data, size);
}
