/*
 * Checks how evidence about a photo becomes a verdict, from hand-written numbers up to whole pixel
 * buffers. Table rows are turned into observations and scored, two passes are merged, and the box
 * helpers are tried by themselves. The last test sends a real buffer through detectPhotoSubject
 * with fake detectors installed, so the number of passes, their sizes and the averaging can be
 * seen from outside. The installed detectors are shared global state, so a test that installs some
 * has to take them out again.
 */
#include "auto/PhotoSubjectResult.h"
#include "platform/vision/VisionDetectors.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // One row of the decision table: the evidence first, then the expected verdict. The index into
    // scores is also the category number: 1 people, 2 pets, 3 animals, 4 landscape, 5 still life.
    // Category 0 means undecided, and its slot stays 0 in each row. The rows are filled by
    // position, so reordering these fields changes what they say.
    struct Evidence
    {
        const char* name;
        int classifyStatus;
        float scores[6];
        std::vector<SubjectBox> faces;
        std::vector<SubjectBox> animals;
        int category;
        const char* reason;
        bool conflicting;
        bool needsSecondPass;
    };

    // The animal status is derived from the row: no animal boxes gives 0, otherwise 1. A row
    // therefore can't express a search for animals that ran and found nothing.
    PhotoSubjectObservations observe (const Evidence& e)
    {
        PhotoSubjectObservations o;
        o.faceStatus = 1;
        o.classifyStatus = e.classifyStatus;
        o.animalStatus = e.animals.empty() ? 0 : 1;
        std::copy (std::begin (e.scores), std::end (e.scores), o.scores);
        o.faces = e.faces;
        o.animals = e.animals;
        return o;
    }

    // Takes a size where SubjectBox holds edges: left 0.1 and width 0.2 give right 0.3. Malformed
    // boxes are written below as plain braces with their edges instead.
    SubjectBox box (float left, float top, float width, float height, float confidence)
    {
        return { left, top, left + width, top + height, confidence };
    }
}

TEST (PhotoSubjectScoring, TheExamplesDecideAsWeighed)
{
    // Several rows sit in pairs on either side of a limit. The dog covers 0.5 * 0.2 = 0.1; a face
    // of 0.2 * 0.2 = 0.04 beats it, one of 0.15 * 0.2 = 0.03 does not. Pets at 0.4 displace
    // animals at 0.9, pets at 0.3 do not. Landscape ahead by 0.08 is a conflict, ahead by 0.7 it
    // is clear, and that clear row is the only one that needs no second pass.
    const Evidence cases[] = {
        { "landscape 0.7 against still life 0.62", 1, { 0, 0, 0, 0, 0.7f, 0.62f }, {}, {}, 0, "conflicting-evidence", true, true },
        { "a clear landscape", 1, { 0, 0, 0, 0, 0.9f, 0.2f }, {}, {}, 4, "semantic", false, false },
        { "dog 0.1 beside faces of union 0.04", 3, {}, { box (0.1f, 0.1f, 0.2f, 0.2f, 0.9f) }, { box (0.5f, 0.5f, 0.5f, 0.2f, 0.8f) }, 1, "detected-face", false, true },
        { "dog 0.1 beside faces of union 0.03", 3, {}, { box (0.1f, 0.1f, 0.15f, 0.2f, 0.9f) }, { box (0.5f, 0.5f, 0.5f, 0.2f, 0.8f) }, 2, "detected-pet", false, true },
        { "two small faces with people 0.35", 1, { 0, 0.35f, 0, 0, 0, 0 }, { box (0.1f, 0.1f, 0.032f, 0.1f, 0.9f), box (0.5f, 0.1f, 0.032f, 0.1f, 0.8f) }, {}, 1, "face-group", false, true },
        { "the same faces without people", 1, {}, { box (0.1f, 0.1f, 0.032f, 0.1f, 0.9f), box (0.5f, 0.1f, 0.032f, 0.1f, 0.8f) }, {}, 0, "weak-evidence", false, true },
        { "a face of confidence 0.69", 3, {}, { box (0.3f, 0.3f, 0.2f, 0.2f, 0.69f) }, {}, 0, "weak-evidence", false, true },
        { "one face 0.032 wide", 3, {}, { box (0.3f, 0.3f, 0.032f, 0.1f, 0.9f) }, {}, 0, "weak-evidence", false, true },
        { "a strong face", 3, {}, { box (0.3f, 0.3f, 0.1f, 0.1f, 0.9f) }, {}, 1, "detected-face", false, true },
        { "pets 0.4 drop animals 0.9", 1, { 0, 0, 0.4f, 0.9f, 0, 0 }, {}, {}, 2, "semantic", false, true },
        { "animals 0.9 with pets 0.3", 1, { 0, 0, 0.3f, 0.9f, 0, 0 }, {}, {}, 3, "semantic", false, true },
        { "people 0.6 is gated", 1, { 0, 0.6f, 0, 0, 0, 0 }, {}, {}, 0, "weak-evidence", false, true },
        { "a tie keeps the lower category (pets over landscape)", 1, { 0, 0, 0.4f, 0, 0.4f, 0 }, {}, {}, 0, "conflicting-evidence", true, true },
    };
    for (const auto& c : cases)
    {
        // The rows share the same assertions, so the trace is what tells which row failed.
        SCOPED_TRACE (c.name);
        const auto r = scorePhotoSubject (observe (c), false);
        EXPECT_EQ (r.category, c.category);
        // Wrapped in a string so that the text is compared and not the two pointers.
        EXPECT_EQ (std::string (r.reason), c.reason);
        EXPECT_EQ (r.conflicting, c.conflicting);
        EXPECT_EQ (r.needsSecondPass, c.needsSecondPass);
        // Checked in one direction only: the table makes no statement about isPortrait for the
        // other categories.
        if (c.category == 1)
            EXPECT_TRUE (r.isPortrait);
    }
}

