#pragma once

#include <juce_core/juce_core.h>

// Photo files of every kind the application opens, written by the tests: solid colour unless said
// otherwise, small.
namespace PhotoFiles
{
    // A baseline JPEG (our own writer) with a JFIF density of dpi; dpi 0 writes the writer's default.
    void writeJpeg (const juce::File& file, int width, int height, float dpi);
    // Adds EXIF entries with exiv2: Make "TestCam", Model "Model 1", and with dpi > 0 the resolution tags.
    void addExif (const juce::File& file, float dpi = 0.0f);
    // A PNG without a pHYs chunk (physicalDpi 0) or with one in pixels per metre.
    void writePng (const juce::File& file, int width, int height, float physicalDpi = 0.0f);
    void writeTiff (const juce::File& file, int width, int height);
    void writePsd (const juce::File& file, int width, int height);
    // A camera raw mosaic (DNG content) under whatever name the file has.
    void writeRaw (const juce::File& file, int width, int height);
    // Horizontal colour stripes (height stripes of 8 rows), useful to tell a photo apart.
    void writeStripedPng (const juce::File& file, int width, int height);
}
