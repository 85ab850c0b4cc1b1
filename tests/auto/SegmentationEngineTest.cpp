/*
 * Runs segmentation, face detection and the trimap step against small model files, including
 * damaged and absent ones. A test fills a ModelFolder and then points the model lookup at it with
 * a ScopedModelFolder, which is declared after the folder so that it is destroyed first. From
 * there the engine is called by model name, and the tests look at the return value, the written
 * map or the boxes. Networks are cached between calls, so some tests repeat a call or change the
 * name to cover both reloading and reuse.
 */
#include "AutoTestSupport.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "auto/PhotoSubjectResult.h"
#include "imaging/geometry/SxGeometry.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace
{
    // A bright disc of radius r at (cx, cy) on a dark ground.
    std::unique_ptr<SxImageRgbaBytes> disc (int w, int h, float cx, float cy, float r)
    {
        auto image = flatImage (w, h, 30);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                {
                    // Four bytes a pixel. Byte 0 keeps what flatImage stored, and only bytes 1 to
                    // 3 are brightened.
                    uint8_t* p = image->getData() + ((size_t) y * (size_t) w + (size_t) x) * 4;
                    p[1] = 250; p[2] = 240; p[3] = 200;
                }
        return image;
    }

    // x1 and y1 are exclusive, and the rectangle must not be empty because the sum is divided by
    // its area.
    double meanIn (const SxImageAlphaByte& m, int x0, int y0, int x1, int y1)
    {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                sum += m.at (x, y);
        return sum / ((double) (x1 - x0) * (y1 - y0));
    }
}

TEST (SegmentationEngine, ModelsAreFoundInTheChosenFolderOnly)
{
    ModelFolder models;
    models.add ("salient", ModelNames::salientObject);
    ScopedModelFolder scope (models.folder);
    // The lookup adds the .onnx ending itself, so callers pass the bare name. The face model was
    // not put in the folder, so its path comes back empty.
    EXPECT_EQ (resolveModelPath (ModelNames::salientObject), models.folder.getChildFile ("u2netp.onnx").getFullPathName());
    EXPECT_TRUE (resolveModelPath (ModelNames::faces).isEmpty());
    // An empty name, or one with a slash or a step to the parent, resolves to nothing, since it
    // could lead out of the chosen folder.
    for (const char* bad : { "", "../u2netp", "a/b", ".." })
        EXPECT_TRUE (resolveModelPath (bad).isEmpty()) << bad;
}

TEST (SegmentationEngine, TheSubjectMapIsBrightOnABrightDisc)
{
    ModelFolder models;
    // The same model under two names, so a change of name forces a reload while the expected
    // answer stays the same.
    models.add ("salient", "salient-a");
    models.add ("salient", "salient-b");
    ScopedModelFolder scope (models.folder);

    const auto photo = disc (400, 300, 260, 140, 60);
    SxImageAlphaByte map (400, 300);
    ASSERT_TRUE (AutoSegment (photo.get(), &map, "salient-a"));
    // The square reaches 30 pixels from the centre each way, so its corners are about 42 away and
    // still inside the radius of 60. The second rectangle lies wholly on the dark ground.
    const double inside = meanIn (map, 230, 110, 290, 170);
    const double outside = meanIn (map, 0, 0, 80, 60);
    EXPECT_GT (inside, 100.0);
    EXPECT_GT (inside, 4 * outside);

    // Another name reloads; the same name again reuses the network: the answers agree.
    SxImageAlphaByte again (400, 300);
    ASSERT_TRUE (AutoSegment (photo.get(), &again, "salient-b"));
    ASSERT_TRUE (AutoSegment (photo.get(), &again, "salient-b"));
    EXPECT_EQ (std::memcmp (map.getData(), again.getData(), 400 * 300), 0);

    // A constant map normalises to zeros.
    const auto flat = flatImage (64, 48, 128);
    SxImageAlphaByte zeros (64, 48);
    // Filled with 7 beforehand, so the zeros found afterwards must have been written by the call.
    std::memset (zeros.getData(), 7, 64 * 48);
    ASSERT_TRUE (AutoSegment (flat.get(), &zeros, "salient-a"));
    EXPECT_EQ (meanIn (zeros, 0, 0, 64, 48), 0.0);

    // A 1 x 1 picture is accepted; a picture without pixels is not.
    const auto dot = flatImage (1, 1, 200);
    SxImageAlphaByte one (1, 1);
    EXPECT_TRUE (AutoSegment (dot.get(), &one, "salient-a"));
    SxImageRgbaBytes none;
    EXPECT_FALSE (AutoSegment (&none, &one, "salient-a"));
    EXPECT_FALSE (AutoSegment (nullptr, &one, "salient-a"));
    EXPECT_FALSE (AutoSegment (dot.get(), nullptr, "salient-a"));
}

