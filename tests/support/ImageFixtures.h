#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Small image files written by the tests themselves, for the decoders.
namespace ImageFixtures
{
    // A PNG through libpng. Samples are given at the file's bit depth, interleaved as the colour type
    // stores them (palette images: one index per pixel, with palette and tRNS alphas).
    struct PngContent
    {
        int width = 0, height = 0;
        int colourType = 0; // PNG_COLOR_TYPE_*
        int bitDepth = 8;
        bool interlaced = false;
        std::vector<uint16_t> samples;
        std::vector<uint8_t> paletteRgb;     // 3 bytes per entry
        std::vector<uint8_t> paletteAlphas;  // tRNS
    };
    juce::MemoryBlock makePng (const PngContent& content);

    // A TIFF through libtiff, one strip, contiguous samples. extraSample: 0 none, 1 associated alpha,
    // 2 unassociated alpha (EXTRASAMPLE_*).
    struct TiffContent
    {
        int width = 0, height = 0;
        int bitsPerSample = 8;
        int samplesPerPixel = 3;
        int photometric = 2; // PHOTOMETRIC_RGB
        int extraSample = 0;
        std::vector<uint16_t> samples;
        int orientation = 1; // ORIENTATION_TOPLEFT
    };
    void writeTiff (const juce::File& file, const TiffContent& content);

    // An RGB JPEG through libjpeg (quality 90), baseline or progressive.
    juce::MemoryBlock makeRgbJpeg (int width, int height, const std::vector<uint8_t>& rgbSamples, bool progressive);

    // A CMYK JPEG through libjpeg, with the Adobe marker libjpeg writes for CMYK (samples stored as 255 - ink).
    juce::MemoryBlock makeCmykJpeg (int width, int height, const std::vector<uint8_t>& cmykSamples);

    // A PSD written byte by byte: RGB colour mode, the given channels as planes (each width * height
    // samples, 8 or 16 bits), raw or PackBits-compressed image data.
    struct PsdContent
    {
        int width = 0, height = 0;
        int depth = 8;
        bool packBits = false;
        int colourMode = 3;
        std::vector<std::vector<uint16_t>> planes;
    };
    juce::MemoryBlock makePsd (const PsdContent& content);

    // A DNG with a 16-bit RGGB mosaic and an sRGB-like colour matrix: the left half of the scene is red,
    // the right half blue. LibRaw reads it whatever the file's extension.
    void writeRawMosaic (const juce::File& file, int width, int height);

    juce::MemoryBlock readAll (const juce::File& file);
    void write (const juce::File& file, const void* data, size_t size);
    inline void write (const juce::File& file, const juce::MemoryBlock& block) { write (file, block.getData(), block.getSize()); }
}