// The first pass leaves 0.7 against 0.62 undecided. Averaged with the second, landscape becomes
// (0.7 + 0.9) / 2 = 0.8 and still life (0.62 + 0.5) / 2 = 0.56, a gap wide enough for a verdict.
TEST (PhotoSubjectScoring, TheConflictIsSettledByTheSecondPassAverage)
{
    PhotoSubjectObservations first;
    first.faceStatus = 1;
    first.classifyStatus = 1;
    first.scores[4] = 0.7f;
    first.scores[5] = 0.62f;
    const auto weak = scorePhotoSubject (first, false);
    // Stops here if the first pass was already sure, since the merge below would then prove
    // nothing about settling a conflict.
    ASSERT_TRUE (weak.needsSecondPass);

    PhotoSubjectObservations second;
    second.faceStatus = 1;
    second.classifyStatus = 1;
    second.animalStatus = 1;
    second.scores[4] = 0.9f;
    second.scores[5] = 0.5f;
    const auto merged = mergeSubjectPasses (weak, second);
    EXPECT_FLOAT_EQ (merged.scores[4], 0.8f);
    EXPECT_FLOAT_EQ (merged.scores[5], 0.56f);
    EXPECT_EQ (merged.category, 4);
    EXPECT_EQ (std::string (merged.reason), "semantic");
    EXPECT_TRUE (merged.refined);
    EXPECT_FALSE (merged.needsSecondPass);
    EXPECT_FALSE (merged.refineFailed);

    // A first pass that could not classify takes the second pass's scores as they are.
    first.classifyStatus = 3;
    // The old 0.7 is still in first.scores, so a merge that ignored the status and averaged anyway
    // would give 0.8 here and not 0.9.
    const auto fromSecond = mergeSubjectPasses (scorePhotoSubject (first, false), second);
    EXPECT_FLOAT_EQ (fromSecond.scores[4], 0.9f);
    EXPECT_EQ (fromSecond.classifyStatus, 1);

    // A failed detector of the second pass is told.
    second.animalStatus = 2;
    EXPECT_TRUE (mergeSubjectPasses (weak, second).refineFailed);
}

TEST (PhotoSubjectScoring, UnusableBuffersAreUnavailable)
{
    const uint8_t pixels[64] = {};
    // Four RGBA pixels need 16 bytes a row, and the buffer holds exactly four such rows. Each case
    // breaks one condition: no data, no width, no height, a row one byte short, a row of zero
    // bytes.
    struct { const uint8_t* data; int w, h, rowBytes; } cases[] = {
        { nullptr, 4, 4, 16 }, { pixels, 0, 4, 16 }, { pixels, 4, 0, 16 }, { pixels, 4, 4, 15 }, { pixels, 4, 4, 0 },
    };
    for (const auto& c : cases)
    {
        const auto r = detectPhotoSubject (c.data, c.w, c.h, c.rowBytes);
        EXPECT_EQ (r.faceStatus, 2);
        EXPECT_EQ (r.classifyStatus, 2);
        // Faces and classification report failure (2), while animals keep 0, the value of a search
        // that was not made.
        EXPECT_EQ (r.animalStatus, 0);
        EXPECT_EQ (r.category, 0);
        EXPECT_EQ (r.confidence, 0.0f);
        EXPECT_EQ (std::string (r.reason), "unavailable");
        EXPECT_FALSE (r.refined);
    }
}

