#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"
#include "support/XTestSession.h"

// A person saves the open photo as a project in the style browser's "Projects" folder and opens it
// again from its tile, in the real application, by keys and clicks only.
using namespace XTestSession;

TEST (StyleBrowserBinary, APersonSavesAProjectInTheBrowserAndReopensIt)
{
    ScopedTemporaryHome home;
    PrivateDisplay server { "1920x1080x24" };
    ASSERT_TRUE (server.name.isNotEmpty());
    XServer x (server.name);
    const auto map = home.getFolder().getChildFile ("component-map.json");
    const auto photo = home.getFolder().getChildFile ("photos/fruits.jpg");
    photo.getParentDirectory().createDirectory();
    TestPaths::fixturePhoto ("fruits.jpg").copyFileTo (photo);
    juce::StringPairArray environment;
    environment.set ("VELIMORA_COMPONENT_MAP", map.getFullPathName());
    Running app (VELIMORA_STUDIO_BINARY, server.name, { photo.getFullPathName() }, environment);
    const auto window = x.waitForWindow ("fruits.jpg", 90000);
    ASSERT_NE (window, 0u) << "no window";
    auto waitFor = [&map] (auto condition, int ms) { return waitForMap (map, ms, condition); };
    auto idle = [] (const ComponentMap& m) { return m.modal.isEmpty() && m.commandEnabled ("Save Photo..."); };
    auto state = waitFor (idle, 120000);
    ASSERT_TRUE (state.commandEnabled ("Save Photo...")) << "the photo did not open";

    // "Projects" in the browser's bar, the add button, "Garden", Return.
    state = waitFor ([] (const ComponentMap& m) { return m.findText ("Projects") != nullptr; }, 30000);
    ASSERT_NE (state.findText ("Projects"), nullptr) << state.summary();
    x.click (state.findText ("Projects")->centre());
    x.pause (600);
    state = waitFor (idle, 30000);
    ASSERT_NE (state.find ("addPresetButton"), nullptr);
    x.click (state.find ("addPresetButton")->centre());
    state = waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") != nullptr; }, 20000);
    ASSERT_NE (state.find ("PresetSaveDialog"), nullptr) << "no naming dialog";
    x.pause (800);
    x.type ("Garden");
    x.key (XK_Return);

    const auto project = home.getFolder().getChildFile (".config/Tolv Velimora Studio/EffectPresets/Projects/Garden.tvpp");
    state = waitFor ([] (const ComponentMap& m) { return m.find ("Garden.tvpp") != nullptr && m.modal.isEmpty(); }, 120000);
    ASSERT_TRUE (project.existsAsFile()) << "the project was not written";
    ASSERT_NE (state.find ("Garden.tvpp"), nullptr) << "no tile for the project";
    x.pause (500);
    writeReviewPng (x.capture (window), "browser-project-saved.png");

    // An edit (a painting layer), then the project's tile: "Save Project?", No: the project opens as saved.
    state = waitFor ([] (const ComponentMap& m) { auto* b = m.find ("addLayerButton"); return b != nullptr && b->enabled; }, 60000);
    x.click (state.find ("addLayerButton")->centre());
    state = waitFor ([] (const ComponentMap& m) { return m.findText ("Velimora Pro >") != nullptr; }, 20000);
    ASSERT_NE (state.findText ("Velimora Pro >"), nullptr);
    x.click (state.findText ("Velimora Pro >")->centre());
    state = waitFor ([] (const ComponentMap& m) { return m.findText ("Alla Prima") != nullptr; }, 20000);
    ASSERT_NE (state.findText ("Alla Prima"), nullptr);
    x.click (state.findText ("Alla Prima")->centre());
    state = waitFor ([&idle] (const ComponentMap& m) { return m.findText ("ADJUST : Alla Prima") != nullptr && idle (m); }, 180000);
    ASSERT_NE (state.findText ("ADJUST : Alla Prima"), nullptr);

    x.click (state.find ("Garden.tvpp")->centre());
    state = waitFor ([] (const ComponentMap& m) { return m.findText ("No") != nullptr; }, 30000);
    ASSERT_NE (state.findText ("No"), nullptr) << "no Save Project? question; " << state.summary();
    x.click (state.findText ("No")->centre());
    state = waitFor ([&idle] (const ComponentMap& m) { return m.findText ("ADJUST : Alla Prima") == nullptr && idle (m); }, 180000);
    EXPECT_EQ (state.findText ("ADJUST : Alla Prima"), nullptr) << "the project did not reopen as saved";
    x.pause (500);
    writeReviewPng (x.capture (window), "browser-project-reopened.png");
    EXPECT_EQ (quitWithCtrlQ (x, window, app), 0);
}
