#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

// Oil Contours in the real binary, driven by XTest only: a person adds "Oil Contours" from the
// add-layer menu, sees its short Adjust page and clicks "Vary Brush Strokes": the marks change, the
// page's settings do not, and the click is one undo step.
using namespace XTestSession;

namespace
{
    int renders (const ComponentMap& m) { return m.document.isObject() ? (int) m.document["renders"] : 0; }

    // What the page's setting rows show: every text inside each row, row by row.
    juce::String shownSettings (const ComponentMap& m)
    {
        juce::StringArray shown;
        for (const char* row : { "contourDetailSlider", "contourWidthSlider", "detailSizeSlider", "bristleStrengthSlider",
                                 "canvasStyleSegment", "layerOpacitySlider" })
            if (const auto* r = m.find (row))
                for (auto& e : m.entries)
                    if (e.visible && e.text.isNotEmpty() && r->bounds.contains (e.bounds))
                        shown.add (juce::String (row) + "=" + e.text);
        return shown.joinIntoString ("; ");
    }
}

TEST (OilContoursBinary, VaryBrushStrokesChangesOnlyTheMarks)
{
    TestPaths::testOutput ("oil-contours").createDirectory();
    BinarySession s;
    // A photo of crisp edges: on a soft photo a random layer may lay only a few contour marks.
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "building.jpg" }, "building.jpg")) << "no window";
    auto& x = *s.display;
    const auto windowBounds = x.boundsOf (s.window);
    auto map = s.waitForIdle();
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << map.summary();

    map = s.addLayer (nullptr, "Oil Contours");
    ASSERT_NE (map.findText ("ADJUST : Oil Contours"), nullptr) << map.summary();
    map = s.waitForIdle();

    // The short page: the contour rows, the detail group and the button; no fill style, mask or depth rows.
    for (const char* row : { "contourDetailSlider", "contourWidthSlider", "detailSizeSlider", "bristleStrengthSlider",
                             "canvasStyleSegment", "varyBrushStrokesButton" })
        EXPECT_NE (map.find (row), nullptr) << row;
    for (const char* row : { "strokeFillStyleSegment", "maskHolder", "detailDepthSlider", "brushSizeSlider" })
        EXPECT_EQ (map.find (row), nullptr) << row;
    ASSERT_NE (map.findText ("Vary Brush Strokes"), nullptr) << map.summary();
    const auto before = viewPixels (s.shot ("oil-contours/binary-adjust-page.png"), windowBounds, map);
    const auto settingsBefore = shownSettings (map);
    EXPECT_TRUE (settingsBefore.contains ("contourDetailSlider=")) << settingsBefore;
    const int position = map.undoPosition(), rendered = renders (map);

    // The click (again if a busy machine lost it), then the new marks rendered.
    for (int attempt = 0; attempt < 3 && map.undoPosition() == position; ++attempt)
    {
        if (const auto* vary = map.find ("varyBrushStrokesButton"))
            x.click (vary->centre());
        map = s.waitFor ([&] (const ComponentMap& m) { return m.undoPosition() != position; }, 20000);
    }
    map = s.waitFor ([&] (const ComponentMap& m) { return BinarySession::idle (m) && renders (m) > rendered; }, 120000);
    EXPECT_EQ (map.undoPosition(), position + 1) << "one undo step";
    EXPECT_GT (renders (map), rendered);
    EXPECT_EQ (shownSettings (map), settingsBefore);
    const auto after = viewPixels (s.shot ("oil-contours/binary-varied.png"), windowBounds, map);
    EXPECT_GT (changedCapturePixels (before, after), 50) << "the marks change";
    EXPECT_EQ (quitWithCtrlQ (x, s.window, *s.app), 0);
}
