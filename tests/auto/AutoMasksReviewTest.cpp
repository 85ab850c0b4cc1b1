/*
 * Renders review strips of the automatic masks so that they can be judged by eye; the code itself
 * checks only that the photos load, that masks were applied and that the PNGs were written. For
 * each photo and model state a fresh stack gets one stroke layer per entry in the kinds table, and
 * a single applyAutomaticMasks call fills them all. Each layer's result is then turned back into
 * pixels by maskOf, tinted by overlay and drawn as one labelled panel. Table, layers and panels
 * share one index, so their order must stay the same.
 */
#include "AutoTestSupport.h"

#include "auto/AutomaticMasks.h"
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/random/ImageRandom.h"
#include "layers/stack/LayerManager.h"
#include "support/ReviewPng.h"

#include <gtest/gtest.h>

namespace
{
    // The photo dimmed, the mask laid over it in colour by its grade.
    juce::Image overlay (const SxImageRgbaBytes& photo, const SxImageAlphaByte& mask, juce::Colour colour)
    {
        // The mask is read at the photo's coordinates, so it must be at least as large as the
        // photo.
        juce::Image picture;
        photo.toImage (picture);
        juce::Image out (juce::Image::RGB, photo.getWidth(), photo.getHeight(), false);
        for (int y = 0; y < photo.getHeight(); ++y)
            for (int x = 0; x < photo.getWidth(); ++x)
            {
                const auto base = picture.getPixelAt (x, y).withMultipliedBrightness (0.55f);
                // Grade 0 leaves the dimmed photo, 128 mixes in about 38 per cent of the colour
                // and 255 stops at 75 per cent, so detail still shows through a full mask.
                out.setPixelAt (x, y, base.interpolatedWith (colour, 0.75f * (float) mask.at (x, y) / 255.0f));
            }
        return out;
    }

    std::unique_ptr<SxImageAlphaByte> maskOf (VelimoraEffect& layer, int w, int h)
    {
        auto mask = std::make_unique<SxImageAlphaByte> (w, h);
        // Edge masks arrive as one selective mask with no density bands, while graded kinds arrive
        // as a list of bands. Reading the wrong one would show an empty panel.
        if (layer.getDensityBands().size() >= 2)
            rasteriseMaskList (layer.getDensityBands(), *mask);
        else
            fillMaskCurves (layer.getSelectiveMask(), *mask);
        return mask;
    }
}

// Every mask kind on three fixture photos, with and without the stand-in salient model, as coloured
// overlays: edges, detail, subject bands (plain and edge-softened), faces, and the density of roles 1 and 4.
TEST (AutoMasksReview, FixturePhotos)
{
    ModelFolder withModel;
    withModel.add ("salient", ModelNames::salientObject);
    ModelFolder withoutModel;
    struct Kind { const char* label; int mode; bool canny; int intersect; int role; juce::Colour colour; };
    const std::vector<Kind> kinds {
        { "edges", 1, true, 0, 0, juce::Colours::yellow },
        { "detail", 1, false, 0, 0, juce::Colours::orange },
        { "subject bands", 2, true, 0, 0, juce::Colours::cyan },
        { "subject softened", 2, true, 3, 0, juce::Colours::deepskyblue },
        { "faces", 4, true, 0, 0, juce::Colours::magenta },
        { "role 1 subject", 5, true, 0, 1, juce::Colours::lime },
        { "role 4 background", 5, true, 0, 4, juce::Colours::lightgreen },
    };
    TestPaths::testOutput ("automasks").createDirectory();
    for (const char* name : { "butterfly.jpg", "messi5.jpg", "building.jpg" })
    {
        auto photo = loadFixture (name);
        ASSERT_NE (photo, nullptr);
        const int w = photo->getWidth(), h = photo->getHeight();
        for (const bool model : { false, true })
        {
            ScopedModelFolder scope (model ? withModel.folder : withoutModel.folder);
            // Reseeded on every pass, so the runs with and without the model start from the same
            // random state and their strips can be compared.
            seedSystemRandom (11);
            LayerManager manager;
            manager.appendLayer (new VelimoraEffect());   // the bottom layer is never gathered
            std::vector<VelimoraEffect*> layers;
            for (const auto& kind : kinds)
            {
                auto* layer = new VelimoraEffect();
                // A stroke layer is gathered only while its fill style is the selective mask; with
                // style 0 it would be skipped.
                layer->getSettings().strokeFillStyle = 2;
                SelectMaskRecipe recipe;
                recipe.Mode = kind.mode;
                recipe.UseCanny = kind.canny;
                recipe.Intersect = kind.intersect;
                recipe.RegionalRole = kind.role;
                recipe.BandCount = 5;
                // A layer whose stamp equals the photo's own counts as already made and is passed
                // over, so this has to be some other value.
                recipe.SourceStamp = 1;
                setLayerMaskRecipe (layer, recipe);
                manager.appendLayer (layer);
                layers.push_back (layer);
            }
            ASSERT_TRUE (applyAutomaticMasks ({ photo.get(), &manager, {} }));

            const int panelHeight = 220;
            // Keeps the photo's proportions at a fixed height: a 440 x 330 photo gives a panel 293
            // wide.
            const int panelWidth = juce::roundToInt ((float) w * panelHeight / (float) h);
            // Each panel has a gap of 4 pixels to its right, and the 18 rows on top hold the
            // labels.
            juce::Image strip (juce::Image::RGB, (panelWidth + 4) * (int) kinds.size(), panelHeight + 18, true);
            juce::Graphics g (strip);
            g.fillAll (juce::Colours::darkgrey);
            for (size_t i = 0; i < kinds.size(); ++i)
            {
                const auto mask = maskOf (*layers[i], w, h);
                const float left = (float) ((panelWidth + 4) * (int) i);
                g.drawImage (overlay (*photo, *mask, kinds[i].colour), juce::Rectangle<float> (left, 18, (float) panelWidth, (float) panelHeight));
                g.setColour (juce::Colours::white);
                g.drawText (kinds[i].label, juce::Rectangle<float> (left + 2, 0, (float) panelWidth, 16), juce::Justification::left);
            }
            // The name is a bare file name, not an absolute path, which the ordinary juce::File
            // constructor expects. For butterfly.jpg with the model the result is
            // automasks/butterfly-model.png.
            const auto stem = juce::File::createFileWithoutCheckingPath (name).getFileNameWithoutExtension();
            EXPECT_TRUE (writeReviewPng (strip, "automasks/" + stem + (model ? "-model" : "-nomodel") + ".png"));
        }
    }
}
