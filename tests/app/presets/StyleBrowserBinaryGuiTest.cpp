#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

#include <algorithm>
#include <vector>
// Last: the X11 headers it brings in define names that the JUCE headers use.
#include "support/BinarySession.h"

// A person widens the style browser by its tab and narrows it again, saves the open photo as a project
// in its "Projects" folder and opens it again from its tile, in the real application, by keys and
// clicks only.
using namespace XTestSession;

TEST (StyleBrowserBinary, APersonSavesAProjectInTheBrowserAndReopensIt)
{
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    auto state = s.waitForIdle (120000);
    ASSERT_TRUE (state.commandEnabled ("Save Photo...")) << "the photo did not open";

    // The tab on the browser's top edge widens it over the photo into rows of thumbnails; clicked
    // again it narrows. Each click given again if a busy machine lost it.
    state = s.waitFor ([] (const ComponentMap& m) { return m.find ("presetExpandTab") != nullptr; }, 30000);
    ASSERT_NE (state.find ("presetExpandTab"), nullptr) << state.summary();
    ASSERT_NE (state.find ("styleBrowser"), nullptr);
    const int restingHeight = state.find ("styleBrowser")->bounds.getHeight();
    const auto browserHeight = [] (const ComponentMap& m) { const auto* b = m.find ("styleBrowser"); return b != nullptr ? b->bounds.getHeight() : 0; };
    for (int attempt = 0; attempt < 3 && browserHeight (state) < restingHeight + 100; ++attempt)
    {
        x.click (state.find ("presetExpandTab")->centre());
        state = s.waitFor ([&] (const ComponentMap& m) { return browserHeight (m) >= restingHeight + 100 && BinarySession::idle (m); }, 20000);
    }
    ASSERT_GE (browserHeight (state), restingHeight + 100) << "the browser did not widen; " << state.summary();
    x.pause (300);
    writeReviewPng (x.capture (s.window), "browser-expanded.png");
    for (int attempt = 0; attempt < 3 && browserHeight (state) != restingHeight; ++attempt)
    {
        x.click (state.find ("presetExpandTab")->centre());
        state = s.waitFor ([&] (const ComponentMap& m) { return browserHeight (m) == restingHeight && BinarySession::idle (m); }, 20000);
    }
    ASSERT_EQ (browserHeight (state), restingHeight) << "the browser did not narrow; " << state.summary();

    // "Projects" in the browser's bar, the add button, "Garden", Return.
    state = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Projects") != nullptr; }, 30000);
    ASSERT_NE (state.findText ("Projects"), nullptr) << state.summary();
    // The add button names a project only once the projects are shown (no style tiles left); a loaded
    // machine may spend a click on the bar still sliding.
    const auto projectsShown = [] (const ComponentMap& m)
    { const auto* add = m.find ("addPresetButton"); return add != nullptr && add->enabled && m.find ("Direct Strokes.pre") == nullptr; };
    x.click (state.findText ("Projects")->centre());
    state = s.waitFor (projectsShown, 15000);
    for (int attempt = 0; attempt < 2 && ! projectsShown (state); ++attempt)
    {
        if (const auto* tab = state.findText ("Projects"))
            x.click (tab->centre());
        state = s.waitFor (projectsShown, 15000);
    }
    ASSERT_TRUE (projectsShown (state)) << "the projects did not show: " << state.summary();
    for (int attempt = 0; attempt < 3 && state.find ("PresetSaveDialog") == nullptr; ++attempt)
    {
        if (const auto* add = state.find ("addPresetButton"))
            x.click (add->centre());
        state = s.waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") != nullptr; }, 15000);
    }
    ASSERT_NE (state.find ("PresetSaveDialog"), nullptr) << "no naming dialog: " << state.summary();
    x.pause (800);
    x.type ("Garden");
    x.key (XK_Return);

    const auto project = s.home.getFolder().getChildFile (".config/Tolv Velimora Studio/EffectPresets/Projects/Garden.tvpp");
    state = s.waitFor ([] (const ComponentMap& m) { return m.find ("Garden.tvpp") != nullptr && m.modal.isEmpty(); }, 120000);
    ASSERT_TRUE (project.existsAsFile()) << "the project was not written";
    ASSERT_NE (state.find ("Garden.tvpp"), nullptr) << "no tile for the project";
    x.pause (500);
    writeReviewPng (x.capture (s.window), "browser-project-saved.png");

    // An edit (a painting layer), then the project's tile: "Save Project?", No: the project opens as saved.
    state = s.addLayer ("Velimora Pro >", "Alla Prima", 180000);
    ASSERT_NE (state.findText ("ADJUST : Alla Prima"), nullptr);

    // The tile clicked again if a busy machine lost the click.
    for (int attempt = 0; attempt < 3 && state.findText ("No") == nullptr; ++attempt)
    {
        if (const auto* tile = state.find ("Garden.tvpp"))
            x.click (tile->centre());
        state = s.waitFor ([] (const ComponentMap& m) { return m.findText ("No") != nullptr; }, 20000);
    }
    ASSERT_NE (state.findText ("No"), nullptr) << "no Save Project? question; " << state.summary();
    // No, clicked again while the question still shows.
    for (int attempt = 0; attempt < 3 && state.findText ("No") != nullptr; ++attempt)
    {
        x.click (state.findText ("No")->centre());
        state = s.waitFor ([] (const ComponentMap& m) { return m.findText ("No") == nullptr; }, 20000);
    }
    state = s.waitFor ([] (const ComponentMap& m) { return m.findText ("ADJUST : Alla Prima") == nullptr && BinarySession::idle (m); }, 180000);
    if (state.findText ("ADJUST : Alla Prima") != nullptr)
        writeReviewPng (x.capture (s.window), "browser-project-not-reopened.png");
    EXPECT_EQ (state.findText ("ADJUST : Alla Prima"), nullptr) << "the project did not reopen as saved: " << state.summary();
    x.pause (500);
    writeReviewPng (x.capture (s.window), "browser-project-reopened.png");
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}

