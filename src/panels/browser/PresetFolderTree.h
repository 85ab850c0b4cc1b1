#pragma once

#include <juce_core/juce_core.h>

/** The style browser's view of the effect-presets folder E: its top folders, the preset groups (the
    top folders, once any of them has a sub-folder of its own), the categories the bar shows (the
    current group's sub-folders, or the top folders when there are no groups) and a signature text
    that changes whenever that tree does. With projects offered, "Projects" is always the first top
    folder and is created when missing. Folders are compared and reported as files; names found inside
    E never lead outside it. */
class PresetFolderTree
{
public:
    static constexpr const char* projectsFolderName = "Projects";

    /** Reads the tree again; keeps the current group when it still exists (clamped), and returns the
        new signature. */
    juce::String scan();

    /** The non-hidden sub-folders of a folder, sorted by full path ignoring case; none for a file. */
    static juce::Array<juce::File> findSubFolders (const juce::File& folder);
    /** The folder's path relative to E with "/" separators, when it is a different folder inside E;
        otherwise empty. */
    juce::String getRelativeFolderPath (const juce::File& folder) const;
    /** A stored folder name or path turned back into a folder inside E, or a null file: a leading
        "<E's name>/" is dropped; an existing folder inside E wins; else the first folder of that name
        among the categories, the groups' sub-folders and the top folders, in that order. */
    juce::File resolveFolder (const juce::String& text) const;
    /** The group equal to the folder or holding it (first or last match), or -1. */
    int findGroup (const juce::File& folder, bool last) const;
    /** The category equal to the folder (first or last match), or -1. */
    int findCategory (const juce::File& folder, bool last) const;
    /** Makes group index (clamped) current; its sub-folders become the categories. */
    void setCurrentGroup (int index);

    bool hasGroups() const noexcept { return ! groups.isEmpty(); }
    int getCurrentGroup() const noexcept { return currentGroup; }
    const juce::Array<juce::File>& getTopFolders() const noexcept { return topFolders; }
    const juce::Array<juce::File>& getGroups() const noexcept { return groups; }
    const juce::Array<juce::File>& getCategories() const noexcept { return categories; }
    const juce::String& getSignature() const noexcept { return signature; }
    juce::File getRoot() const { return root; }

    juce::File root;
    bool projectsEnabled = false;

private:
    bool isInsideRoot (const juce::File& folder) const;

    juce::Array<juce::File> topFolders, groups, categories;
    int currentGroup = -1;
    juce::String signature;
};
