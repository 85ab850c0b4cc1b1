#include "BenchSupport.h"

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/GenericAppDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The document view's image updates: a brush-sized refresh and a whole working photo shown again, each
// beside a memcpy of the same bytes. The framework image is reused, so both are one premultiplying copy.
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
