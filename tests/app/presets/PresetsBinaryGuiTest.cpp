#include "imaging/storage/PropertySetFile.h"

#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"
#include "support/XTestSession.h"

// A person saves a preset and applies a built-in one in the real application, by keys and clicks only.
using namespace XTestSession;

namespace
{
}

TEST (PresetsBinary, APersonSavesAPresetAndAppliesABuiltInOne)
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
    // The photo comes in as a start-up argument, as a file manager hands it over.
    Running app (VELIMORA_STUDIO_BINARY, server.name, { photo.getFullPathName() }, environment);
    // Once the photo is open the window carries its name.
    const auto window = x.waitForWindow ("fruits.jpg", 90000);
    ASSERT_NE (window, 0u) << "no window";
    const auto windowBounds = x.boundsOf (window);
    auto waitFor = [&map] (auto condition, int ms) { return waitForMap (map, ms, condition); };
    auto idle = [] (const ComponentMap& m) { return m.modal.isEmpty() && m.commandEnabled ("Save Photo..."); };

    auto state = waitFor (idle, 120000);
    ASSERT_TRUE (state.commandEnabled ("Save Photo...")) << "the photo did not open";

    // A painting layer: add layer, "Velimora Pro >", "Alla Prima".
    state = waitFor ([] (const ComponentMap& m) { auto* b = m.find ("addLayerButton"); return b != nullptr && b->enabled; }, 60000);
    ASSERT_NE (state.find ("addLayerButton"), nullptr);
    x.click (state.find ("addLayerButton")->centre());
    state = waitFor ([] (const ComponentMap& m) { return m.findText ("Velimora Pro >") != nullptr; }, 20000);
    ASSERT_NE (state.findText ("Velimora Pro >"), nullptr);
    x.click (state.findText ("Velimora Pro >")->centre());
    state = waitFor ([] (const ComponentMap& m) { return m.findText ("Alla Prima") != nullptr; }, 20000);
    ASSERT_NE (state.findText ("Alla Prima"), nullptr);
    x.click (state.findText ("Alla Prima")->centre());
    state = waitFor ([&idle] (const ComponentMap& m) { return m.findText ("ADJUST : Alla Prima") != nullptr && idle (m); }, 180000);
    ASSERT_NE (state.findText ("ADJUST : Alla Prima"), nullptr);
    x.pause (800);
    const auto painted = x.capture (window);

    // Ctrl+Shift+S, "Calm", Return.
    x.focus (window);
    x.key (XK_s, { XK_Control_L, XK_Shift_L });
    state = waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") != nullptr; }, 20000);
    ASSERT_NE (state.find ("PresetSaveDialog"), nullptr) << "no naming dialog";
    x.pause (800);
    x.type ("Calm");
    x.key (XK_Return);

    const auto presets = home.getFolder().getChildFile (".config/Tolv Velimora Studio/EffectPresets");
    juce::File saved;
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    while (saved == juce::File() && juce::Time::getMillisecondCounter() < end)
    {
        for (const auto& f : presets.findChildFiles (juce::File::findFiles, true, "Calm.pre"))
            saved = f;
        juce::Thread::sleep (250);
    }
    ASSERT_TRUE (saved.existsAsFile()) << "Calm.pre was not written";
    const auto thumbnail = PropertySetFile::readPreview (saved);
    ASSERT_TRUE (thumbnail);
    EXPECT_EQ (400, thumbnail->getWidth());
    state = waitFor ([] (const ComponentMap& m) { return m.find ("Calm.pre") != nullptr; }, 30000);
    x.pause (500);
    ASSERT_EQ (-1, app.waitForExit (10)) << "the application ended";
    writeReviewPng (x.capture (window), "presets-saved.png");
    ASSERT_NE (state.find ("Calm.pre"), nullptr) << "the browser does not show the new preset; modal: " << state.modal;
    state = waitFor (idle, 60000);

    // A click on a built-in preset's tile in the same folder applies it.
    const ComponentMap::Entry* builtIn = nullptr;
    for (const auto& f : saved.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.pre"))
        if (f != saved && builtIn == nullptr)
            builtIn = state.find (f.getFileName());
    ASSERT_NE (builtIn, nullptr) << "no built-in preset tile";
    x.click (builtIn->centre());
    x.pause (500);
    state = waitFor (idle, 180000);
    x.pause (800);
    const auto applied = x.capture (window);
    EXPECT_TRUE (writeReviewPng (applied, "presets-applied.png"));
    EXPECT_GT (meanCaptureDifference (painted, applied), 1.0) << "the built-in preset changed nothing";
    (void) windowBounds;

    EXPECT_EQ (quitWithCtrlQ (x, window, app), 0);
}
