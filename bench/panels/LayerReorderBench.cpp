/*
 * Measures how much of a layer stack is rendered again after a drag in the layer panel. A photo
 * and five caching blur layers sit in a LayerManager, shown by a LayerController in a real desktop
 * window that receives made-up mouse events. Each pass first renders everything, which also fills
 * the caches, then performs the drop and times the next render. The blur layers count their own
 * renders, which shows whether only the swapped layers were done again.
 */
#include "BenchSupport.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/base/Layer.h"
#include "layers/base/LayerItem.h"
#include "layers/base/RenderContext.h"
#include "layers/stack/LayerManager.h"
#include "panels/LayerController.h"
#include "panels/LayerControllerDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

// A drop in the layer panel that swaps the top two of five painting layers (the top row held and
// dragged one slot down, with mouse events through the window's peer): the render that follows the
// commit, beside a render of the whole stack in the same run. Goal: at most 0.5. Needs a display
// (xvfb-run).
namespace
{
    constexpr int width = 1600, height = 1200;

    class PhotoLayer : public Layer
    {
    public:
        explicit PhotoLayer (SxRef<SxImageRgbaBytes> image) : photo (std::move (image)) {}
        SxImageRgbaBytes* getRenderedImage (RenderContext&) override { return photo.get(); }

    private:
        SxRef<SxImageRgbaBytes> photo;
    };

    // Paints the stack below through a horizontal 9-tap blur tinted by its colour; cached until marked.
    class BlurPaintLayer : public Layer
    {
    public:
        explicit BlurPaintLayer (int tint) : tint (tint) {}
        SxImageRgbaBytes* getRenderedImage (RenderContext& context) override
        {
            auto* below = context.currentImage;
            if (below == nullptr)
                return nullptr;
            // A kept image is reused only while the layer is unmarked and the image below has the
            // same width. This early return skips the counter, so renders counts real work only.
            if (! needsRenderFlag && renderImage && renderImage->getWidth() == below->getWidth())
                return renderImage.get();
            // The loop writes through renderImage without a check, so it relies on this call to
            // leave an image there that is at least as large as the one below.
            render (context);
            for (int y = 0; y < below->getHeight(); ++y)
                for (int x = 0; x < below->getWidth(); ++x)
                {
                    int sum[4] = {};
                    for (int k = -4; k <= 4; ++k)
                    {
                        // Clamping repeats the edge pixel so that there are nine samples
                        // everywhere and the division by 9 holds. At x = 0 the columns read are 0
                        // five times, then 1, 2, 3 and 4.
                        const auto p = below->getPixel (juce::jlimit (0, below->getWidth() - 1, x + k), y);
                        for (int c = 0; c < 4; ++c)
                            sum[c] += (int) ((p >> (8 * c)) & 0xff);
                    }
                    PackedColor out = 0;
                    // Only the lowest byte gets the tint, and the mask makes it wrap: a mean of
                    // 255 with tint 9 is 264 and is stored as 8. Without the mask the carry would
                    // spill into the next channel.
                    for (int c = 0; c < 4; ++c)
                        out |= (PackedColor) ((sum[c] / 9 + (c == 0 ? tint : 0)) & 0xff) << (8 * c);
                    renderImage->setPixel (out, x, y);
                }
            needsRenderFlag = false;
            ++renders;
            return renderImage.get();
        }
        int tint;
        int renders = 0;
    };

    struct Owner : LayerControllerDelegate
    {
        bool hasOpenPhoto() override { return true; }
    };

    struct Bench
    {
        Bench()
        {
            // Without an application the framework leaves Xlib's fatal default error handler in place.
            if (juce::JUCEApplicationBase::createInstance == nullptr)
                juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
            static juce::ScopedJuceInitialiser_GUI framework;
            auto photo = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
            photo->fill (packColor (255, 120, 130, 140));
            // The photo goes in first and so has index 0. The blur layers follow at 1 to 5 with
            // tints 0, 9, 18, 27 and 36, so each changes the picture in its own way. The counting
            // loops in the benchmark depend on this order.
            manager.appendLayer (new PhotoLayer (photo));
            for (int i = 0; i < 5; ++i)
                manager.appendLayer (new BlurPaintLayer (i * 9));
            window.setBounds (40, 40, 256, 400);
            window.addToDesktop (0);
            window.setVisible (true);
            window.addAndMakeVisible (panel);
            panel.setBounds (0, 0, 256, 400);
            panel.delegate = &owner;
            panel.layerManager = &manager;
            panel.update();
        }
        ~Bench() { window.removeFromDesktop(); }

