/*
 * Renders one photo through the stylized renderer in two passes, regions first and colour bins
 * second, running through the colour modes in each, and saves the results as PNG files. In each
 * pass the mode 0 result is handed to the later modes, so mode 0 has to run first. The region pass
 * also turns that result's labels into a picture. Failed renders are reported as text and skipped,
 * so the list can be shorter than the number of runs.
 */
#include "StylizeSet.h"

#include "imaging/buffers/ImageBridges.h"
#include "imaging/buffers/MatBridges.h"
#include "imaging/random/IntegerHash.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
    // "Color Wash" -> "color-wash".
    std::string fileWord (const char* label)
    {
        std::string word;
        // The cast to unsigned char matters because std::tolower is undefined for negative values,
        // which a plain char can hold.
        for (const char* c = label; *c != 0; ++c)
            word += *c == ' ' ? '-' : (char) std::tolower ((unsigned char) *c);
        return word;
    }
}

namespace StylizeSet
{
    StylizedRenderer::Settings baseSettings()
    {
        StylizedRenderer::Settings s;
        s.simplificationEnabled = true;
        s.variationSeed = 7;
        return s;
    }

    std::vector<Picture> render (const cv::Mat& rgba, std::string* errors)
    {
        std::vector<Picture> pictures;
        for (bool regions : { true, false })
        {
            // Declared inside the outer loop so that a result from the region pass never reaches
            // the colour-bin pass.
            StylizedRenderer::Result first;
            for (int mode = 0; mode < StylizedRenderer::colorModeCount; ++mode)
            {
                auto settings = baseSettings();
                settings.simplificationEnabled = regions;
                settings.colorMode = mode;
                StylizedRenderer::Result result;
                StylizedRenderer::run (result, rgba, cv::Mat(), settings, mode == 0 ? nullptr : &first);
                if (result.image.empty())
                {
                    if (errors != nullptr)
                        *errors += std::string (StylizedRenderer::colorModeLabel (mode)) + ": " + result.error + "\n";
                    continue;
                }
                const std::string kind = regions ? "regions-" : "colour-bins-";
                pictures.push_back ({ kind + fileWord (StylizedRenderer::colorModeLabel (mode)), result.image, regions, mode });
                if (mode == 0)
                {
                    first = result;
                    if (regions)
                        pictures.push_back ({ "region-labels", regionLabelPicture (result.analysis->simplification), true, -1 });
                }
            }
        }
        return pictures;
    }

    cv::Mat regionLabelPicture (const StylizedRenderer::RegionSimplification& simplification)
    {
        const cv::Mat& labels = simplification.labels;
        cv::Mat picture (labels.size(), CV_8UC4, cv::Scalar (0, 0, 0, 255));
        for (int y = 0; y < labels.rows; ++y)
            for (int x = 0; x < labels.cols; ++x)
            {
                const int label = labels.ptr<int> (y)[x];
                if (label < 0)
                    continue;
                // Each byte masked with 0xbf is at most 191, so adding 64 gives 64 to 255: no
                // channel overflows, and no region can be mistaken for the black of unlabelled
                // pixels. A hash byte of 0xff gives 64 + 191 = 255.
                const uint32_t h = lowbias32 ((uint32_t) label + 1U);
                picture.ptr<cv::Vec4b> (y)[x] = { (uint8_t) (64 + (h & 0xbf)), (uint8_t) (64 + ((h >> 8) & 0xbf)),
                                                  (uint8_t) (64 + ((h >> 16) & 0xbf)), 255 };
            }
        return picture;
    }

    bool write (const std::vector<Picture>& pictures, const juce::File& folder, const juce::String& stem)
    {
        folder.createDirectory();
        bool written = true;
        for (const auto& picture : pictures)
        {
            const auto image = imageFromRgbaMat (picture.image);
            if (image.get() == nullptr || image->isEmpty())
            {
                written = false;
                continue;
            }
            const juce::Image framework (new ImageRGBAPixelData (*image));
            const auto file = folder.getChildFile (stem + "-" + juce::String (picture.name) + ".png");
            // FileOutputStream appends to an existing file, so an old picture must go first.
            file.deleteFile();
            juce::FileOutputStream stream (file);
            // The earlier outcome is tested last, so one failure keeps the result false while
            // later pictures are still written.
            written = stream.openedOk() && juce::PNGImageFormat().writeImageToStream (framework, stream) && written;
        }
        return written;
    }
}