// Both mask sizes keep the photo's 4:3 shape, so the middle of the map still falls on the disc:
// 400, 300 at double size is 200, 150 in the photo.
TEST (SegmentationEngine, AMaskOfAnotherSizeGetsTheMapAtItsOwnSize)
{
    ModelFolder models;
    models.add ("salient", ModelNames::salientObject);
    ScopedModelFolder scope (models.folder);
    const auto photo = disc (400, 300, 200, 150, 60);
    for (auto [w, h] : { std::pair { 800, 600 }, std::pair { 100, 75 } })
    {
        SxImageAlphaByte map (w, h);
        ASSERT_TRUE (AutoSegment (photo.get(), &map, ModelNames::salientObject));
        EXPECT_GT (map.at (w / 2, h / 2), 100) << w;
        EXPECT_LT (map.at (2, 2), 25) << w;
    }
}

// A model file that is present but can't be used is an error for both calls. A missing one is an
// error only for AutoSegment, because DetectFaces falls back to the cascade and reports that the
// search ran.
TEST (SegmentationEngine, BrokenModelsGiveFalse)
{
    ModelFolder models;
    models.add ("flat", "one-dimensional");
    models.write ("empty", {});
    juce::MemoryBlock whole;
    testModel ("salient").loadFileAsData (whole);
    models.write ("truncated", juce::MemoryBlock (whole.getData(), whole.getSize() / 2));
    // A fixed seed, so each run writes the same noise and a failure can be repeated.
    std::mt19937 random (7);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[(int) i] = (char) (random() & 0xff);
    models.write ("noise", noise);
    ScopedModelFolder scope (models.folder);

    const auto photo = disc (64, 64, 32, 32, 10);
    for (const char* name : { "one-dimensional", "empty", "truncated", "noise", "missing" })
    {
        SxImageAlphaByte map (64, 64);
        EXPECT_FALSE (AutoSegment (photo.get(), &map, name)) << name;
        // Starts with a made-up box, so the check for an empty list shows that old results are
        // cleared even when detection fails.
        std::vector<SxBox> faces { SxBox (1, 1, 2, 2) };
        EXPECT_EQ (DetectFaces (photo.get(), faces, name, 0.8f, 0.03f), juce::String (name) == "missing") << name;
        EXPECT_TRUE (faces.empty());
    }
}

TEST (SegmentationEngine, WithoutTheFaceModelTheCascadeFindsThePlayer)
{
    ModelFolder none;
    ScopedModelFolder scope (none.folder);
    const auto photo = loadFixture ("messi5.jpg");
    std::vector<SxBox> faces;
    ASSERT_TRUE (DetectFaces (photo.get(), faces, ModelNames::faces, 0.8f, 0.03f));
    ASSERT_EQ (faces.size(), 1u);
    // 245, 112 is a point on the player's head in the 548 x 342 photo.
    EXPECT_TRUE (faces[0].minX < 245 && 245 < faces[0].maxX && faces[0].minY < 112 && 112 < faces[0].maxY);
    // Its fixed confidence is below a stricter threshold; faces narrower than asked are dropped.
    EXPECT_TRUE (DetectFaces (photo.get(), faces, ModelNames::faces, 0.85f, 0.03f));
    EXPECT_TRUE (faces.empty());
    // The last argument is the least width as a share of the photo: 0.1 asks for about 55 pixels
    // and loses this face, 0.03 asks for about 16 and keeps it.
    EXPECT_TRUE (DetectFaces (photo.get(), faces, ModelNames::faces, 0.8f, 0.1f));
    EXPECT_TRUE (faces.empty());
    // A photo larger than 640 pixels is searched reduced; the box comes back in its pixels.
    auto large = std::make_unique<SxImageRgbaBytes> (*photo);
    // Three times the original size, so the head is now at 3 * 245 = 735 and 3 * 112 = 336.
    large->resize (1644, 1026, 1);
    ASSERT_TRUE (DetectFaces (large.get(), faces, ModelNames::faces, 0.8f, 0.03f));
    ASSERT_EQ (faces.size(), 1u);
    EXPECT_TRUE (faces[0].minX < 735 && 735 < faces[0].maxX && faces[0].minY < 336 && 336 < faces[0].maxY);
}