        void send (juce::Point<int> at, bool down)
        {
            // Event times advance by a steady 20 ms whatever the real clock does, so they always
            // increase.
            time += 20;
            const auto mods = down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys();
            // The button state is set globally as well as passed with the event, so code that asks
            // for the current modifiers sees the same state as the event handler.
            juce::ModifierKeys::currentModifiers = mods;
            window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                                juce::MouseInputSource::defaultPressure,
                                                juce::MouseInputSource::defaultOrientation, time);
        }
        // Runs the message loop for this long so that timers and posted messages are delivered.
        // Sleeping on this thread would hold them back, and neither the press-and-hold nor the
        // commit would happen.
        static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

        // The top row held 450 ms and dragged one slot down, released; the commit timer has fired.
        void dropTopRowOneDown()
        {
            auto* top = panel.getRows().back();
            // The point is given in the row's own coordinates and converted, because the events
            // are sent relative to the window.
            const auto from = window.getLocalPoint (top, juce::Point<int> (236, 30));
            send (from, true);
            pump (450);
            for (int dy = 10; dy <= LayerItem::rowHeight + 1; dy += 10)
            {
                send (from + juce::Point<int> (0, dy), true);
                pump (5);
            }
            // Steps of 10 can stop short of the target, so the exact end point is sent before the
            // release. With a row height of 60 the loop ends at 60 and this goes to 61.
            send (from + juce::Point<int> (0, LayerItem::rowHeight + 1), true);
            send (from + juce::Point<int> (0, LayerItem::rowHeight + 1), false);
            pump (300);
        }

        // Members are destroyed in reverse order, so the panel goes first, while the window it
        // sits in and the manager and owner it points to still exist.
        juce::Component window;
        LayerManager manager;
        Owner owner;
        LayerController panel;
        juce::int64 time = juce::Time::currentTimeMillis();
    };

    double secondsOf (const std::function<void()>& f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    void BM_LayerDropRenderVsWholeStack (benchmark::State& state)
    {
        Bench bench;
        double drop = 0.0, whole = 0.0;
        int rendered = 0;
        for (auto _ : state)
        {
            // Marking all layers forces a full render here. It must come before the drop: with
            // cold caches the second render would redo every layer and the comparison would mean
            // nothing.
            bench.manager.markAllNeedRender();
            whole += secondsOf ([&] { bench.manager.renderStack (nullptr, false, false); });

            int before = 0;
            // Starts at 1 because index 0 is the photo, for which the cast would be invalid. A sum
            // over the layers does not depend on their order, so the swap leaves it comparable.
            for (int i = 1; i < bench.manager.getNumLayers(); ++i)
                before += static_cast<BlurPaintLayer*> (bench.manager.getLayer (i))->renders;
            bench.dropTopRowOneDown();
            drop += secondsOf ([&] { bench.manager.renderStack (nullptr, false, false); });
            int after = 0;
            for (int i = 1; i < bench.manager.getNumLayers(); ++i)
                after += static_cast<BlurPaintLayer*> (bench.manager.getLayer (i))->renders;
            rendered = after - before;
        }
        // The three lower blur layers should answer from their caches, while the two swapped ones
        // each have a different image below them. The count is overwritten in each pass, so this
        // tests the last one.
        if (rendered != 2)
            state.SkipWithError ("the drop did not re-render exactly the two moved layers");
        state.counters["layersRendered"] = rendered;
        state.counters["dropMs"] = 1000.0 * drop / (double) state.iterations();
        state.counters["wholeMs"] = 1000.0 * whole / (double) state.iterations();
        // Both times are totals over all passes. Two of five equal blurs suggests a ratio near
        // 0.4, under the goal of 0.5.
        state.counters["ratio"] = whole > 0.0 ? drop / whole : 0.0;
    }
}

// The library's own time column includes at least 750 ms of waiting per drag, so read dropMs,
// wholeMs and ratio instead.
BENCHMARK (BM_LayerDropRenderVsWholeStack)->Unit (benchmark::kMillisecond)->Iterations (4);
