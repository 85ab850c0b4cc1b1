#pragma once

#include "PaintScene.h"

#include <functional>

// The paint tool's whole road, file to file: decode the photo; analyse it, load the pack's index and
// start the GL context (the three at once, on three threads); set the layers up; paint; lay the stack
// over the canvas; write the file. Each stage's seconds and the process's peak resident memory are kept.
class PaintRoad
{
public:
    struct Request
    {
        juce::File photo, output;
        juce::int64 seed = 0;          // seeds the system generator before the layers exist
        bool fullResolution = false;   // else the working size
        bool defaults = false;         // the Impressionism painting's reset settings instead of random ones
        PaintScene::Style style;       // the layers painted; its keys are set after the reset too
        /** Called once the styled layer is set up, before it paints (prints or adjusts settings). */
        std::function<void (Layer&)> layerReady;
    };

    struct Stages
    {
        double decode = 0.0;
        double analysis = 0.0, pack = 0.0, glStartup = 0.0;   // at once: their wall time is preparation
        double preparation = 0.0;
        double layerSetup = 0.0;
        double painting = 0.0;      // the painting layer's own render
        double composite = 0.0;     // the rest of the stack: the layers laid together, the canvas pass
        double write = 0.0;         // the scene let go (all but the painting), then the file written
        double total = 0.0;
        PaintScene::Timings scene;  // the painting and the stack by step
        int width = 0, height = 0;
        // The peak resident memory (since the process started or the caller reset it) after the
        // decode, the preparation, the layer set-up, the painting and composite, and the write.
        double peakAfterDecode = 0.0, peakAfterPreparation = 0.0, peakAfterSetup = 0.0, peakAfterPainting = 0.0;
        double peakMegabytes = 0.0;
    };

    /** Runs the whole road; false with the reason in error (nothing written then; an unknown style is
        one). */
    static bool run (const Request& request, Stages& stages, juce::String& error);

    /** The file written for an output name: ".jpg"/".jpeg" JPEG at quality 92, ".tif"/".tiff" TIFF,
        anything else PNG at a fast compression level. */
    static bool write (const SxImageRgbaBytes& painting, const juce::File& output, juce::String& error);
};
