#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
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
    x.click (state.findText ("Projects")->centre());
    x.pause (600);
    state = s.waitForIdle (30000);
    ASSERT_NE (state.find ("addPresetButton"), nullptr);
    x.click (state.find ("addPresetButton")->centre());
    state = s.waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") != nullptr; }, 20000);
    ASSERT_NE (state.find ("PresetSaveDialog"), nullptr) << "no naming dialog";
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
