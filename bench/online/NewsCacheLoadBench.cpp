#include "BenchSupport.h"

#include "core/system/AppDataFolder.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/storage/SxPropertySet.h"
#include "online/fetch/OnlineFetch.h"
#include "online/news/SxNewsController.h"
#include "online/news/SxNewsObject.h"

#include <cstdlib>
#include <vector>

// Loading 50 cached news items at start-up (read each ".newsObject" file, parse it, decode the base-64
// text and the JPEG, make the item's button) beside decodeImageData of the same 50 JPEGs: each decoded
// and dropped (one hot buffer), and all 50 kept to the end as the loaded items keep their pictures
// (fresh memory for every picture). The items' pictures are decoded for the popover's rows, as the
// application does (half the stored size on a display of scale 1). Needs a display (xvfb-run).
namespace
{
    constexpr int itemCount = 50;

    struct NewsCache
    {
        NewsCache()
        {
            setenv ("XDG_CONFIG_HOME", home.getFullPathName().toRawUTF8(), 1);
            juce::Random random (79);
            for (int i = 1; i <= itemCount; ++i)
            {
                juce::Image picture (juce::Image::RGB, 750, 254, true);
                {
                    juce::Graphics g (picture);
                    g.setGradientFill (juce::ColourGradient (juce::Colour (random.nextInt (256), 90, 160), 0, 0,
                                                             juce::Colour (30, random.nextInt (256), 60), 750, 254, false));
                    g.fillAll();
                }
                SxNewsObject item ("https://news.example/news/" + juce::String (i) + ".plist");
                item.newsID = i;
                item.imageURL = "https://news.example/" + juce::String (i) + ".jpg";
                item.picture = picture;
                SxPropertySet set;
                item.saveToPropertySet (set);
                OnlineFetch::writePropertyList (set, SxNewsController::getNewsFolder().getChildFile (juce::String (i) + ".newsObject"));
                OnlineFetch::readPropertyListFile (SxNewsController::getNewsFolder().getChildFile (juce::String (i) + ".newsObject"), set);
                juce::MemoryBlock decoded;
                decoded.fromBase64Encoding (set.getValue ("image", {}));
                jpegs.push_back (decoded);
            }
        }
        ~NewsCache() { home.deleteRecursively(); }

        juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velimora-news-bench");
        std::vector<juce::MemoryBlock> jpegs;
    };

    NewsCache& cache()
    {
        static NewsCache shared;
        return shared;
    }

    void BM_NewsCacheLoad_50 (benchmark::State& state)
    {
        cache();
        juce::ScopedJuceInitialiser_GUI gui;
        for (auto _ : state)
        {
            SxNewsController controller;
            controller.pictureBox = SxNewsController::drawnPictureSize();   // as the application sets it
            controller.loadCachedNews();
            if (controller.getItems().size() != (size_t) itemCount)
                state.SkipWithError ("not every cached item loaded");
        }
    }
    BENCHMARK (BM_NewsCacheLoad_50)->Unit (benchmark::kMillisecond);

    void BM_NewsJpegDecode_50 (benchmark::State& state)
    {
        const auto& jpegs = cache().jpegs;
        for (auto _ : state)
            for (const auto& jpeg : jpegs)
            {
                auto image = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (jpeg.getData(), jpeg.getSize()));
                benchmark::DoNotOptimize (image.get());
            }
    }
    BENCHMARK (BM_NewsJpegDecode_50)->Unit (benchmark::kMillisecond);

    void BM_NewsJpegDecodeKept_50 (benchmark::State& state)
    {
        const auto& jpegs = cache().jpegs;
        for (auto _ : state)
        {
            std::vector<SxRef<SxImageRgbaBytes>> kept;
            for (const auto& jpeg : jpegs)
                kept.push_back (SxRef<SxImageRgbaBytes>::adopt (decodeImageData (jpeg.getData(), jpeg.getSize())));
            benchmark::DoNotOptimize (kept.data());
        }
    }
    BENCHMARK (BM_NewsJpegDecodeKept_50)->Unit (benchmark::kMillisecond);
}
