#include "BenchSupport.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/document/GenericAppDocument.h"
#include "platform/document/ZoomedOutCopy.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The document view's image updates: a brush-sized refresh and a whole working photo shown again, each
// beside a memcpy of the same bytes. The framework image is reused, so both are one premultiplying copy;
// the view is zoomed out, so a refresh also averages its part of the zoomed-out copy again.
namespace
{
    constexpr int photoWidth = 2501, photoHeight = 1667, boxSide = 64;

    void ensureFramework()
    {
        static juce::ScopedJuceInitialiser_GUI framework;
    }

    struct ShownPhoto
    {
        ShownPhoto() : photo (SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (photoWidth, photoHeight))), view (false)
        {
            ensureFramework();
            std::memset (photo->getData(), 0xc8, photo->getPixelCount() * 4);
            view.setSize (1200, 800);
            view.setDisplayImage (photo.get());
            view.fitToView (false);
            // Painted once, so the zoomed-out copy exists and refreshes update it too.
            juce::Image shot (juce::Image::ARGB, 1200, 800, true);
            juce::Graphics g (shot);
            view.paintEntireComponent (g, false);
        }
        SxRef<SxImageRgbaBytes> photo;
        GenericAppDocument view;
    };

    void BM_MemcpyBox64 (benchmark::State& state) { runMemcpyReference (state, (size_t) boxSide * boxSide * 4); }

    void BM_RefreshImageRect64 (benchmark::State& state)
    {
        ShownPhoto shown;
        const SxBox box (1000.0f, 700.0f, 1000.0f + boxSide - 1, 700.0f + boxSide - 1);
        for (auto _ : state)
            shown.view.refreshImageRect (box);
        state.SetBytesProcessed ((int64_t) state.iterations() * boxSide * boxSide * 4);
    }

    void BM_MemcpyWorkingPhoto (benchmark::State& state) { runMemcpyReference (state, (size_t) photoWidth * photoHeight * 4); }

    void BM_SetDisplayImageWorkingPhoto (benchmark::State& state)
    {
        ShownPhoto shown;
        for (auto _ : state)
            shown.view.setDisplayImage (shown.photo.get());
        state.SetBytesProcessed ((int64_t) state.iterations() * photoWidth * photoHeight * 4);
    }
}

BENCHMARK (BM_MemcpyBox64)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RefreshImageRect64)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MemcpyWorkingPhoto)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SetDisplayImageWorkingPhoto)->Unit (benchmark::kMillisecond);

// The first zoomed-out copy of a 24-megapixel document (at a seventh and at half its size), beside a
// memcpy of the document's bytes.
namespace
{
    constexpr int largeWidth = 6000, largeHeight = 4000;

    void BM_MemcpyLargeDocument (benchmark::State& state) { runMemcpyReference (state, (size_t) largeWidth * largeHeight * 4); }

    void BM_ZoomedOutCopyLargeDocument (benchmark::State& state)
    {
        juce::Image document (juce::Image::ARGB, largeWidth, largeHeight, false, juce::SoftwareImageType());
        {
            const juce::Image::BitmapData data (document, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < largeHeight; ++y)
                std::memset (data.getLinePointer (y), (y & 7) * 30, (size_t) largeWidth * 4);
        }
        const int divisor = (int) state.range (0);
        ZoomedOutCopy copy;
        for (auto _ : state)
        {
            copy.invalidate();
            benchmark::DoNotOptimize (copy.get (document, largeWidth / divisor, largeHeight / divisor).getWidth());
        }
        state.SetBytesProcessed ((int64_t) state.iterations() * largeWidth * largeHeight * 4);
    }
}

BENCHMARK (BM_MemcpyLargeDocument)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ZoomedOutCopyLargeDocument)->Arg (7)->Arg (2)->Unit (benchmark::kMillisecond)->UseRealTime();
