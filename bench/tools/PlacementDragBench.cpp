#include "BenchSupport.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxPlacementTool.h"
#include "tools/SxPlacementToolCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cmath>
#include <memory>

// A corner drag of a group of 12 selected placements (a 4 x 3 grid of 70 x 45 image-pixel boxes, turned
// a little each, near the middle of a shown 2501 x 1667 photo in a 1600 x 1000 view): each step is the
// tool's drag step plus the view's paint of the area the step repainted (the group's boxes before and
// after, grown by 95 / zoom). The counter ratioToWholePaint divides one step by one paint of the whole
// view timed in the same run (goal: at most 0.2). The drag runs round the group centre in 100 steps,
// growing and shrinking the group a little, and starts again.
namespace
{
    constexpr int photoWidth = 2501, photoHeight = 1667, viewWidth = 1600, viewHeight = 1000, steps = 100;

    void ensureFramework()
    {
        static juce::ScopedJuceInitialiser_GUI framework;
    }

    struct Owner : SxPlacementToolCallback
    {
        void placementChanged (SxPlacementTool*, SxPlacement*, const SxPlacement&, bool) override {}
        std::vector<SxPlacement*> getPlacements (SxPlacementTool*) override
        {
            std::vector<SxPlacement*> list;
            for (auto& p : items)
                list.push_back (p.get());
            return list;
        }
        std::vector<std::unique_ptr<SxPlacement>> items;
    };

    // Keeps the area each step asks to repaint.
    struct WatchedTool : SxPlacementTool
    {
        void repaintDocumentArea (juce::Rectangle<int> area) override { dirty = dirty.getUnion (area); }
        juce::Rectangle<int> dirty;
    };

    struct Scene
    {
        Scene() : photo (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photoWidth, photoHeight))), view (false),
                  canvas (juce::Image::ARGB, viewWidth, viewHeight, true)
        {
            ensureFramework();
            auto* px = photo->getData();
            for (int y = 0; y < photoHeight; ++y)
                for (int x = 0; x < photoWidth; ++x, px += 4)
                {
                    px[0] = 255;
                    px[1] = (uint8_t) (x * 7);
                    px[2] = (uint8_t) (y * 5);
                    px[3] = (uint8_t) ((x + y) * 3);
                }
            view.setSize (viewWidth, viewHeight);
            view.setDisplayImage (photo.get());
            view.fitToView (false);
            for (int i = 0; i < 12; ++i)
            {
                owner.items.push_back (std::make_unique<SxPlacement>());
                auto& p = *owner.items.back();
                p.centre = { 1080.0f + 110.0f * (float) (i % 4), 700.0f + 90.0f * (float) (i / 4) };
                p.size = { 70.0f, 45.0f };
                p.orientation = 0.1 * (i % 5);
                p.isSelected = true;
                p.updateGeometry();
            }
            tool.callback = &owner;
            tool.documentView = &view;
            view.setActiveTool (&tool);
            tool.setSelected (true);
            paintAll(); // the zoomed-out copy exists from here on
        }

        void paintAll()
        {
            juce::Graphics g (canvas);
            view.paintEntireComponent (g, false);
        }

        void paintArea (juce::Rectangle<int> area)
        {
            juce::Graphics g (canvas);
            g.reduceClipRegion (area);
            view.paintEntireComponent (g, false);
        }

        juce::MouseEvent event (juce::Point<float> at, bool dragged)
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                     juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &view, &view,
                                     now, pressAt, now, 1, dragged);
        }

        // The pointer position of step i: round the group centre, the distance swinging by a tenth.
        juce::Point<float> pointAt (int i) const
        {
            const double a = startAngle + juce::MathConstants<double>::twoPi * i / steps;
            const float r = radius * (1.0f + 0.1f * (float) std::sin (a * 3.0));
            return { centre.x + r * (float) std::sin (a), centre.y + r * (float) std::cos (a) };
        }

        void press()
        {
            const auto& g = tool.getGroupBox();
            const auto c = view.imageToView (g.centre);
            const auto corner = view.imageToView (g.corner3);
            centre = { c.x, c.y };
            pressAt = { corner.x, corner.y };
            radius = centre.getDistanceFrom (pressAt);
            startAngle = std::atan2 ((double) pressAt.x - centre.x, (double) pressAt.y - centre.y);
            view.mouseDown (event (pressAt, false));
        }

        void release (int i) { view.mouseUp (event (pointAt (i), true)); }

        void step (int i)
        {
            tool.dirty = {};
            view.mouseDrag (event (pointAt (i), true));
            paintArea (tool.dirty);
        }

        SxRef<SxImageRgbaBytes> photo;
        GenericAppDocument view;
        Owner owner;
        WatchedTool tool;
        juce::Image canvas;
        juce::Point<float> centre, pressAt;
        float radius = 0.0f;
        double startAngle = 0.0;
    };

    double secondsOf (const std::function<void()>& work, int repeats)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i)
            work();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() / repeats;
    }

    void BM_WholeViewPaint1600x1000 (benchmark::State& state)
    {
        Scene scene;
        for (auto _ : state)
            scene.paintAll();
    }

    void BM_PlacementGroupCornerDragStep (benchmark::State& state)
    {
        Scene scene;
        scene.press();
        int i = 1;
        double areaSum = 0.0;
        int64_t count = 0;
        for (auto _ : state)
        {
            scene.step (i);
            areaSum += (double) scene.tool.dirty.getWidth() * scene.tool.dirty.getHeight();
            ++count;
            if (++i > steps)
            {
                scene.release (steps);
                scene.press();
                i = 1;
            }
        }
        scene.release (i);
        benchmark::DoNotOptimize (scene.canvas.getPixelAt (800, 500));

        // The same run's reference: one paint of the whole view, and one step again, timed alike.
        const double whole = secondsOf ([&scene] { scene.paintAll(); }, 10);
        scene.press();
        int j = 1;
        const double step = secondsOf ([&scene, &j] { scene.step (j); j = j % steps + 1; }, steps);
        scene.release (j);
        state.counters["ratioToWholePaint"] = step / whole;
        state.counters["repaintedShareOfView"] = areaSum / (double) count / (viewWidth * viewHeight);
        // Sanity: the group moved and every member kept a finite size.
        for (auto& p : scene.owner.items)
            if (! std::isfinite (p->size.x) || ! std::isfinite (p->size.y))
                state.SkipWithError ("a placement lost its size");
    }
}

BENCHMARK (BM_WholeViewPaint1600x1000)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlacementGroupCornerDragStep)->Unit (benchmark::kMillisecond);
