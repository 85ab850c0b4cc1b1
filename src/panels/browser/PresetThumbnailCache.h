#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

/** Decoded preset thumbnails kept by file path and modification time, so a rebuild of the style
    browser's list decodes only files that are new or changed. Message thread. */
class PresetThumbnailCache
{
public:
    /** The picture of a preset: the ".jpg" of the same base name beside it, else the preview inside a
        "VER3" file; a null image when there is none or it cannot be decoded. */
    juce::Image get (const juce::File& preset);
    /** The pictures of the presets in their order, as get gives them; those new or changed are
        decoded several at once on the worker pool. */
    juce::Array<juce::Image> getAll (const juce::Array<juce::File>& presets);
    void clear() { entries.clear(); }
    int size() const noexcept { return (int) entries.size(); }

    static PresetThumbnailCache& shared();
    /** Decodes without the cache, fitted into the hover preview's square (300) when larger. Pictures over 16 MB are not read. */
    static juce::Image decode (const juce::File& preset);

private:
    struct Entry
    {
        juce::Time picture, preset;
        juce::Image image;
    };
    struct Stamp
    {
        juce::Time picture, preset;
    };
    static Stamp stampOf (const juce::File& preset);
    bool isKept (const juce::String& key, const Stamp& stamp) const;

    std::map<juce::String, Entry> entries;
};
