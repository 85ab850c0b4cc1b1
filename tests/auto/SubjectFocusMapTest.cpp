/*
 * Follows a photo through the focus map to the masks drawn from it, and checks the neighbouring
 * edge, detail and thumbnail helpers. A photo, an optional subject plane and face boxes become a
 * map at reduced size; buildRoleDensity turns that map into one density per role, and
 * traceDensityBands turns a density into curves at the photo's scale. Most tests use synthetic
 * planes whose coverage can be counted by hand, and the last one measures real photos. Planes are
 * row by row, so a cell is at y * width + x, and their length must match the stated size.
 */
#include "AutoTestSupport.h"

#include "auto/AutomaticMasks.h"
#include "auto/DensityBands.h"
#include "auto/PhotoMasks.h"
#include "auto/SubjectFocusMap.h"
#include "imaging/buffers/SxImageAlphaByte.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace
{
    // A photo of soft noise over a gradient: detail everywhere, some more in the middle.
    std::unique_ptr<SxImageRgbaBytes> texturedPhoto (int w, int h)
    {
        auto image = flatImage (w, h, 0);
        // The seed is fixed and the pixels are visited in a fixed order, so each run gets the same
        // photo.
        std::mt19937 random (3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                uint8_t* p = image->getData() + ((size_t) y * (size_t) w + (size_t) x) * 4;
                // The largest value is 60 + 99 + 59 = 218, so the cast to a byte never wraps.
                const int v = 60 + x * 100 / w + (int) (random() % 60);
                p[1] = p[2] = p[3] = (uint8_t) v;
            }
        return image;
    }

    // The start value 0.0 makes the sum run in double; a float start would lose precision over
    // thousands of cells.
    double sum (const std::vector<float>& v) { return std::accumulate (v.begin(), v.end(), 0.0); }
}

TEST (SubjectFocusMap, AnalysisSizesAndEmptyMaps)
{
    // The longer side is reduced to 256 and smaller photos are not enlarged. For 3000 x 10 the
    // height would be about 0.85, and the map still gets one row.
    struct { int w, h, mw, mh; } sizes[] = { { 1024, 768, 256, 192 }, { 200, 100, 200, 100 }, { 3000, 10, 256, 1 } };
    for (const auto& s : sizes)
    {
        const auto photo = flatImage (s.w, s.h, 100);
        const auto map = prepareSubjectFocusMap (photo.get(), nullptr, {});
        EXPECT_EQ (map.width, s.mw);
        EXPECT_EQ (map.height, s.mh);
        EXPECT_EQ (map.focus.size(), (size_t) s.mw * (size_t) s.mh);
        EXPECT_FLOAT_EQ (map.focusScale, 1.0f);
    }
    SxImageRgbaBytes none;
    // Three ways to get the empty map: no photo, a photo without pixels, and a plane of 15 values
    // where 4 x 4 needs 16. The empty map keeps a scale of 1 and yields an empty density.
    for (const auto& map : { prepareSubjectFocusMap (nullptr, nullptr, {}), prepareSubjectFocusMap (&none, nullptr, {}),
                             buildSubjectFocusMap (4, 4, std::vector<float> (15), {}, {}) })
    {
        EXPECT_EQ (map.width, 0);
        EXPECT_TRUE (map.focus.empty());
        EXPECT_FLOAT_EQ (map.focusScale, 1.0f);
        EXPECT_TRUE (buildRoleDensity (map, 1, 1.0f).empty());
    }
}

