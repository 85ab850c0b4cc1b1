/*
 * Builds small folder trees on disk and checks how PresetFolderTree reads them: as plain
 * categories, or as groups with categories once a sub-folder exists. scan() has to run after the
 * disk changes, because groups, categories and the current group come from the last scan. The
 * remaining tests need no tree: they check the favourites text and the sizes worked out for rows
 * and grids of thumbnails.
 */
#include "panels/PresetImageListCategory.h"
#include "panels/browser/PresetFavourites.h"
#include "panels/browser/PresetFolderTree.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

// The style browser's folder model on generated trees, the stored names it resolves, the favourites
// text and the thumbnail geometry.
namespace
{
    // createDirectory() also makes the parents, so "Oil/Thick" is enough to get "Oil", and the
    // root itself need not exist yet. The root is returned so that it can be assigned in the same
    // statement.
    juce::File makeTree (const juce::File& root, std::initializer_list<const char*> folders)
    {
        for (auto* folder : folders)
            root.getChildFile (folder).createDirectory();
        return root;
    }

    // Keeps the order of the files, so the comparisons check sorting as well as content.
    juce::StringArray names (const juce::Array<juce::File>& files)
    {
        juce::StringArray out;
        for (auto& f : files)
            out.add (f.getFileName());
        return out;
    }
}

TEST (PresetFolderTree, FlatFoldersAreCategoriesAndASubFolderMakesGroups)
{
    ScratchFolder scratch;
    PresetFolderTree tree;
    tree.root = makeTree (scratch["EffectPresets"], { "Impasto", "alla prima", ".hidden", "Glaze" });
    // The text describes the whole tree: each top folder is its name and a "/", then its
    // sub-folders each ended by ":", with "|" around the entries. Impasto with two sub-folders
    // becomes "Impasto/Thick:Thin:".
    EXPECT_EQ (tree.scan(), "|alla prima/|Glaze/|Impasto/|");
    EXPECT_FALSE (tree.hasGroups());
    EXPECT_EQ (tree.getCurrentGroup(), -1);
    EXPECT_EQ (names (tree.getCategories()), juce::StringArray ({ "alla prima", "Glaze", "Impasto" }));

    // One sub-folder anywhere turns the top level into groups at the next scan.
    makeTree (tree.root, { "Impasto/Thick", "Impasto/Thin", "Glaze/.git" });
    EXPECT_EQ (tree.scan(), "|alla prima/|Glaze/|Impasto/Thick:Thin:|");
    ASSERT_TRUE (tree.hasGroups());
    EXPECT_EQ (tree.getCurrentGroup(), 0);
    EXPECT_TRUE (tree.getCategories().isEmpty());   // "alla prima" has none
    tree.setCurrentGroup (7);                        // clamped
    EXPECT_EQ (tree.getCurrentGroup(), 2);
    EXPECT_EQ (names (tree.getCategories()), juce::StringArray ({ "Thick", "Thin" }));
    // The groups are alla prima 0, Glaze 1 and Impasto 2; inside Impasto, Thick is 0 and Thin is
    // 1.
    EXPECT_EQ (tree.findGroup (tree.root.getChildFile ("Impasto/Thin"), true), 2);
    EXPECT_EQ (tree.findCategory (tree.root.getChildFile ("Impasto/Thin"), true), 1);
    EXPECT_EQ (tree.getRelativeFolderPath (tree.root.getChildFile ("Impasto/Thin")), "Impasto/Thin");
    EXPECT_EQ (tree.getRelativeFolderPath (tree.root), "");
    EXPECT_EQ (tree.getRelativeFolderPath (scratch.getFolder()), "");
}

TEST (PresetFolderTree, ProjectsComeFirstAndAreCreatedOnce)
{
    ScratchFolder scratch;
    PresetFolderTree tree;
    tree.root = makeTree (scratch["EffectPresets"], { "Alpha", "Zeta" });
    tree.projectsEnabled = true;
    // By name, "Projects" would fall between Alpha and Zeta; it is put in front when enabled, and
    // the scan creates its folder.
    EXPECT_EQ (tree.scan(), "|Projects/|Alpha/|Zeta/|");
    EXPECT_TRUE (tree.root.getChildFile ("Projects").isDirectory());
    EXPECT_EQ (tree.scan(), "|Projects/|Alpha/|Zeta/|");   // the user's own "Projects" is not doubled
    EXPECT_EQ (names (tree.getCategories()).joinIntoString (","), "Projects,Alpha,Zeta");
}

