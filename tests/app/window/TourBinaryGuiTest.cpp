#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"
// Last: the X11 headers it brings in define names that the JUCE headers use.
#include "support/BinarySession.h"

// A new user's first start on the real binary, driven by XTest only: the painting tour's nine bubbles
// ("1 / 9" to "9 / 9"), each closed by a click outside it, and the info button ("Product Tips")
// showing the tour again although it has been seen.
using namespace XTestSession;

namespace
{
    // The showing tip bubble's text, or nullptr.
    const ComponentMap::Entry* tipShowing (const ComponentMap& m)
    {
        for (auto& e : m.entries)
            if (e.visible && e.name == "tipLabel")
                return &e;
        return nullptr;
    }

    juce::String tipText (const ComponentMap& m)
    {
        const auto* tip = tipShowing (m);
        return tip != nullptr ? tip->text : juce::String();
    }

    juce::String counter (int n) { return juce::String (n) + " / 9\n\n"; }

    // A point of the document view well away from the bubble: a click there closes the bubble, and one
    // that lands after it has closed only touches the picture.
    juce::Point<int> outsideTheBubble (const ComponentMap& m)
    {
        const auto* view = m.find ("GenericAppDocument");
        const auto* tip = tipShowing (m);
        if (view == nullptr)
            return {};
        const auto area = view->bounds.reduced (20);
        const juce::Point<int> corners[] = { area.getTopLeft(), area.getBottomLeft(), area.getTopRight(), area.getBottomRight() };
        for (auto p : corners)
            if (tip == nullptr || ! tip->bounds.expanded (60).contains (p))
                return p;
        return area.getCentre();
    }

    // Clicks outside the showing bubble until it has gone (a loaded machine can lose a click); the map after.
    ComponentMap closeTip (BinarySession& s, const juce::String& text)
    {
        auto map = s.waitFor ([] (const ComponentMap& m) { return m.valid; }, 5000);
        for (int attempt = 0; attempt < 3 && tipText (map) == text; ++attempt)
        {
            s.display->click (outsideTheBubble (map));
            map = s.waitFor ([text] (const ComponentMap& m) { return tipText (m) != text; }, 10000);
        }
        return map;
    }
}

TEST (TourBinary, ANewUserStepsThroughTheTourAndProductTipsShowsItAgain)
{
    TestPaths::testOutput ("tour").createDirectory();
    BinarySession s;
    s.toursSeen = false;
    ASSERT_TRUE (s.start (true, { "Tolv Velimora Studio", "fruits.jpg" })) << "no window";

    // The load-photo bubble may come first when the tour's timer beats the photo: closed like any other.
    auto map = s.waitFor ([] (const ComponentMap& m) { return tipText (m).startsWith (counter (1)) || tipText (m).contains ("open a photo"); }, 120000);
    if (tipText (map).contains ("open a photo"))
        map = closeTip (s, tipText (map));

    for (int n = 1; n <= 9; ++n)
    {
        map = s.waitFor ([n] (const ComponentMap& m) { return tipText (m).startsWith (counter (n)); }, 30000);
        const auto text = tipText (map);
        ASSERT_TRUE (text.startsWith (counter (n))) << "bubble " << n << " did not show: " << map.summary();
        EXPECT_TRUE (text.endsWith (n < 9 ? "Click outside this bubble to continue." : "Click outside this bubble to begin.")) << text;
        if (n == 3)
            s.shot ("tour/binary-bubble-3.png");
        map = closeTip (s, text);
        ASSERT_NE (tipText (map), text) << "a click outside did not close bubble " << n;
    }
    map = s.waitFor ([] (const ComponentMap& m) { return tipShowing (m) == nullptr && BinarySession::idle (m); }, 20000);
    EXPECT_EQ (tipShowing (map), nullptr) << "a tenth bubble: " << tipText (map);
    EXPECT_TRUE (BinarySession::idle (map)) << "the window stays blocked after the tour: " << map.summary();

    // Seen now, but "Product Tips" (the info button) shows it again from the first bubble.
    const auto* info = map.find ("infoButton");
    ASSERT_NE (info, nullptr) << map.summary();
    const auto infoAt = info->centre();
    for (int attempt = 0; attempt < 3 && tipShowing (map) == nullptr; ++attempt)
    {
        s.display->click (infoAt);
        map = s.waitFor ([] (const ComponentMap& m) { return tipShowing (m) != nullptr; }, 15000);
    }
    EXPECT_TRUE (tipText (map).startsWith (counter (1))) << "Product Tips did not start the tour again: " << map.summary();
}
