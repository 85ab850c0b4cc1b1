#pragma once

#include "support/TestPaths.h"

#include <juce_graphics/juce_graphics.h>

namespace TestPng
{
    // Writes an image to build/test-output/<name> for a reviewer; true when written.
    inline bool write (const juce::Image& image, const juce::String& name)
    {
        auto file = TestPaths::testOutput (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}
