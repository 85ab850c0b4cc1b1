/*
 * Reads two folder levels below root and keeps them as top folders, groups and categories, which
 * the lookups then search. scan fills these lists and has to run after root and projectsEnabled
 * are set; setCurrentGroup afterwards replaces the categories alone. findGroup and findCategory
 * answer from the kept lists, while resolveFolder also goes to the disk.
 */
#include "panels/browser/PresetFolderTree.h"

#include "panels/PresetFolders.h"

juce::Array<juce::File> PresetFolderTree::findSubFolders (const juce::File& folder)
{
    auto found = PresetFolders::visibleEntries (folder, "*", juce::File::findDirectories);
    std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });
    return found;
}

juce::String PresetFolderTree::scan()
{
    topFolders = findSubFolders (root);
    if (projectsEnabled && root.isDirectory())
    {
        // Runs backwards so that a removal does not shift the indices still to come. The folder
        // leaves its sorted place here and goes in at index 0 below.
        for (int i = topFolders.size(); --i >= 0;)
            if (topFolders[i].getFileName() == projectsFolderName)
                topFolders.remove (i);
        const auto projects = root.getChildFile (projectsFolderName);
        if (! projects.isDirectory())
            projects.createDirectory();
        topFolders.insert (0, projects);
    }

    // Top folder A holding x and y, then B holding nothing, gives "|A/x:y:|B/|".
    juce::String text ("|");
    bool anyNested = false;
    for (auto& top : topFolders)
    {
        text << top.getFileName() << "/";
        for (auto& sub : findSubFolders (top))
        {
            text << sub.getFileName() << ":";
            anyNested = true;
        }
        text << "|";
    }

    if (anyNested)
    {
        groups = topFolders;
        // Clamps the old index to the new list: -1 from a tree without groups becomes 0, and 4
        // becomes 2 when three groups are left.
        setCurrentGroup (currentGroup);
    }
    else
    {
        groups.clear();
        currentGroup = -1;
        categories = topFolders;
    }
    signature = text;
    return signature;
}

void PresetFolderTree::setCurrentGroup (int index)
{
    if (groups.isEmpty())
        return;
    currentGroup = juce::jlimit (0, groups.size() - 1, index);
    categories = findSubFolders (groups[currentGroup]);
}

bool PresetFolderTree::isInsideRoot (const juce::File& folder) const
{
    // Links are followed, so a link inside E that points elsewhere counts as outside.
    const auto real = folder.getLinkedTarget();
    // The root is resolved as well; if it were itself a link, a resolved folder would not compare
    // as its child.
    const auto realRoot = root.getLinkedTarget();
    return real != realRoot && real.isAChildOf (realRoot);
}

juce::String PresetFolderTree::getRelativeFolderPath (const juce::File& folder) const
{
    // Checked first because getRelativePathFrom would answer with a "../" path for a folder
    // outside the root.
    if (folder == root || ! folder.isAChildOf (root))
        return {};
    return folder.getRelativePathFrom (root).replaceCharacter ('\\', '/');
}

juce::File PresetFolderTree::resolveFolder (const juce::String& stored) const
{
    auto text = stored;
    if (text.isEmpty())
        return {};
    const auto prefix = root.getFileName() + "/";
    // With a root named E, "E/Pop/Soft" becomes "Pop/Soft", and "E/" alone becomes empty and gives
    // a null file.
    if (text.startsWith (prefix))
        text = text.substring (prefix.length());
    if (text.isEmpty())
        return {};

    // Only a relative path made of plain names is looked up inside E.
    const bool plainRelative = ! juce::File::isAbsolutePath (text) && ! text.startsWithChar ('~')
                               && ! juce::StringArray::fromTokens (text, "/", {}).contains ("..");
    if (plainRelative)
    {
        const auto inside = root.getChildFile (text);
        // isInsideRoot judges the place a link leads to, isAChildOf the path as written; both must
        // hold.
        if (inside.isDirectory() && isInsideRoot (inside) && inside.isAChildOf (root))
            return inside;
    }

    // The fallback compares bare folder names with exact case, so a text that still contains "/"
    // matches nothing here. The order of the additions decides which of several equal names wins.
    juce::Array<juce::File> candidates (categories);
    for (auto& group : groups)
        candidates.addArray (findSubFolders (group));
    candidates.addArray (topFolders);
    for (auto& candidate : candidates)
        if (candidate.getFileName() == text && isInsideRoot (candidate))
            return candidate;
    return {};
}

int PresetFolderTree::findGroup (const juce::File& folder, bool last) const
{
    int found = -1;
    for (int i = 0; i < groups.size(); ++i)
        if (folder == groups[i] || folder.isAChildOf (groups[i]))
        {
            found = i;
            if (! last)
                break;
        }
    return found;
}

int PresetFolderTree::findCategory (const juce::File& folder, bool last) const
{
    int found = -1;
    for (int i = 0; i < categories.size() && (last || found < 0); ++i)
        if (categories[i] == folder)
            found = i;
    return found;
}