namespace
{
    // The preset tiles the browser shows, left to right.
    std::vector<ComponentMap::Entry> presetTiles (const ComponentMap& m)
    {
        std::vector<ComponentMap::Entry> tiles;
        for (const auto& e : m.entries)
            if (e.visible && e.id.endsWith (".pre") && e.bounds.getWidth() > 40)
                tiles.push_back (e);
        std::sort (tiles.begin(), tiles.end(), [] (const auto& a, const auto& b) { return a.bounds.getX() < b.bounds.getX(); });
        return tiles;
    }

    // A tile's control in edit mode (named as its tile): the delete disc is 29 pixels, the heart 23.
    const ComponentMap::Entry* tileControl (const ComponentMap& m, const juce::String& presetFile, int side)
    {
        const auto* tile = m.find (presetFile);
        if (tile == nullptr)
            return nullptr;
        for (const auto& e : m.entries)
            if (e.visible && e.name == tile->name && e.bounds.getWidth() == side && tile->bounds.intersects (e.bounds))
                return &e;
        return nullptr;
    }

    int leftmostIndex (const ComponentMap& m, const juce::String& presetFile)
    {
        const auto tiles = presetTiles (m);
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].id == presetFile)
                return (int) i;
        return -1;
    }

    bool inEditMode (const ComponentMap& m) { return m.modal == "presetImageList"; }
}