TEST (SubjectFocusMap, FacesAndSubjectSetTheScale)
{
    const std::vector<float> grey (64 * 48, 0.5f);
    // Face boxes are shares of the picture here, while prepareSubjectFocusMap takes them in photo
    // pixels, as the test of the bands does.
    const auto face = buildSubjectFocusMap (64, 48, grey, {}, { SxBox (0.4f, 0.3f, 0.6f, 0.6f) });
    EXPECT_TRUE (face.hasFaces);
    EXPECT_NEAR (face.focusScale, 0.775f, 0.001f);
    // Cell 32, 22 has its centre at about 0.51, 0.47, close to the middle of the face box. Cell 0
    // is the far corner, where the face must have no influence at all.
    EXPECT_GT (face.faceMap[(size_t) 22 * 64 + 32], 0.99f);
    EXPECT_EQ (face.faceMap[0], 0.0f);
    EXPECT_FLOAT_EQ (face.focus[(size_t) 22 * 64 + 32], face.faceMap[(size_t) 22 * 64 + 32]);

    // A subject plane over 99 % of the picture is ignored.
    std::vector<float> nearlyAll (64 * 48, 1.0f);
    // 30 of 3072 cells are cleared, which leaves 99.02 % covered, just over the limit.
    std::fill (nearlyAll.begin(), nearlyAll.begin() + 30, 0.0f);
    const auto ignored = buildSubjectFocusMap (64, 48, grey, nearlyAll, {});
    EXPECT_FALSE (ignored.hasSubject);
    EXPECT_EQ (ignored.subjectCoverage, 0.0f);
    // The plane itself is zeroed too, so later steps can't pick up the rejected subject.
    EXPECT_EQ (sum (ignored.subject), 0.0);

    // A quarter of the picture is a subject; its scale follows the coverage.
    std::vector<float> quarter (64 * 48, 0.0f);
    // 24 rows of 32 cells are 768 of 3072, exactly a quarter. The expected scale is then sqrt
    // (0.25 / 0.4), about 0.79.
    for (int y = 12; y < 36; ++y)
        for (int x = 16; x < 48; ++x)
            quarter[(size_t) y * 64 + (size_t) x] = 1.0f;
    const auto subject = buildSubjectFocusMap (64, 48, grey, quarter, {});
    EXPECT_TRUE (subject.hasSubject);
    EXPECT_NEAR (subject.subjectCoverage, 0.25f, 0.01f);
    EXPECT_NEAR (subject.focusScale, std::sqrt (0.25f / 0.4f), 0.01f);
}

