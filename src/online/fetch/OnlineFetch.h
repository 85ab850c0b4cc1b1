#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxPropertySet;

// Fetching and reading what the online server answers. Requests are plain GETs (OnlineRequest) of safe
// addresses only (OnlineServer::isSafeAddress), with a time-out; texts are limited to 1 MB and pictures
// to 16 MB. Property lists go through OutsideXml, pictures through the system's own decoders.
// Any thread: nothing here makes a component.
namespace OnlineFetch
{
    constexpr size_t maxTextBytes = size_t (1) << 20;
    constexpr size_t maxPictureBytes = size_t (16) << 20;
    // A cached file's picture is stored as base-64 text inside it.
    constexpr size_t maxCachedFileBytes = maxPictureBytes * 2;

    // The time a stalled request waits (10 s unless set; tests shorten it).
    int getTimeoutMs();
    void setTimeoutMs (int milliseconds);

    // The whole answer; false for an unsafe address, no answer, a status other than 2xx, or a body
    // over maxBytes (block is then empty).
    bool fetch (const juce::String& address, size_t maxBytes, juce::MemoryBlock& block);

    // Lines ending LF, CR or CR LF; empty lines are left out, the others kept as they are.
    juce::StringArray splitLines (const void* data, size_t size);

    // Property-list XML read into the set (SxPropertySet::restoreFromXml); false when it does not parse.
    bool readPropertyList (const void* data, size_t size, SxPropertySet& into);
    bool fetchPropertyList (const juce::String& address, SxPropertySet& into);
    // A local property-list file of at most maxCachedFileBytes.
    bool readPropertyListFile (const juce::File& file, SxPropertySet& into);

    // A picture as a framework image; null when it does not decode. With a box (the size it is drawn
    // fitted into), a JPEG is decoded at the smallest reduced size that still covers that.
    juce::Image decodePicture (const void* data, size_t size, int boxWidth = 0, int boxHeight = 0);
    juce::Image fetchPicture (const juce::String& address);
    // The framework's base-64 text of picture bytes (Base64Block); null when it does not decode.
    juce::Image decodePictureText (const juce::String& text, int boxWidth = 0, int boxHeight = 0);

    // Writes the set as property-list XML (encoding "UTF-8", line-wrap length 60, no DTD), creating
    // missing folders.
    bool writePropertyList (const SxPropertySet& set, const juce::File& file);

    // An id from outside that names files: not empty, no "/", "\" or "..".
    bool isSafeFileId (const juce::String& id);
}
