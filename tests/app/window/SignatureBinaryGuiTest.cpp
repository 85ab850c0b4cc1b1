#include "support/CaptureDifference.h"
#include "support/GuiTestSupport.h"
#include "support/BinarySession.h"

// The signature layer in the real binary, driven by XTest only: "Signature" added from the add-layer
// menu, "Paint" chosen, "Edit" opening the "Signature Editor", a signature drawn on its pad and
// "Apply" painting it onto the picture.
using namespace XTestSession;

namespace
{
    struct Session : BinarySession
    {
        bool start() { return BinarySession::start (true, { "Tolv Velimora Studio", "fruits.jpg" }); }
        ComponentMap waitForIdle() { return BinarySession::waitForIdle (120000); }
    };

    // The visible component of that name and width (the editor's pad is 700 wide, the thumbnail less).
    const ComponentMap::Entry* findSized (const ComponentMap& map, const juce::String& name, int width)
    {
        for (auto& e : map.entries)
            if (e.visible && e.name == name && e.bounds.getWidth() == width)
                return &e;
        return nullptr;
    }
}

TEST (SignatureBinary, APersonSignsByHandInTheEditor)
{
    TestPaths::testOutput ("signature").createDirectory();
    Session s;
    ASSERT_TRUE (s.start()) << "no window";
    auto& x = *s.display;
    const auto windowBounds = x.boundsOf (s.window);
    auto map = s.waitForIdle();
    ASSERT_TRUE (map.commandEnabled ("Save Photo...")) << map.summary();

    // "Signature" from the add-layer menu.
    auto* add = map.find ("addLayerButton");
    ASSERT_NE (add, nullptr) << map.summary();
    for (int attempt = 0; attempt < 3 && map.findText ("ADJUST : Signature") == nullptr; ++attempt)
    {
        x.click (add->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("Signature") != nullptr; }, 10000);
        if (const auto* entry = map.findText ("Signature"))
            x.click (entry->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return m.findText ("ADJUST : Signature") != nullptr && m.modal.isEmpty()
                                                              && m.commandEnabled ("Save Photo..."); }, 60000);
    }
    ASSERT_NE (map.findText ("ADJUST : Signature"), nullptr) << map.summary();
    map = s.waitForIdle();
    x.pause (800);
    const auto typed = viewPixels (s.shot ("signature/window-1-typed.png"), windowBounds, map);

    // "Paint", then "Edit".
    const ComponentMap::Entry* paint = nullptr;
    if (const auto* style = map.find ("sigStyleSegmentController"))
        for (auto& e : map.entries)
            if (e.visible && e.text == "Paint" && style->bounds.contains (e.bounds))
                paint = &e;
    ASSERT_NE (paint, nullptr) << map.summary();
    x.click (paint->centre());
    map = s.waitForIdle();
    for (int attempt = 0; attempt < 3 && findSized (map, "signatureDrawnComponent", 700) == nullptr; ++attempt)
    {
        map = s.waitFor ([] (const ComponentMap& m) { auto* e = m.find ("editSigButton"); return e != nullptr && e->visible; }, 20000);
        const auto* edit = map.find ("editSigButton");
        ASSERT_NE (edit, nullptr) << map.summary();
        x.click (edit->centre());
        map = s.waitFor ([] (const ComponentMap& m) { return findSized (m, "signatureDrawnComponent", 700) != nullptr; }, 10000);
    }
    const auto* pad = findSized (map, "signatureDrawnComponent", 700);
    ASSERT_NE (pad, nullptr) << "no editor: " << map.summary();
    ASSERT_NE (map.findText ("Signature Editor"), nullptr);

    // A signature across the pad: two strokes, both received before Apply is looked for.
    const auto p = pad->bounds;
    const int pressesBeforeSigning = s.presses();
    x.drag ({ p.getX() + 60, p.getY() + 170 }, { p.getX() + 330, p.getY() + 60 }, 24);
    x.drag ({ p.getX() + 330, p.getY() + 60 }, { p.getX() + 640, p.getY() + 190 }, 24);
    s.waitForPresses (pressesBeforeSigning + 2);
    x.pause (500);
    s.shot ("signature/window-2-editor.png");

    // Apply; again only if a busy machine lost the click (a click received but slow to close the
    // editor must not land on what lies behind it).
    const auto editorOpen = [] (const ComponentMap& m) { return m.find ("sxDrawCanvasDialogComponent") != nullptr; };
    bool applyReceived = false;
    for (int attempt = 0; attempt < 3 && editorOpen (map); ++attempt)
    {
        map = s.waitFor ([] (const ComponentMap& m) { auto* b = m.find ("SxDrawCanvasDialogComponentApplyButton"); return b != nullptr && b->visible; }, 20000);
        const auto* apply = map.find ("SxDrawCanvasDialogComponentApplyButton");
        ASSERT_NE (apply, nullptr) << map.summary();
        const int pressesBefore = s.presses();
        x.click (apply->centre());
        applyReceived = s.waitForPresses (pressesBefore + 1).mouseDowns > pressesBefore;
        map = s.waitFor ([&editorOpen] (const ComponentMap& m) { return ! editorOpen (m); }, 30000);
        if (applyReceived)
            break;
    }
    if (editorOpen (map))
        s.shot ("signature/window-editor-left-open.png");
    EXPECT_FALSE (editorOpen (map)) << "Apply left the editor open (the click " << (applyReceived ? "was" : "was not") << " received)";
    x.pause (500);
    map = s.waitForIdle();
    x.pause (800);
    const auto window = s.shot ("signature/window-3-drawn.png");
    const auto drawn = viewPixels (window, windowBounds, map);
    // The panel's thumbnail shows the drawn strokes in ink.
    const ComponentMap::Entry* thumbnail = nullptr;
    for (auto& e : map.entries)
        if (e.visible && e.name == "signatureDrawnComponent" && e.bounds.getWidth() < 700)
            thumbnail = &e;
    ASSERT_NE (thumbnail, nullptr) << map.summary();
    const auto thumb = window.getClippedImage (thumbnail->bounds.translated (-windowBounds.getX(), -windowBounds.getY()));
    int ink = 0;
    for (int y = 0; y < thumb.getHeight(); ++y)
        for (int x = 0; x < thumb.getWidth(); ++x)
            ink += thumb.getPixelAt (x, y).getBrightness() < 0.4f;
    EXPECT_GT (ink, 60) << "the thumbnail shows no strokes";
    // The drawn signature replaces the typed one on the picture (white on the white canvas by default:
    // only its relief and edges show).
    EXPECT_GT (changedCapturePixels (typed, drawn), 0);
}