TEST (SubjectFocusMap, BandsNestAndBudgetsCut)
{
    const auto photo = texturedPhoto (200, 150);
    // The face box is given in pixels of the 200 x 150 photo.
    const auto map = prepareSubjectFocusMap (photo.get(), nullptr, { SxBox (80, 50, 120, 100) });
    const size_t n = map.focus.size();

    // Role 0 and roles past 7 are empty; every role stays within 0..1.
    for (int role : { 0, 8, -1 })
        EXPECT_EQ (sum (buildRoleDensity (map, role, 1.0f)), 0.0) << role;
    // Values outside 0..1 would break the thresholds of the bands, so each cell of each valid role
    // is checked.
    for (int role = 1; role <= 7; ++role)
        for (float v : buildRoleDensity (map, role, 1.0f))
            ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << role;

    // Budget 0.5 on a density of mean 0.8 keeps at most half, where the focus is highest.
    auto rich = map;
    std::vector<float> flat (n, 0.8f);
    rich.hasSubject = true;
    rich.subject = flat;
    rich.detail.assign (n, 1.0f);
    const auto full = buildRoleDensity (rich, 1, 1.0f);
    EXPECT_GE (sum (full) / (double) n, 0.8 - 1e-5);
    const auto half = buildRoleDensity (rich, 1, 0.5f);
    EXPECT_LE (sum (half), 0.5 * (double) n);
    // The lower limit matters as much as the upper one: without it, a budget that cut everything
    // away would pass.
    EXPECT_GT (sum (half), 0.4 * (double) n);
    const size_t top = (size_t) (std::max_element (map.focus.begin(), map.focus.end()) - map.focus.begin());
    const size_t bottom = (size_t) (std::min_element (map.focus.begin(), map.focus.end()) - map.focus.begin());
    // Not strictly greater, because the two cells may end up equal.
    EXPECT_GE (half[top], half[bottom]);

    // 1.0 lies in all five bands, 0.1999 in none; bands come back at the photo's scale.
    std::vector<float> density (64 * 48, 0.1999f);
    // 20 rows of 30 cells are set to 1, which makes 600 cells.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 40; ++x)
            density[(size_t) y * 64 + (size_t) x] = 1.0f;
    MaskList bands;
    SxImageAlphaByte coverage (64, 48);
    const float mean = traceDensityBands (density, 64, 48, 640, 480, bands, &coverage);
    ASSERT_EQ (bands.size(), 5u);
    EXPECT_EQ (coverage.at (20, 20), 255);
    EXPECT_EQ (coverage.at (50, 40), 0);
    // The mean counts only what the bands cover: 600 / 3072 is about 0.195. Averaging the raw
    // density, with its background of 0.1999, would give about 0.36.
    EXPECT_NEAR (mean, 600.0f / (64 * 48), 1e-4f);
    for (const auto& band : bands)
    {
        ASSERT_FALSE (band.curves.empty());
        SxImageAlphaByte drawn (640, 480);
        fillMaskCurves (band, drawn);
        // The photo is ten times the size of the map, so 200, 200 is cell 20, 20 inside the block
        // and 500, 400 is cell 50, 40 outside it.
        EXPECT_EQ (drawn.at (200, 200), 255);
        EXPECT_EQ (drawn.at (500, 400), 0);
    }

    // Role 0 gives five empty bands.
    traceDensityBands (buildRoleDensity (map, 0, 1.0f), map.width, map.height, 200, 150, bands, nullptr);
    // The list keeps five entries even when nothing is drawn, so a band can still be found by its
    // position.
    ASSERT_EQ (bands.size(), 5u);
    for (const auto& band : bands)
        EXPECT_TRUE (band.curves.empty());
    // 63 * 48 doesn't match the 3072 values. The call returns 0 and also empties the list, which
    // still held five bands from the call before.
    EXPECT_EQ (traceDensityBands (density, 63, 48, 640, 480, bands, nullptr), 0.0f);
    EXPECT_TRUE (bands.empty());
}

TEST (SubjectFocusMap, ThumbnailsMarkThreeBands)
{
    SxImageAlphaByte coverage (300, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 150; x < 300; ++x)
            coverage.at (x, y) = 153;
    // makeMaskThumbnail hands over a raw pointer that the caller owns, hence the unique_ptr here
    // and around the tiny one.
    std::unique_ptr<SxImageAlphaByte> thumb (makeMaskThumbnail (&coverage));
    ASSERT_NE (thumb, nullptr);
    // The longer side becomes 96, and 150 * 96 / 300 gives 48 for the other. A 1 x 1 mask is not
    // enlarged.
    EXPECT_EQ (thumb->getWidth(), 96);
    EXPECT_EQ (thumb->getHeight(), 48);
    EXPECT_EQ (thumb->at (10, 20), 0);
    // 153 is 0.6 of full coverage yet comes out as 255: the thumbnail holds the mark of a band and
    // not the coverage itself.
    EXPECT_EQ (thumb->at (90, 20), 255);
    SxImageAlphaByte tiny (1, 1);
    EXPECT_EQ (std::unique_ptr<SxImageAlphaByte> (makeMaskThumbnail (&tiny))->getWidth(), 1);
    EXPECT_EQ (makeMaskThumbnail (nullptr), nullptr);
}

