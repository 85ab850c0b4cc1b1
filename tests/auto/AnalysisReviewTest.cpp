/*
 * Runs the photo analysis steps on a fixed set of fixture photos and lays their intermediate
 * results side by side in PNG strips for a person to look at. Each photo goes through once without
 * the salient model and once with it, and the same faces and subject mask feed the focus map from
 * which the band density is built. The checks cover only that the steps run and the strips are
 * written; how good a mask looks is left to the eye.
 */
#include "AutoTestSupport.h"

#include "auto/AutomaticMasks.h"
#include "auto/DensityBands.h"
#include "auto/PhotoMasks.h"
#include "auto/PhotoSubjectResult.h"
#include "auto/SubjectFocusMap.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "support/ReviewPng.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
    // The plane is row by row and must hold at least w * h values. A value of 0.5 becomes grey
    // 128, and 1.2 is clamped to 255 rather than wrapping in the byte.
    juce::Image planeImage (const std::vector<float>& plane, int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto v = (uint8_t) juce::jlimit (0, 255, (int) (plane[(size_t) y * (size_t) w + (size_t) x] * 255.0f + 0.5f));
                image.setPixelAt (x, y, juce::Colour (v, v, v));
            }
        return image;
    }

    juce::Image maskImage (const SxImageAlphaByte& mask)
    {
        juce::Image image;
        mask.toImage (image);
        return image;
    }

    // One strip: the photo with its faces, edges, detail, focus, role-1 band coverage.
    void writeStrip (const juce::String& name, const SxImageRgbaBytes& photo, const std::vector<SxBox>& faces,
                     const std::vector<juce::Image>& panels)
    {
        const int panelHeight = 240;
        // Keeps the photo's proportions: 640 x 480 gives a panel 320 wide. Every panel is
        // stretched to this size, so masks of a lower resolution still line up with the photo.
        const int panelWidth = juce::roundToInt ((float) photo.getWidth() * panelHeight / (float) photo.getHeight());
        juce::Image strip (juce::Image::RGB, (panelWidth + 4) * (int) (panels.size() + 1), panelHeight, true);
        juce::Graphics g (strip);
        g.fillAll (juce::Colours::darkgrey);
        juce::Image picture;
        photo.toImage (picture);
        g.drawImage (picture, juce::Rectangle<float> (0, 0, (float) panelWidth, (float) panelHeight));
        g.setColour (juce::Colours::red);
        // Faces come in photo pixels, so they are scaled to the panel: at 640 x 480 both factors
        // are 0.5 and a left edge at 100 is drawn at 50.
        const float sx = (float) panelWidth / (float) photo.getWidth(), sy = (float) panelHeight / (float) photo.getHeight();
        for (const auto& f : faces)
            g.drawRect (juce::Rectangle<float> (f.minX * sx, f.minY * sy, (f.maxX - f.minX) * sx, (f.maxY - f.minY) * sy), 2.0f);
        // Slot 0 holds the photo, hence i + 1.
        for (size_t i = 0; i < panels.size(); ++i)
            g.drawImage (panels[i], juce::Rectangle<float> ((float) ((panelWidth + 4) * (int) (i + 1)), 0, (float) panelWidth, (float) panelHeight));
        TestPaths::testOutput ("analysis").createDirectory();
        EXPECT_TRUE (writeReviewPng (strip, "analysis/" + name + ".png"));
    }
}

// Per fixture photo, with and without the stand-in salient model: the subject map (the network's, else
// the estimate), faces, edge and detail masks, the focus plane and the coverage of the role-1 bands.
TEST (AnalysisReview, FixturePhotos)
{
    ModelFolder withModel;
    withModel.add ("salient", ModelNames::salientObject);
    ModelFolder withoutModel;
    for (const char* name : { "messi5.jpg", "aloeL.jpg", "baboon.jpg", "building.jpg", "butterfly.jpg", "fruits.jpg", "squirrel_cls.jpg" })
    {
        auto photo = loadFixture (name);
        ASSERT_NE (photo, nullptr);
        const int w = photo->getWidth(), h = photo->getHeight();
        for (const bool model : { false, true })
        {
            // Must stand before the detection and saliency calls, which are meant to run with this
            // folder.
            ScopedModelFolder scope (model ? withModel.folder : withoutModel.folder);
            const auto verdict = detectPhotoSubject (photo->getData(), w, h, w * 4);
            std::vector<SxBox> faces;
            for (const auto& f : verdict.faces)
                faces.emplace_back (f.left * (float) w, f.top * (float) h, f.right * (float) w, f.bottom * (float) h);
            SxImageAlphaByte edges (w, h), detail (w, h);
            auto subject = computeFallbackSaliency ({ photo.get(), nullptr, {} });
            // The estimate is expected to be null exactly when the model is present; the network's
            // mask then takes its place below.
            EXPECT_EQ (subject.get() == nullptr, model);
            if (model)
            {
                subject = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (w, h));
                ASSERT_TRUE (AutoSegment (photo.get(), subject.get(), ModelNames::salientObject));
            }
            cannyEdgeMask (photo.get(), &edges);
            detailEnergyMask (photo.get(), &detail);
            const auto map = prepareSubjectFocusMap (photo.get(), subject.get(), faces);
            MaskList bands;
            SxImageAlphaByte coverage (map.width, map.height);
            // The coverage has the map's size, not the photo's. The bands themselves are not read
            // afterwards.
            traceDensityBands (buildRoleDensity (map, 1, 1.0f), map.width, map.height, w, h, bands, &coverage);
            std::vector<juce::Image> panels { maskImage (edges), maskImage (detail), planeImage (map.focus, map.width, map.height),
                                              maskImage (coverage) };
            // The check above does not stop the test, so the subject may still be null; the strip
            // then has one panel fewer.
            if (subject)
                panels.insert (panels.begin(), maskImage (*subject));
            const auto stem = juce::File::createFileWithoutCheckingPath (name).getFileNameWithoutExtension();
            // The suffix keeps the second run from overwriting the first.
            writeStrip (stem + (model ? "-model" : "-nomodel"), *photo, faces, panels);
        }
    }
}
