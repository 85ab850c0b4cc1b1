#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Builds a resource pack (layout in ResourcePack.h): items are collected in memory, grouped by name in
// the order their groups were first added, and written with their index.
class ResourcePackWriter
{
public:
    // Adds an item to the named group (created at the end when new). A second item of the same name in
    // the same group replaces the first.
    void addItem (const juce::String& group, const juce::String& name, const juce::MemoryBlock& data);

    // Adds every file below root: each folder directly under root is a group, and each file inside it
    // (at any depth) an item named by its path relative to the group folder with "/" separators. Files
    // directly in root and names starting with "." are skipped; folders and files are taken in name
    // order, so the same folder always gives the same pack. Returns false when a file does not read.
    bool addFolder (const juce::File& root);

    int getGroupCount() const noexcept { return (int) groups.size(); }
    int getItemCount() const noexcept;

    // Writes the pack. Versions above 0 store the item bytes combined with the pack mask. Returns false
    // when the pack would not fit in the 32-bit offsets or the stream does not take the bytes.
    bool write (juce::OutputStream& out, int version) const;

    // Writes to a temporary file beside target and moves it over target, so a failed write leaves the
    // previous pack in place.
    bool writeToFile (const juce::File& target, int version) const;

private:
    struct Item
    {
        juce::String name;
        juce::MemoryBlock data;
    };
    struct Group
    {
        juce::String name;
        std::vector<Item> items;
    };
    std::vector<Group> groups;
};
