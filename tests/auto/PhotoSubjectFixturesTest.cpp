#include "AutoTestSupport.h"

#include "auto/PhotoSubjectResult.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    PhotoSubjectResult detect (const SxImageRgbaBytes& photo)
    {
        return detectPhotoSubject (photo.getData(), photo.getWidth(), photo.getHeight(), photo.getWidth() * 4);
    }
}

// Without any model the frontal-face and cat-face cascades are the only evidence; reviewed verdicts.
TEST (PhotoSubjectFixtures, VerdictsWithoutModels)
{
    ModelFolder none;
    ScopedModelFolder scope (none.folder);
    struct Verdict { const char* photo; int category; const char* reason; size_t faces; size_t animals; };
    const Verdict verdicts[] = {
        { "messi5.jpg", 1, "detected-face", 1, 0 },
        { "aloeL.jpg", 0, "weak-evidence", 0, 0 },
        { "baboon.jpg", 0, "weak-evidence", 0, 0 },
        { "building.jpg", 0, "weak-evidence", 0, 0 },
        { "butterfly.jpg", 0, "weak-evidence", 0, 0 },
        { "fruits.jpg", 0, "weak-evidence", 0, 0 },
        { "squirrel_cls.jpg", 0, "weak-evidence", 0, 0 },
    };
    for (const auto& v : verdicts)
    {
        SCOPED_TRACE (v.photo);
        const auto photo = loadFixture (v.photo);
        ASSERT_NE (photo, nullptr);
        const auto r = detect (*photo);
        EXPECT_EQ (r.category, v.category);
        EXPECT_EQ (std::string (r.reason), v.reason);
        EXPECT_EQ (r.faces.size(), v.faces);
        EXPECT_EQ (r.animals.size(), v.animals);
        EXPECT_EQ (r.classifyStatus, 3);
        EXPECT_EQ (r.faceStatus, 1);
        EXPECT_EQ (r.animalStatus, 1);
        EXPECT_TRUE (r.refined);   // no verdict is sure enough to skip the second pass
    }

    // The player's face: the box holds the middle of his head and no more than it.
    const auto messi = loadFixture ("messi5.jpg");
    const auto r = detect (*messi);
    ASSERT_EQ (r.faces.size(), 1u);
    const auto& face = r.faces[0];
    const float headX = 245.0f / 548.0f, headY = 112.0f / 342.0f;
    EXPECT_TRUE (face.left < headX && headX < face.right && face.top < headY && headY < face.bottom);
    EXPECT_LT (face.right - face.left, 0.1f);
    EXPECT_FLOAT_EQ (r.confidence, 0.8f);
    EXPECT_TRUE (r.isPortrait);
}
