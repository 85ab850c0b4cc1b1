#include "panels/crop/CropGeometry.h"

#include "support/GuiTestSupport.h"
#include "support/TestPaths.h"
#include "support/ReviewPng.h"
// Last: the X11 headers it brings in define names that the JUCE headers use.
#include "support/BinarySession.h"

// A person's keys and clicks on the real application: the space bar held for the pan tool, the save
// button's call-out to the preset naming dialog (where a space types), and a crop by a corner drag.
using namespace XTestSession;

namespace
{
    juce::String activeTool (const ComponentMap& m) { return m.document["activeTool"].toString(); }
    int photoWidth (const ComponentMap& m) { return (int) m.document["photoWidth"]; }
    int photoHeight (const ComponentMap& m) { return (int) m.document["photoHeight"]; }

    void holdKey (const XServer& x, KeySym key, bool down)
    {
        XTestFakeKeyEvent (x.get(), XKeysymToKeycode (x.get(), key), down ? True : False, 0);
        XFlush (x.get());
    }
}

TEST (CallOutBinary, APersonPansWithTheSpaceBarSavesAPresetFromTheCallOutAndCrops)
{
    BinarySession s;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" })) << "no window";
    auto& x = *s.display;
    s.waitForIdle (120000);
    auto map = s.addLayer ("Velimora Pro >", "Impressionism", 180000);
    ASSERT_NE (map.find ("brushOnTool"), nullptr) << "no brush tool";

    // The brush tool; the space bar held over the picture selects the pan tool, its release the brush.
    x.click (map.find ("brushOnTool")->centre());
    map = s.waitFor ([] (const ComponentMap& m) { return activeTool (m) == "brushOnTool"; }, 20000);
    ASSERT_EQ (activeTool (map), "brushOnTool");
    const auto* view = map.find ("GenericAppDocument");
    ASSERT_NE (view, nullptr);
    x.focus (s.window);
    x.moveTo (view->centre());
    x.pause (300);
    holdKey (x, XK_space, true);
    map = s.waitFor ([] (const ComponentMap& m) { return activeTool (m) == "panTool"; }, 20000);
    holdKey (x, XK_space, false);
    EXPECT_EQ (activeTool (map), "panTool") << "holding the space bar did not select the pan tool";
    map = s.waitFor ([] (const ComponentMap& m) { return activeTool (m) == "brushOnTool"; }, 20000);
    EXPECT_EQ (activeTool (map), "brushOnTool") << "releasing the space bar did not bring the brush back";

    // The save button's call-out; "Save Preset" opens the naming dialog, where a space is typed.
    const auto* save = map.find ("savePhotoButton");
    ASSERT_NE (save, nullptr);
    // A click a loaded machine loses opens nothing: a person clicks again.
    const auto saveAt = save->centre();
    for (int attempt = 0; attempt < 3 && map.findText ("Follow Us") == nullptr; ++attempt)
    {
        x.click (saveAt);
        map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Save Preset") != nullptr && m.findText ("Follow Us") != nullptr; }, 8000);
    }
    ASSERT_NE (map.findText ("Save Preset"), nullptr) << "no call-out: " << map.summary();
    EXPECT_NE (map.findText ("Social"), nullptr);
    x.pause (600);
    s.shot ("save-callout.png");
    // A click the call-out lost while it slid in is given again while it still shows.
    for (int attempt = 0; attempt < 3 && map.find ("PresetSaveDialog") == nullptr && map.findText ("Save Preset") != nullptr; ++attempt)
    {
        x.click (map.findText ("Save Preset")->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") != nullptr; }, 15000);
    }
    ASSERT_NE (map.find ("PresetSaveDialog"), nullptr) << "no naming dialog";
    EXPECT_EQ (map.findText ("Follow Us"), nullptr) << "the call-out stayed open";
    x.pause (800);
    x.type ("My Calm");
    map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("My Calm") != nullptr; }, 10000);
    EXPECT_NE (map.findText ("My Calm"), nullptr) << "a space in the name box did not type";
    EXPECT_EQ (activeTool (map), "brushOnTool");
    x.key (XK_Escape);
    map = s.waitFor ([] (const ComponentMap& m) { return m.find ("PresetSaveDialog") == nullptr && BinarySession::idle (m); }, 20000);
    ASSERT_EQ (map.find ("PresetSaveDialog"), nullptr);

    // The crop button opens the panel over the whole photo; the top-left corner dragged a quarter in and
    // Apply give a photo of three quarters of each side.
    const int width = photoWidth (map), height = photoHeight (map);
    ASSERT_GT (width, 0);
    const auto cropAt = map.find ("cropButton")->centre();
    // A loaded machine can lose the drag (Apply then crops nothing): the crop is made again, at most
    // three times, until the photo is smaller.
    for (int crop = 0; crop < 3 && ! (photoWidth (map) > 0 && photoWidth (map) < width); ++crop)
    {
        for (int attempt = 0; attempt < 3 && map.find ("cropEditor") == nullptr; ++attempt)
        {
            x.click (cropAt);
            map = s.waitFor ([] (const ComponentMap& m) { return m.find ("cropEditor") != nullptr && m.find ("applyButton") != nullptr; }, 8000);
        }
        const auto* editor = map.find ("cropEditor");
        if (editor == nullptr)
        {
            s.shot ("crop-not-opened.png");
            s.map.copyFileTo (TestPaths::testOutput ("crop-not-opened.json"));
        }
        ASSERT_NE (editor, nullptr) << "no crop panel: " << map.summary();
        x.pause (600);
        map = s.waitFor ([] (const ComponentMap& m) { return m.find ("cropEditor") != nullptr; }, 8000);
        editor = map.find ("cropEditor");
        ASSERT_NE (editor, nullptr);
        s.shot ("crop-panel.png");
        const auto box = CropGeometry::fitImage (editor->bounds.getWidth(), editor->bounds.getHeight(), width, height);
        const juce::Point<int> corner (editor->bounds.getX() + (int) box.minX, editor->bounds.getY() + (int) box.minY);
        const juce::Point<int> quarter ((int) ((box.maxX - box.minX) / 4.0f), (int) ((box.maxY - box.minY) / 4.0f));
        x.drag (corner + juce::Point<int> (2, 2), corner + quarter, 16);
        x.click (map.find ("applyButton")->centre());
        map = s.waitFor ([width] (const ComponentMap& m) { return photoWidth (m) > 0 && photoWidth (m) < width; }, 40000);
    }
    map = s.waitFor ([width] (const ComponentMap& m) { return photoWidth (m) > 0 && photoWidth (m) < width && BinarySession::idle (m); }, 180000);
    EXPECT_NEAR (photoWidth (map), width * 3 / 4, width / 25) << map.summary();
    EXPECT_NEAR (photoHeight (map), height * 3 / 4, height / 25);
    EXPECT_EQ (map.find ("cropEditor"), nullptr);
    s.shot ("cropped-window.png");

    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