// A person rests the mouse on a thumbnail and sees its larger preview, holds a thumbnail down to
// edit the list, hearts a preset (it comes first once edit mode ends) and deletes another, in the
// real application, by the mouse only.
TEST (StyleBrowserBinary, APersonPreviewsHeartsAndDeletesPresets)
{
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    auto state = s.waitForIdle (120000);
    ASSERT_TRUE (state.commandEnabled ("Save Photo...")) << "the photo did not open";
    state = s.waitFor ([] (const ComponentMap& m) { return presetTiles (m).size() >= 2; }, 30000);
    auto tiles = presetTiles (state);
    ASSERT_GE (tiles.size(), (size_t) 2) << state.summary();
    ASSERT_NE (state.find ("styleBrowser"), nullptr);
    const auto browser = state.find ("styleBrowser")->bounds;
    // Beside the photo, away from the tiles' call-outs.
    const juce::Point<int> overPhoto (browser.getX() + 40, browser.getY() - 40);

    // Resting on a tile: its picture and name in a call-out; moving off closes it. Moved again if lost.
    const auto hovered = tiles[1];
    const auto hoverName = hovered.id.upToLastOccurrenceOf (".", false, false);
    for (int attempt = 0; attempt < 3 && state.find ("presetHoverCallOut") == nullptr; ++attempt)
    {
        x.moveTo (hovered.centre() + juce::Point<int> (attempt, 0));
        state = s.waitFor ([] (const ComponentMap& m) { return m.find ("presetHoverCallOut") != nullptr; }, 8000);
    }
    ASSERT_NE (state.find ("presetHoverCallOut"), nullptr) << "no preview over the tile; " << state.summary();
    ASSERT_NE (state.find ("hoverOverImage"), nullptr);
    ASSERT_NE (state.find ("presetHoverOverLabel"), nullptr);
    EXPECT_EQ (state.find ("presetHoverOverLabel")->text, hoverName);
    EXPECT_GE (state.find ("hoverOverImage")->bounds.getWidth(), 250);
    x.pause (300);
    writeReviewPng (x.capture (s.window), "browser-hover-preview.png");
    for (int attempt = 0; attempt < 3 && state.find ("presetHoverCallOut") != nullptr; ++attempt)
    {
        x.moveTo (overPhoto + juce::Point<int> (attempt * 5, 0));
        state = s.waitFor ([] (const ComponentMap& m) { return m.find ("presetHoverCallOut") == nullptr; }, 8000);
    }
    ASSERT_EQ (state.find ("presetHoverCallOut"), nullptr) << "the preview stayed";

    // Held down until the delete discs show (pressed again if a busy machine lost the press).
    const auto holdForEditMode = [&] (const ComponentMap::Entry& tile)
    {
        for (int attempt = 0; attempt < 3 && ! inEditMode (state); ++attempt)
        {
            x.press (tile.centre());
            state = s.waitFor ([] (const ComponentMap& m) { return inEditMode (m); }, 20000);
            x.release (tile.centre());
            x.pause (300);
        }
        state = s.waitFor ([] (const ComponentMap& m) { return inEditMode (m); }, 2000);
    };

    // The last tile hearted; a click on the photo ends edit mode and it comes first.
    const auto hearted = tiles.back().id;
    for (int round = 0; round < 3 && leftmostIndex (state, hearted) != 0; ++round)
    {
        state = s.waitForIdle (30000);
        holdForEditMode (presetTiles (state).front());
        ASSERT_TRUE (inEditMode (state)) << "no edit mode after a long press; " << state.summary();
        state = s.waitFor ([&] (const ComponentMap& m) { const auto* d = tileControl (m, hearted, 29); return d != nullptr && d->alpha > 0.95f; }, 10000);
        const auto* heart = tileControl (state, hearted, 23);
        ASSERT_NE (heart, nullptr) << "no heart on " << hearted;
        if (round == 0)
        {
            x.pause (400);
            writeReviewPng (x.capture (s.window), "browser-edit-mode-window.png");
        }
        x.click (heart->centre());
        x.pause (300);
        // Edit mode ends at a click outside (given again if lost); a lost heart shows in the order.
        for (int attempt = 0; attempt < 3 && inEditMode (state); ++attempt)
        {
            x.click (overPhoto);
            state = s.waitFor ([] (const ComponentMap& m) { return ! inEditMode (m); }, 10000);
        }
        state = s.waitFor ([&] (const ComponentMap& m) { return leftmostIndex (m, hearted) == 0; }, 5000);
    }
    ASSERT_EQ (leftmostIndex (state, hearted), 0) << "the hearted preset did not come first; " << state.summary();

    // Edit mode again; the delete disc of the other tile: its file goes, with its tile.
    state = s.waitForIdle (30000);
    tiles = presetTiles (state);
    const auto deleted = tiles[1].id;
    const auto presets = s.home.getFolder().getChildFile (".config/Tolv Velimora Studio/EffectPresets");
    const auto files = presets.findChildFiles (juce::File::findFiles, true, deleted);
    ASSERT_EQ (files.size(), 1) << deleted;
    for (int round = 0; round < 3 && files[0].existsAsFile(); ++round)
    {
        holdForEditMode (presetTiles (state).front());
        ASSERT_TRUE (inEditMode (state)) << "no edit mode after a long press; " << state.summary();
        state = s.waitFor ([&] (const ComponentMap& m) { const auto* d = tileControl (m, deleted, 29); return d != nullptr && d->alpha > 0.95f; }, 10000);
        if (const auto* disc = tileControl (state, deleted, 29))
            x.click (disc->centre());
        state = s.waitFor ([&] (const ComponentMap& m) { return m.find (deleted) == nullptr; }, 10000);
    }
    EXPECT_FALSE (files[0].existsAsFile()) << "the preset file is still there";
    EXPECT_EQ (state.find (deleted), nullptr) << "its tile still shows";
    for (int attempt = 0; attempt < 3 && inEditMode (state); ++attempt)
    {
        x.click (overPhoto);
        state = s.waitFor ([] (const ComponentMap& m) { return ! inEditMode (m); }, 10000);
    }
    EXPECT_FALSE (inEditMode (state)) << "edit mode did not end";
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