// The steps build on one another, as each call works on the list the previous one left. The first
// two boxes share 0.18 * 0.2 = 0.036 of a union of 0.044, about 0.82, so they count as the same
// find.
TEST (PhotoSubjectScoring, OverlappingBoxesLeaveOneAndUnionsCountOnce)
{
    std::vector<SubjectBox> boxes;
    addSubjectBox (boxes, box (0.1f, 0.1f, 0.2f, 0.2f, 0.5f));
    addSubjectBox (boxes, box (0.12f, 0.1f, 0.2f, 0.2f, 0.5f));   // equal confidence: the earlier stays
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_FLOAT_EQ (boxes[0].left, 0.1f);
    addSubjectBox (boxes, box (0.12f, 0.1f, 0.2f, 0.2f, 0.6f));   // higher: replaces
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_FLOAT_EQ (boxes[0].left, 0.12f);
    addSubjectBox (boxes, box (0.6f, 0.6f, 0.2f, 0.2f, 0.5f));    // apart: appended
    addSubjectBox (boxes, { 0.5f, 0.5f, 0.4f, 0.6f, 0.5f });      // inverted: ignored
    addSubjectBox (boxes, { 0.1f, 0.1f, 1.2f, 0.6f, 0.5f });      // outside: ignored
    addSubjectBox (boxes, { 0.1f, 0.1f, 0.3f, 0.3f, 1.5f });      // confidence above 1: ignored
    EXPECT_EQ (boxes.size(), 2u);

    EXPECT_FLOAT_EQ (boxUnionArea ({}), 0.0f);
    // 0.25 + 0.25 less the shared 0.25 * 0.25 = 0.0625 gives 0.4375. The next pair is apart, so
    // its areas simply add up: 0.04 + 0.01.
    EXPECT_NEAR (boxUnionArea ({ box (0, 0, 0.5f, 0.5f, 1), box (0.25f, 0.25f, 0.5f, 0.5f, 1) }), 0.4375f, 1e-6f);
    EXPECT_NEAR (boxUnionArea ({ box (0, 0, 0.2f, 0.2f, 1), box (0.5f, 0.5f, 0.1f, 0.1f, 1) }), 0.05f, 1e-6f);
}

namespace
{
    // Detectors that answer by the size they are shown, and record what they saw.
    struct FakeDetectors : VisionDetectors::Detectors
    {
        std::vector<int> facesSeenAt, animalsSeenAt;
        // Finds no face on purpose, so that the labels alone decide. A single pixel that isn't
        // opaque turns the answer into 2, which the test then sees as a face status other than 1.
        int faces (const VisionDetectors::Picture& p, std::vector<VisionDetectors::Box>& out, const VisionDetectors::FaceModel&) override
        {
            facesSeenAt.push_back (std::max (p.width, p.height));
            out.clear();
            // Alpha arrives opaque whatever the photo held.
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    if (p.pixels[(size_t) y * (size_t) p.rowBytes + (size_t) x * 4 + 3] != 255)
                        return 2;
            return 1;
        }
        // Tree scores higher than Mountain but must not count as landscape: the expected average
        // of 0.8 starts from 0.7, and with Tree's 0.9 it would be 0.9.
        int labels (const VisionDetectors::Picture& p, std::vector<VisionDetectors::Label>& out) override
        {
            // The small pass is torn between landscape and still life; the large one sees a lake.
            if (std::max (p.width, p.height) <= 512)
                out = { { "Mountain", 0.7f }, { "Still Life", 0.62f }, { "Tree", 0.9f } };
            else
                out = { { "lake", 0.9f }, { "Vase", 0.5f } };
            return 1;
        }
        int animals (const VisionDetectors::Picture& p, std::vector<VisionDetectors::Animal>& out) override
        {
            animalsSeenAt.push_back (std::max (p.width, p.height));
            out = { { { 0.1f, 0.1f, 0.2f, 0.2f, 0 }, { { "Horse", 0.9f } } } };   // not a pet: no box
            return 1;
        }
    };
}

// 0.7 against 0.62 at 512 pixels is a conflict, which brings on the pass at 1024. Animals are
// looked for in that second pass only.
TEST (PhotoSubjectScoring, AWeakFirstPassAsksTheLargerOne)
{
    FakeDetectors fake;
    VisionDetectors::install (&fake);
    std::vector<uint8_t> argb ((size_t) 2000 * 1000 * 4, 90);   // alpha 90: made opaque for the detectors
    const auto r = detectPhotoSubject (argb.data(), 2000, 1000, 2000 * 4);
    // The fake lives on this stack frame, so it must not stay installed once the test ends.
    VisionDetectors::install (nullptr);

    EXPECT_EQ (fake.facesSeenAt, (std::vector<int> { 512, 1024 }));
    EXPECT_EQ (fake.animalsSeenAt, (std::vector<int> { 1024 }));
    EXPECT_EQ (r.faceStatus, 1);
    EXPECT_EQ (r.animalStatus, 1);
    EXPECT_TRUE (r.animals.empty());
    EXPECT_TRUE (r.refined);
    EXPECT_EQ (r.analysisSize, 1024);
    // Landscape (0.7 + 0.9) / 2 against still life (0.62 + 0.5) / 2.
    EXPECT_FLOAT_EQ (r.scores[4], 0.8f);
    EXPECT_FLOAT_EQ (r.scores[5], 0.56f);
    EXPECT_EQ (r.category, 4);
    EXPECT_STREQ (r.reason, "semantic");
}
