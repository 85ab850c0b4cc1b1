/*
 * Finds desktop entries on disk and picks from them the applications offered for Send To.
 * foldersFromEnvironment gives the folders, scan walks them in order of precedence with one shared
 * set of seen ids, and findSendToApplications filters, sorts and selects from that result. Icons
 * are looked up during the scan, in the same folders. Nothing is cached, so each call reads the
 * disk again.
 */
#include "platform/system/InstalledApplications.h"

#include <algorithm>
#include <map>

namespace
{
    // Compared with the number of slashes in the relative path: "a/b/c/x.desktop" has three and is
    // taken, one folder deeper is skipped.
    constexpr int maxFolderDepth = 4;
    constexpr int maxEntriesPerFolder = 5000;

    // A relative path gives the empty File, which callers compare with juce::File() to leave the
    // folder out.
    juce::File absoluteFolder (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    void scanFolder (const juce::File& root, const InstalledApplications::SearchFolders& folders,
                     std::map<juce::String, bool>& seenIds, std::vector<InstalledApplications::Application>& found)
    {
        if (! root.isDirectory())
            return;
        int count = 0;
        for (const auto& item : juce::RangedDirectoryIterator (root, true, "*.desktop", juce::File::findFiles))
        {
            // Counts every match below this root, subfolders and skipped files included; the walk
            // ends at the 5001st.
            if (++count > maxEntriesPerFolder)
                break;
            const auto file = item.getFile();
            const auto relative = file.getRelativePathFrom (root);
            if (relative.startsWith ("..") || relative.containsChar ('\\')
                || relative.retainCharacters ("/").length() >= maxFolderDepth)
                continue;
            // "kde/viewer.desktop" becomes "kde-viewer.desktop". Ids are compared in lower case,
            // so two that differ only in case count as one.
            const auto id = relative.replaceCharacter ('/', '-');
            if (seenIds.count (id.toLowerCase()) != 0)
                continue;
            // An entry that cannot be read does not claim its id, so a later folder may still
            // supply it.
            const auto entry = DesktopEntryFile::readEntry (DesktopEntryFile::readFile (file));
            if (! entry)
                continue;
            // A hidden entry hides the same id in the folders after this one.
            seenIds[id.toLowerCase()] = true;
            found.push_back ({ id, file, *entry, InstalledApplications::findIconFile (entry->icon, folders) });
        }
    }

    // Both ids lose ".desktop" (8 characters) if they have it. An empty ownId matches nothing, so
    // no entry is dropped for it.
    bool isOwnId (const juce::String& id, const juce::String& ownId)
    {
        const auto bare = id.endsWithIgnoreCase (".desktop") ? id.dropLastCharacters (8) : id;
        const auto own = ownId.endsWithIgnoreCase (".desktop") ? ownId.dropLastCharacters (8) : ownId;
        return own.isNotEmpty() && bare.equalsIgnoreCase (own);
    }
}

InstalledApplications::SearchFolders InstalledApplications::foldersFromEnvironment()
{
    SearchFolders folders;
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // A relative XDG_DATA_HOME leaves this folder empty rather than falling back to
    // ~/.local/share; scan and findIconFile then pass over it.
    folders.dataHome = dataHome.isNotEmpty() ? absoluteFolder (dataHome) : home.getChildFile (".local/share");

    auto dirs = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {});
    dirs.removeEmptyStrings();
    // The defaults stand in only for a list without entries. If all its entries are relative,
    // dataDirs stays empty.
    if (dirs.isEmpty())
        dirs = { "/usr/local/share", "/usr/share" };
    for (const auto& dir : dirs)
        if (const auto folder = absoluteFolder (dir); folder != juce::File())
            folders.dataDirs.addIfNotAlreadyThere (folder);
    return folders;
}

std::vector<InstalledApplications::Application> InstalledApplications::scan (const SearchFolders& folders)
{
    std::vector<Application> found;
    std::map<juce::String, bool> seenIds;
    if (folders.dataHome != juce::File())
        scanFolder (folders.dataHome.getChildFile ("applications"), folders, seenIds, found);
    for (const auto& dir : folders.dataDirs)
        scanFolder (dir.getChildFile ("applications"), folders, seenIds, found);
    return found;
}

std::vector<InstalledApplications::Application> InstalledApplications::findSendToApplications (const SearchFolders& folders,
                                                                                              const juce::String& ownId)
{
    auto all = scan (folders);
    // Hidden entries are removed only after the whole scan, because they must first block the same
    // id in later folders.
    all.erase (std::remove_if (all.begin(), all.end(), [&] (const Application& a)
               { return a.entry.hidden || a.entry.noDisplay || isOwnId (a.id, ownId); }),
               all.end());
    // Natural order puts "App 2" before "App 10". The id settles equal names, so the result does
    // not depend on the order in which the disk lists files.
    std::stable_sort (all.begin(), all.end(), [] (const Application& a, const Application& b)
    {
        const int byName = a.entry.name.compareNatural (b.entry.name);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });

    std::vector<Application> chosen;
    juce::StringArray names;
    // Adds the entry unless its name is already listed, and tells whether it did.
    auto take = [&] (const Application& a)
    {
        if (names.contains (a.entry.name))
            return false;
        names.add (a.entry.name);
        chosen.push_back (a);
        return true;
    };

    // At most one entry comes from this loop. take stands last in the condition because it changes
    // the list, so it may run only once the other tests have passed.
    for (const auto& a : all)
        if (a.entry.mimeTypes.contains ("image/png", true)
            && (a.entry.categories.contains ("Photography") || a.entry.categories.contains ("Graphics"))
            && take (a))
            break;
    // May meet the entry chosen above again; take then refuses its name.
    for (const auto& a : all)
        if (a.id.containsIgnoreCase ("tolvane"))
            take (a);
    return chosen;
}

juce::File InstalledApplications::findIconFile (const juce::String& icon, const SearchFolders& folders)
{
    if (icon.isEmpty())
        return {};
    if (juce::File::isAbsolutePath (icon))
    {
        const juce::File file (icon);
        return file.hasFileExtension ("png") && file.existsAsFile() ? file : juce::File();
    }
    // A theme name: a plain name, with or without ".png".
    if (icon.containsAnyOf ("/\\") || icon.startsWithChar ('.'))
        return {};
    // "viewer" and "viewer.png" both look for viewer.png.
    const auto name = icon.endsWithIgnoreCase (".png") ? icon : icon + ".png";

    juce::Array<juce::File> roots;
    if (folders.dataHome != juce::File())
        roots.add (folders.dataHome);
    roots.addArray (folders.dataDirs);
    static const char* const sizes[] = { "64x64", "48x48", "128x128", "96x96", "256x256", "72x72", "32x32", "512x512", "24x24", "16x16" };
    // Folders count before sizes: a 16x16 icon in dataHome wins over a 64x64 one in a system
    // folder. Sizes are tried in the listed order, and pixmaps only when no folder has a hicolor
    // icon.
    for (const auto& root : roots)
        for (const auto* size : sizes)
            if (const auto file = root.getChildFile ("icons/hicolor").getChildFile (size).getChildFile ("apps").getChildFile (name);
                file.existsAsFile())
                return file;
    for (const auto& root : roots)
        if (const auto file = root.getChildFile ("pixmaps").getChildFile (name); file.existsAsFile())
            return file;
    return {};
}
