#pragma once

#include "BenchSupport.h"
#include "PaintScene.h"

#include "auto/SegmentationEngine.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/random/ImageRandom.h"

// One of the tests' stand-in models (VELIMORA_TEST_MODELS) under the name the application asks for; the
// models are looked up in its folder alone while the object lives.
struct ScopedStandInModel
{
    juce::TemporaryFile temporary;

    ScopedStandInModel (const char* standIn, const juce::String& asName)
    {
        const auto models = temporary.getFile();
        models.createDirectory();
        juce::File (VELIMORA_TEST_MODELS).getChildFile (juce::String (standIn) + ".onnx")
            .copyFileTo (models.getChildFile (asName + ".onnx"));
        setModelFolderOverride (models);
    }
    ~ScopedStandInModel() { setModelFolderOverride (juce::File()); }
};

// messi5.jpg upscaled to 4000 x 3000 (12 MP); null when the fixture is missing.
inline SxRef<SxImageRgbaBytes> loadTwelveMegapixelPhoto()
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (benchFixturePhoto ("messi5.jpg").getFullPathName()));
    if (photo.get() == nullptr || photo->isEmpty())
        return {};
    photo->resize (4000, 3000, 1);
    return photo;
}

// Seconds of one Impressionism painting of the photo (system random seeded 28): the reference render of
// the auto benchmarks.
inline double impressionismReferenceSeconds (const SxRef<SxImageRgbaBytes>& photo)
{
    seedSystemRandom (28);
    PaintScene scene (photo);
    PaintScene::Timings timings;
    benchmark::DoNotOptimize (scene.paint (false, timings));
    return timings.total;
}
