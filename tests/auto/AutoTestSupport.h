#pragma once

#include "auto/SegmentationEngine.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "support/TestPaths.h"

#include <juce_core/juce_core.h>

#include <memory>

// The stand-in models the build writes (scripts/make-test-models.py).
inline juce::File testModel (const juce::String& name)
{
    return juce::File (VELIMORA_TEST_MODELS).getChildFile (name + ".onnx");
}

// Models are looked up in folder alone while the object lives.
struct ScopedModelFolder
{
    explicit ScopedModelFolder (const juce::File& folder) { setModelFolderOverride (folder); }
    ~ScopedModelFolder() { setModelFolderOverride (juce::File()); }
};

// A folder holding copies of stand-in models under the names given.
struct ModelFolder
{
    juce::TemporaryFile temporary;
    juce::File folder;
    ModelFolder() : folder (temporary.getFile()) { folder.createDirectory(); }
    void add (const juce::String& model, const juce::String& asName) const
    {
        testModel (model).copyFileTo (folder.getChildFile (asName + ".onnx"));
    }
    void write (const juce::String& asName, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder.getChildFile (asName + ".onnx");
        file.create();   // replaceWithData deletes the file for no bytes
        if (bytes.getSize() > 0)
            file.replaceWithData (bytes.getData(), bytes.getSize());
    }
};

inline std::unique_ptr<SxImageRgbaBytes> loadFixture (const juce::String& name)
{
    return std::unique_ptr<SxImageRgbaBytes> (loadImageFile (TestPaths::fixturePhoto (name).getFullPathName()));
}

// An opaque image of one colour (bytes A, R, G, B).
inline std::unique_ptr<SxImageRgbaBytes> flatImage (int w, int h, uint8_t grey)
{
    auto image = std::make_unique<SxImageRgbaBytes> (w, h);
    for (size_t i = 0; i < (size_t) w * (size_t) h; ++i)
    {
        uint8_t* p = image->getData() + i * 4;
        p[0] = 255; p[1] = p[2] = p[3] = grey;
    }
    return image;
}
