// The paint tool's whole road keeps a 24 MP painting within memory. A program of its own: the peak
// resident memory it reads (/proc/self/status) is the process's, so nothing else may run in it.

#include "PaintRoad.h"
#include "ProcessMemory.h"

#include "support/ScratchFolder.h"
#include "support/TestPaths.h"

#include "imaging/input/PhotoInput.h"
#include "imaging/output/ImageWriteSource.h"
#include "imaging/output/JpegImageWriter.h"

#include <gtest/gtest.h>

namespace
{
    constexpr double peakLimitMegabytes = 1200.0;

    // A fixture enlarged to 6000 x 4000 and written as JPEG; its pixels are freed on return.
    bool writeTwentyFourMegapixels (const juce::File& target)
    {
        auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("building.jpg").getFullPathName()));
        if (photo.get() == nullptr || photo->isEmpty())
            return false;
        photo->resize (6000, 4000, 1);
        ImageWriteSource source (*photo, {}, false);
        juce::FileOutputStream out (target);
        JpegImageWriter writer;
        writer.setQuality (0.9f);
        return out.openedOk() && writer.write (source, out);
    }
}

TEST (PaintRoadMemory, TwentyFourMegapixelsPaintAtFullResolutionWithinTheLimit)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeTwentyFourMegapixels (scratch["photo.jpg"]));
    ProcessMemory::resetPeak();

    PaintRoad::Request request;
    request.photo = scratch["photo.jpg"];
    request.output = scratch["painting.png"];
    request.seed = 11;
    request.fullResolution = true;
    PaintRoad::Stages stages;
    juce::String error;
    ASSERT_TRUE (PaintRoad::run (request, stages, error)) << error;

    EXPECT_EQ (stages.width, 6000);
    EXPECT_EQ (stages.height, 4000);
    EXPECT_GT (stages.scene.painting.dabs, 0u);
    EXPECT_GT (scratch["painting.png"].getSize(), 1000000);
    EXPECT_LT (stages.peakMegabytes, peakLimitMegabytes) << "peak resident memory " << stages.peakMegabytes << " MB";
    std::printf ("24 MP whole road %.2f s (painting %.2f s), peak %.0f MB\n", stages.total, stages.painting,
                 stages.peakMegabytes);
}
