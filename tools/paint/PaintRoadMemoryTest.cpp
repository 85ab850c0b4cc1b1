// The paint tool's whole road keeps a painting at full resolution within memory. A program of its own:
// the peak resident memory it reads (/proc/self/status) is the process's, so nothing else may run in it.

#include "EnlargedPhoto.h"
#include "PaintRoad.h"
#include "ProcessMemory.h"

#include "support/ScratchFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

TEST (PaintRoadMemory, FullResolutionPaintingsStayWithinTheirLimits)
{
    // Seed 11 lays the densest of the fixture's paintings (about 230,000 dabs at 12 MP). The larger
    // photo runs second: what the first leaves behind counts against it.
    struct Case
    {
        const char* name;
        int width, height;
        double peakLimitMegabytes;
    };
    // The 12 MP goal is 600 MB (533-595 MB alone); beside the rest of the suite on a loaded machine
    // the same painting has peaked at up to 628 MB, so the test allows 640.
    const Case cases[] = { { "12 MP", 4000, 3000, 640.0 }, { "24 MP", 6000, 4000, 1200.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScratchFolder scratch;
        ASSERT_TRUE (EnlargedPhoto::writeJpeg (TestPaths::fixturePhoto ("building.jpg"), scratch["photo.jpg"], c.width,
                                               c.height, 0.9f));
        ProcessMemory::resetPeak();

        PaintRoad::Request request;
        request.photo = scratch["photo.jpg"];
        request.output = scratch["painting.png"];
        request.seed = 11;
        request.fullResolution = true;
        PaintRoad::Stages stages;
        juce::String error;
        ASSERT_TRUE (PaintRoad::run (request, stages, error)) << error;

        EXPECT_EQ (stages.width, c.width);
        EXPECT_EQ (stages.height, c.height);
        EXPECT_GT (stages.scene.painting.dabs, 0u);
        EXPECT_GT (scratch["painting.png"].getSize(), 1000000);
        EXPECT_LT (stages.peakMegabytes, c.peakLimitMegabytes) << "peak resident memory " << stages.peakMegabytes << " MB";
        std::printf ("%s whole road %.2f s (painting %.2f s), peak %.0f MB\n", c.name, stages.total, stages.painting,
                     stages.peakMegabytes);
    }
}
