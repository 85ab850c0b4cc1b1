/*
 * Builds the detail mask of one photo at amounts 0.2 and 0.9 using the tensor edges, saves both as
 * PNG files to look at, and checks coverage and outline counts loosely.
 */
#include "effects/stroke/impressionism/DetailMask.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/input/PhotoInput.h"

#include "support/GpuTestSupport.h"
#include "support/ReviewPng.h"
#include "support/TestPaths.h"

// The extra-detail masks of a photo at low and high detail, for a reviewer: more detail traces more
// and finer regions.
TEST_F (GpuTest, DetailMasksOfAPhotoForReview)
{
    auto photo = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (TestPaths::fixturePhoto ("building.jpg").getFullPathName()));
    ASSERT_TRUE (photo && ! photo->isEmpty());
    const auto working = DetailMask::workingSize (photo->getWidth(), photo->getHeight());
    double covered[2] = {};
    int outlines[2] = {};
    int k = 0;
    for (float amount : { 0.2f, 0.9f })
    {
        DetailMask::Timings timings;
        // Edges are traced at the working size, but the mask is requested at the photo's own size,
        // as the width check confirms.
        const auto mask = DetailMask::build (*photo, working, amount, photo->getWidth(), photo->getHeight(),
                                             &DetailMask::tensorEdges, &timings);
        ASSERT_EQ (mask->getWidth(), photo->getWidth());
        const auto on = std::count (mask->getData(), mask->getData() + mask->getPixelCount(), 255);
        covered[k] = (double) on / (double) mask->getPixelCount();
        outlines[k] = timings.outlines;
        EXPECT_TRUE (writeReviewPng (*mask, "impressionism-detail-mask-" + juce::String (amount, 1) + "-building.png"));
        ++k;
    }
    // Coverage is bounded, not compared between the two amounts; the outline count is what has to
    // rise with detail.
    EXPECT_GT (covered[0], 0.01);
    EXPECT_LT (covered[1], 0.99);
    EXPECT_GT (outlines[1], outlines[0]);
}