TEST (SegmentationEngine, FacesComeBackInThePhotosPixels)
{
    ModelFolder models;
    models.add ("faces2022", ModelNames::faces);
    ScopedModelFolder scope (models.folder);
    const auto photo = flatImage (1000, 500, 90);

    // The model's two faces: 20 and 40 pixels wide in the photo (searched at 640 x 320).
    std::vector<SxBox> faces;
    ASSERT_TRUE (DetectFaces (photo.get(), faces, ModelNames::faces, 0.8f, 0.0f));
    ASSERT_EQ (faces.size(), 2u);
    // 0.03 of 1000 pixels is 30, which drops the face 20 wide and keeps the one 40 wide.
    ASSERT_TRUE (DetectFaces (photo.get(), faces, ModelNames::faces, 0.8f, 0.03f));
    ASSERT_EQ (faces.size(), 1u);
    // The search picture is scaled by 640 / 1000, so results are multiplied by 1.5625 on the way
    // back: a width of 25.6 becomes 40.
    EXPECT_NEAR (faces[0].minX, 611.25f, 0.5f);
    EXPECT_NEAR (faces[0].maxX - faces[0].minX, 40.0f, 0.5f);
    EXPECT_NEAR (faces[0].minY, 232.25f, 0.5f);
    EXPECT_NEAR (faces[0].maxY - faces[0].minY, 48.0f, 0.5f);

    // A model in the same layout whose outputs hold fewer boxes than the detector decodes is refused
    // (the detector would read past them); on a picture small enough for them it runs.
    models.add ("faces-short", "short");
    EXPECT_FALSE (DetectFaces (photo.get(), faces, "short", 0.8f, 0.0f));
    const auto small = flatImage (100, 50, 90);
    EXPECT_TRUE (DetectFaces (small.get(), faces, "short", 0.8f, 0.0f));

    // Above the model's score nothing is left; the search still ran.
    EXPECT_TRUE (DetectFaces (photo.get(), faces, ModelNames::faces, 0.99f, 0.0f));
    EXPECT_TRUE (faces.empty());

    // Two threads share the cached detector.
    std::vector<std::thread> threads;
    // Four threads with three calls each make 12. Each call fills its own list, and the atomic
    // counter is the only thing the threads write in common here.
    std::atomic<int> found { 0 };
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&] {
            for (int i = 0; i < 3; ++i)
            {
                std::vector<SxBox> mine;
                if (DetectFaces (photo.get(), mine, ModelNames::faces, 0.8f, 0.03f) && mine.size() == 1)
                    ++found;
            }
        });
    // The threads hold references to locals of this test, so they must be joined before the count
    // is read and before the scope ends.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (found.load(), 12);
}

// Both limits are inclusive: 170 and above becomes 255, 40 and below becomes 128, and what lies
// between becomes 0. The values 169 and 41 pin the edges.
TEST (SegmentationEngine, TrimapCodes)
{
    SxImageAlphaByte map (4, 1), trimap (4, 1);
    const uint8_t values[] = { 170, 169, 41, 40 };
    std::memcpy (map.getData(), values, 4);
    makeTrimap (&map, &trimap, 170, 40);
    EXPECT_EQ (std::vector<uint8_t> (trimap.getData(), trimap.getData() + 4), (std::vector<uint8_t> { 255, 0, 0, 128 }));

    // A trimap of another size is left as it was, which the 9s show. The two calls with a null
    // image only have to return.
    SxImageAlphaByte other (3, 1);
    std::memset (other.getData(), 9, 3);
    makeTrimap (&map, &other, 170, 40);
    EXPECT_EQ (std::vector<uint8_t> (other.getData(), other.getData() + 3), (std::vector<uint8_t> { 9, 9, 9 }));
    makeTrimap (nullptr, &trimap, 170, 40);
    makeTrimap (&map, nullptr, 170, 40);
}

TEST (SegmentationEngine, TheFaceNetworkAnswersTheVisionFacesWithItsScores)
{
    ModelFolder models;
    models.add ("faces2022", ModelNames::faces);
    ScopedModelFolder scope (models.folder);
    std::vector<uint8_t> rgba (640 * 320 * 4, 120);
    const auto o = runVisionDetectors (rgba.data(), 640, 320, 640 * 4, false);
    EXPECT_EQ (o.faceStatus, 1);
    EXPECT_EQ (o.classifyStatus, 3);
    EXPECT_EQ (o.animalStatus, 0);
    ASSERT_EQ (o.faces.size(), 2u);
    // The confidence is the network's own, about 0.975, and not the cascade's fixed value. It also
    // explains why a threshold of 0.99 leaves no face in the test above.
    for (const auto& f : o.faces)
        EXPECT_NEAR (f.confidence, std::sqrt (0.95f), 1e-4f);
    // The order of the two faces is not relied on, so the wider one is picked. Boxes are shares of
    // the picture here: 25.6 / 640 = 0.04.
    const float widest = std::max (o.faces[0].right - o.faces[0].left, o.faces[1].right - o.faces[1].left);
    EXPECT_NEAR (widest, 25.6f / 640.0f, 1e-3f);
}