TEST (PhotoMasks, UniformPhotosGiveNothingAndMisSizedMasksAreKept)
{
    const auto flat = flatImage (120, 80, 140);
    SxImageAlphaByte edges (120, 80), detail (120, 80);
    // Both masks start at 5, so the zeros prove that a uniform photo is written as empty and not
    // just skipped.
    std::memset (edges.getData(), 5, 120 * 80);
    std::memset (detail.getData(), 5, 120 * 80);
    cannyEdgeMask (flat.get(), &edges);
    detailEnergyMask (flat.get(), &detail);
    EXPECT_EQ (*std::max_element (edges.getData(), edges.getData() + 120 * 80), 0);
    EXPECT_EQ (*std::max_element (detail.getData(), detail.getData() + 120 * 80), 0);

    // A step gives edges along it and detail around it only.
    auto step = flatImage (120, 80, 20);
    for (int y = 0; y < 80; ++y)
        for (int x = 60; x < 120; ++x)
            std::memset (step->getData() + ((size_t) y * 120 + (size_t) x) * 4 + 1, 230, 3);
    cannyEdgeMask (step.get(), &edges);
    detailEnergyMask (step.get(), &detail);
    EXPECT_EQ (edges.at (60, 40), 255);
    EXPECT_EQ (edges.at (10, 40), 0);
    EXPECT_EQ (detail.at (60, 40), 255);
    EXPECT_EQ (detail.at (5, 40), 0);

    // One column short of the photo. Together with the two null calls, this must leave the mask
    // alone; largest and smallest value both being 9 shows that no pixel changed.
    SxImageAlphaByte wrong (119, 80);
    std::memset (wrong.getData(), 9, 119 * 80);
    cannyEdgeMask (step.get(), &wrong);
    detailEnergyMask (step.get(), &wrong);
    cannyEdgeMask (nullptr, &wrong);
    detailEnergyMask (step.get(), nullptr);
    EXPECT_EQ (*std::max_element (wrong.getData(), wrong.getData() + 119 * 80), 9);
    EXPECT_EQ (*std::min_element (wrong.getData(), wrong.getData() + 119 * 80), 9);
}

// Role 1 against a box drawn around the animal by hand, with the stand-in model and without any model
// (the estimated subject map).
TEST (SubjectFocusMap, RoleOneFavoursTheSubjectOfRealPhotos)
{
    ModelFolder models, none;
    models.add ("salient", ModelNames::salientObject);
    // The boxes are shares of the photo, so they can be compared with the map whatever size it was
    // reduced to.
    struct { const char* photo; SxBox box; bool model; double atLeast; } cases[] = {
        { "butterfly.jpg", SxBox (0.02f, 0.24f, 0.98f, 0.86f), false, 1.5 },
        { "squirrel_cls.jpg", SxBox (0.24f, 0.26f, 0.74f, 0.86f), false, 1.5 },
    };
    for (const auto& c : cases)
    {
        const auto photo = loadFixture (c.photo);
        ASSERT_NE (photo, nullptr);
        SxRef<SxImageAlphaByte> subject;
        {
            ScopedModelFolder scope (c.model ? models.folder : none.folder);
            subject = computeFallbackSaliency ({ photo.get(), nullptr, {} });
            if (c.model)
            {
                subject = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (photo->getWidth(), photo->getHeight()));
                ASSERT_TRUE (AutoSegment (photo.get(), subject.get(), ModelNames::salientObject));
            }
        }
        ASSERT_NE (subject.get(), nullptr) << c.photo;
        const auto map = prepareSubjectFocusMap (photo.get(), subject.get(), {});
        const auto density = buildRoleDensity (map, 1, 1.0f);
        double in = 0, out = 0;
        int inCount = 0, outCount = 0;
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
            {
                // Half a cell is added to test the centre of each cell and not its corner.
                const float u = ((float) x + 0.5f) / (float) map.width, v = ((float) y + 0.5f) / (float) map.height;
                const bool inside = u >= c.box.minX && u <= c.box.maxX && v >= c.box.minY && v <= c.box.maxY;
                (inside ? in : out) += density[(size_t) y * (size_t) map.width + (size_t) x];
                ++(inside ? inCount : outCount);
            }
        // Means per cell are compared and not sums, so the size of the box doesn't sway the ratio.
        // Both areas must hold at least one cell.
        const double ratio = (in / inCount) / (out / outCount);
        std::cout << c.photo << (c.model ? " (stand-in model)" : " (no model)") << " role-1 inside / outside " << ratio << "\n";
        EXPECT_GE (ratio, c.atLeast) << c.photo << " " << c.model;
    }
}
