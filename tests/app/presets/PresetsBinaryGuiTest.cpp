#include "imaging/storage/PropertySetFile.h"

#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
// Last: the X11 headers it brings in define names that the JUCE headers use.
#include "support/BinarySession.h"

// A person saves a preset and applies a built-in one in the real application, by keys and clicks only.
using namespace XTestSession;

TEST (PresetsBinary, APersonSavesAPresetAndAppliesABuiltInOne)
{
    // The photo comes in as a start-up argument, as a file manager hands it over; once the photo is
    // open the window carries its name.
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    auto state = s.waitForIdle (120000);
    ASSERT_TRUE (state.commandEnabled ("Save Photo...")) << "the photo did not open";

    // A painting layer: add layer, "Velimora Pro >", "Alla Prima" (the menu's entry, not the style
    // browser's tab of the same name).
    state = s.addLayer ("Velimora Pro >", "Alla Prima", 180000);
    ASSERT_NE (state.findText ("ADJUST : Alla Prima"), nullptr);
    x.pause (800);
    const auto painted = x.capture (s.window);

    // Ctrl+Shift+S, "Calm", Return.
    x.focus (s.window);
    x.key (XK_s, { XK_Control_L, XK_Shift_L });
    state = s.waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") != nullptr; }, 20000);
    ASSERT_NE (state.find ("PresetSaveDialog"), nullptr) << "no naming dialog";
    x.pause (800);
    x.type ("Calm");
    x.key (XK_Return);

    const auto presets = s.home.getFolder().getChildFile (".config/Tolv Velimora Studio/EffectPresets");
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
    state = s.waitFor ([] (const ComponentMap& m) { return m.find ("Calm.pre") != nullptr; }, 30000);
    x.pause (500);
    ASSERT_EQ (-1, s.app->waitForExit (10)) << "the application ended";
    writeReviewPng (x.capture (s.window), "presets-saved.png");
    ASSERT_NE (state.find ("Calm.pre"), nullptr) << "the browser does not show the new preset; modal: " << state.modal;
    state = s.waitForIdle (60000);

    // A click on a built-in preset's tile in the same folder applies it.
    const ComponentMap::Entry* builtIn = nullptr;
    for (const auto& f : saved.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.pre"))
        if (f != saved && builtIn == nullptr)
            builtIn = state.find (f.getFileName());
    ASSERT_NE (builtIn, nullptr) << "no built-in preset tile";
    x.click (builtIn->centre());
    x.pause (500);
    state = s.waitForIdle (180000);
    x.pause (800);
    const auto applied = x.capture (s.window);
    EXPECT_TRUE (writeReviewPng (applied, "presets-applied.png"));
    EXPECT_GT (meanCaptureDifference (painted, applied), 1.0) << "the built-in preset changed nothing";

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