TEST (PresetFolderTree, StoredNamesResolveInsideTheFolderOnly)
{
    ScratchFolder scratch;
    PresetFolderTree tree;
    tree.root = makeTree (scratch["EffectPresets"], { "Oil/Thick", "Oil/Wet", "Water/Wet", "Water/Thick/Deep", "Thick" });
    scratch["Outside"].createDirectory();
    scratch["EffectPresets/Link"].getParentDirectory().createDirectory();
    // The link's own path lies inside the root while its target lies beside it, so a check of the
    // path text alone would accept it.
    scratch["Outside"].createSymbolicLink (scratch["EffectPresets/Link"], true);
    tree.scan();
    // Water sorts last, so index 3 reaches it whether or not the link counts as a group: a larger
    // index is clamped to the last one.
    tree.setCurrentGroup (3);   // Water

    struct Case { const char* stored; const char* expected; };
    const Case cases[] = {
        { "", "" },
        { "Oil/Thick", "Oil/Thick" },
        { "EffectPresets/Oil/Wet", "Oil/Wet" },     // the folder's own name in front
        { "Wet", "Water/Wet" },                     // a category of the current group first
        { "Deep", "" },                             // only one level below the groups
        { "Thick", "Thick" },                       // an existing folder inside wins over names
        { "../Outside", "" },
        { "Oil/../../Outside", "" },
        { "Link", "" },                              // a link that leads out
        { "Nowhere", "" },
    };
    for (auto& c : cases)
    {
        const auto found = tree.resolveFolder (c.stored);
        // The relative path is empty for anything outside the root, so one column of text can hold
        // both the folders found and the refusals.
        EXPECT_EQ (tree.getRelativeFolderPath (found), juce::String (c.expected)) << c.stored;
    }
    EXPECT_EQ (tree.resolveFolder (scratch["Outside"].getFullPathName()), juce::File());
    EXPECT_EQ (tree.resolveFolder (tree.root.getChildFile ("Oil").getFullPathName()), juce::File());   // absolute paths give nothing
}

TEST (PresetFavourites, ParseAndJoin)
{
    struct Case { const char* stored; const char* names; };
    const Case cases[] = {
        { "Oil;Oil Paint;", "Oil|Oil Paint" },
        { "  Oil;Second", "Oil" },                   // text after the last ";" is ignored
        { ";;Oil;;Wet;", "Oil|Wet" },
        { "", "" },
    };
    for (auto& c : cases)
        EXPECT_EQ (PresetFavourites::parse (c.stored).joinIntoString ("|"), juce::String (c.names)) << c.stored;
    // Parsing drops text after the last ";", so join() has to end the last name with one too, or
    // "Oil Paint" would be lost.
    EXPECT_EQ (PresetFavourites::parse (PresetFavourites::join ({ "Oil", "Oil Paint" })), juce::StringArray ({ "Oil", "Oil Paint" }));
}

TEST (PresetImageList, RowAndGridGeometry)
{
    // Three tiles of 76 take 228 of the 248 pixels, which leaves 20 for spacing. The widths 309
    // and 308 sit on either side of the point where the row stops being centred.
    const auto row = PresetImageListCategory::rowGeometry (309, 128, 3);
    EXPECT_EQ (row.tileSize, 76);
    EXPECT_EQ (row.contentWidth, 248);
    EXPECT_TRUE (row.centred);
    EXPECT_FALSE (PresetImageListCategory::rowGeometry (308, 128, 3).centred);

    // Five tiles of 76 with four gaps of 18 take 452 of the 500 pixels; a sixth column would need
    // 546.
    const auto grid = PresetImageListCategory::gridGeometry (128, 500);
    EXPECT_EQ (grid.tileSize, 76);
    EXPECT_EQ (grid.columns, 5);
    EXPECT_EQ (grid.gap, 18);
    EXPECT_EQ (grid.rowPitch, 115);
    // The tile is 52 less than the base: 128 gives 76, and 60 is first raised to 92, which gives
    // 40.
    EXPECT_EQ (PresetImageListCategory::gridGeometry (60, 100).tileSize, 40);   // the base is at least 92
}
