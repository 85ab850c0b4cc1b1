#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxPanTool.h"

#include "support/GuiTestSupport.h"

// The pan tool on a document view that shows a picture: mouse drags and double clicks through the
// window's peer, and the two-finger pinch.
namespace
{
    struct View
    {
        GuiTestSupport::TestWindow window { 600, 400 };
        GenericAppDocument view { false };
        SxPanTool pan { "panTool", {}, {}, {} };
        SxRef<SxImageRgbaBytes> picture { SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (1200, 800)) };
        juce::int64 time = juce::Time::currentTimeMillis();

        View()
        {
            window.addAndMakeVisible (view);
            view.setBounds (0, 0, 600, 400);
            view.setDisplayImage (picture.get());
            view.fitToView (false);
            pan.documentView = &view;
            view.setActiveTool (&pan);
            pan.setSelected (true);
        }

        void mouse (juce::Point<int> at, bool down, int gapMs = 1000)
        {
            time += gapMs;
            const auto mods = down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys();
            juce::ModifierKeys::currentModifiers = mods;
            window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        }
        juce::Point<float> offset() const { return view.getViewOffset(); }
    };
}

TEST (SxPanTool, PansOnlyBeyondEightPixelsThenByTheWholeDistance)
{
    struct Case { int dx; float moved; };
    for (auto c : { Case { 8, 0.0f }, Case { 9, 9.0f } })
    {
        View v;
        const auto before = v.offset();
        v.mouse ({ 300, 200 }, true);
        v.mouse ({ 300 + c.dx, 200 }, true, 30);
        v.mouse ({ 300 + c.dx, 200 }, false, 30);
        EXPECT_FLOAT_EQ (v.offset().x - before.x, c.moved) << c.dx;
        EXPECT_FLOAT_EQ (v.offset().y, before.y);
    }

    View still;
    still.pan.dragPans = false;
    const auto before = still.offset();
    still.mouse ({ 300, 200 }, true);
    still.mouse ({ 340, 200 }, true, 30);
    still.mouse ({ 340, 200 }, false, 30);
    EXPECT_EQ (still.offset(), before);
}

TEST (SxPanTool, DoubleClickTogglesFitAndTwiceFit)
{
    View v;
    const float fit = juce::jmin (600.0f * 0.85f / 1200.0f, 400.0f * 0.85f / 800.0f);
    // fitToView fits into 95 %, more than 0.1 away from this "fit"? 0.475 vs 0.425: within 0.1, so 2 x fit.
    v.mouse ({ 300, 200 }, true);
    v.mouse ({ 300, 200 }, false, 20);
    v.mouse ({ 300, 200 }, true, 60);
    v.mouse ({ 300, 200 }, false, 20);
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    while (v.view.isZoomAnimating() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NEAR (v.view.getZoom(), 2.0f * fit, 0.02f);

    // Far from fit: back to the fitting zoom.
    v.mouse ({ 300, 200 }, true);
    v.mouse ({ 300, 200 }, false, 20);
    v.mouse ({ 300, 200 }, true, 60);
    v.mouse ({ 300, 200 }, false, 20);
    const auto end2 = juce::Time::getMillisecondCounter() + 3000;
    while (v.view.isZoomAnimating() && juce::Time::getMillisecondCounter() < end2)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_LT (v.view.getZoom(), 2.0f * fit - 0.1f);
}

// The framework's Linux peer has no touch input sources (a touch event sent to it is dropped), so a
// second pointer cannot reach the view: the pinch steps the view would hand on are given to the tool
// directly, after a real press of the first pointer through the peer.
TEST (SxPanTool, APinchZoomsWithinItsLimits)
{
    // Fingers moving apart far: held at 3; together far: held at 0.125; twice the distance: twice the zoom.
    struct Case { int from, to; float expected; };
    for (auto c : { Case { 20, 400, 3.0f }, Case { 400, 2, 0.125f }, Case { 100, 200, 2.0f } })
    {
        View v;
        v.view.setZoom (1.0f);
        const juce::Point<int> a { 300 - c.from / 2, 200 }, b { 300 + c.from / 2, 200 };
        v.mouse (a, true);
        v.pan.startPinch (a, b, a, b);
        for (int step = 1; step <= 6; ++step)
        {
            const int d = c.from + (c.to - c.from) * step / 6;
            v.pan.pinchTo ({ 300 - d / 2, 200 }, { 300 + d / 2, 200 });
        }
        EXPECT_NEAR (v.view.getZoom(), c.expected, 1e-4f) << c.from << " -> " << c.to;
        v.mouse (a, false, 30);
    }
}
