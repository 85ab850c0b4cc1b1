/*
 * Works out where a photo holds its subject, faces and detail, and turns that into density planes
 * for numbered roles. prepareSubjectFocusMap reduces the photo and its subject map to at most 256
 * pixels a side and scales the faces to 0..1; buildSubjectFocusMap derives the planes and overall
 * levels from these. buildRoleDensity then mixes the planes by a formula per role and trims the
 * result to a budget, sacrificing places of low focus first. All planes share one size and
 * row-major order.
 */
#include "auto/SubjectFocusMap.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/filters/MaskPlaneFilters.h"
#include "imaging/pixels/AlphaRectOps.h"
#include "imaging/sampling/Resampling.h"

#include <algorithm>
#include <cmath>

namespace
{
    float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }
    // Corners are pixel positions, so the far edge is w - 1 and a single pixel gives a box of zero
    // extent.
    SxBox wholeOf (int w, int h) { return { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) }; }
}

SubjectFocusMap prepareSubjectFocusMap (const SxImageRgbaBytes* photo, const SxImageAlphaByte* subjectMap,
                                        const std::vector<SxBox>& faces)
{
    if (photo == nullptr || photo->isEmpty())
        return {};
    const int W = photo->getWidth(), H = photo->getHeight();
    // 1024 x 512 becomes 256 x 128, while smaller photos keep their size. The cost of the later
    // per-pixel loops, one per face among them, is bounded by this.
    const float scale = std::min (256.0f / (float) std::max (W, H), 1.0f);
    const int w = std::max (1, (int) ((float) W * scale));
    const int h = std::max (1, (int) ((float) H * scale));
    SxImageRgbaBytes small (w, h);
    resampleBox (small, *photo, wholeOf (W, H), wholeOf (w, h), resampleBilinear);

    std::vector<float> luminance ((size_t) w * (size_t) h);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = small.getData() + (size_t) y * (size_t) w * 4;
        // Byte 0 is alpha and is skipped. The weights add up to 1, so white gives 1.
        for (int x = 0; x < w; ++x, p += 4)
            luminance[(size_t) y * (size_t) w + (size_t) x] = (0.2126f * p[1] + 0.7152f * p[2] + 0.0722f * p[3]) / 255.0f;
    }

    // Left empty without a usable map; buildSubjectFocusMap sees the size mismatch and goes on
    // without a subject.
    std::vector<float> subject;
    if (subjectMap != nullptr && subjectMap->getData() != nullptr && subjectMap->getWidth() > 0 && subjectMap->getHeight() > 0)
    {
        SxImageAlphaByte reduced (w, h);
        resampleAlphaRect (reduced, *subjectMap, wholeOf (subjectMap->getWidth(), subjectMap->getHeight()), wholeOf (w, h), alphaBilinear);
        subject.resize (luminance.size());
        for (size_t i = 0; i < subject.size(); ++i)
            subject[i] = reduced.getData()[i] / 255.0f;
    }

    std::vector<SxBox> normalised;
    for (const auto& f : faces)
        normalised.emplace_back (f.minX / (float) W, f.minY / (float) H, f.maxX / (float) W, f.maxY / (float) H);
    return buildSubjectFocusMap (w, h, luminance, subject, normalised);
}

SubjectFocusMap buildSubjectFocusMap (int w, int h, const std::vector<float>& L, const std::vector<float>& S,
                                      const std::vector<SxBox>& faces)
{
    SubjectFocusMap map;
    if (w <= 0 || h <= 0 || L.size() != (size_t) w * (size_t) h)
        return map;
    const size_t n = L.size();
    map.width = w;
    map.height = h;
    // Each plane gets its full size now, so later code can index it even when there is no subject
    // or face.
    for (auto* plane : { &map.subject, &map.faceMap, &map.detail, &map.contrast, &map.focus, &map.subjectCore })
        plane->assign (n, 0.0f);

    if (S.size() == n)
    {
        boxMeanPlane (map.subject, S, w, h, 1);
        double sum = 0;
        for (float v : map.subject)
            sum += v;
        map.subjectCoverage = (float) (sum / (double) n);
        // A map that marks almost nothing or almost everything does not single out a subject. It
        // is wiped along with its coverage, so the formulas below see zeros and not a leftover
        // haze. Must precede the S3 mean, which is taken from the wiped plane.
        map.hasSubject = map.subjectCoverage >= 0.005f && map.subjectCoverage <= 0.98f;
        if (! map.hasSubject)
        {
            map.subject.assign (n, 0.0f);
            map.subjectCoverage = 0;
        }
    }

    std::vector<float> B1, B3, B10, S3;
    boxMeanPlane (B1, L, w, h, 1);
    boxMeanPlane (B3, L, w, h, 3);
    boxMeanPlane (B10, L, w, h, 10);
    boxMeanPlane (S3, map.subject, w, h, 3);

    float m = 1;
    for (const auto& f : faces)
    {
        // Half axes of an ellipse somewhat larger than the face. A face 0.2 wide and 0.25 high
        // gives 0.12 and 0.1625. Empty, inverted or NaN boxes fail the next test, which also
        // protects the divisions by rx and ry.
        const float rx = (f.maxX - f.minX) * 0.6f, ry = (f.maxY - f.minY) * 0.65f;
        if (! (rx > 0) || ! (ry > 0))
            continue;
        map.hasFaces = true;
        m = std::min ({ m, 2 * rx, 2 * ry });
        const float cx = (f.minX + f.maxX) * 0.5f, cy = (f.minY + f.maxY) * 0.5f;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
            {
                const float dx = (((float) c + 0.5f) / (float) w - cx) / rx;
                const float dy = (((float) r + 0.5f) / (float) h - cy) / ry;
                // 1 up to 0.65 of the way to the ellipse's edge, then a smooth fall to 0 at the
                // edge: at 0.825 t is 0.5 and so is the result. Overlapping faces keep the larger
                // value rather than adding up.
                const float t = clamp01 ((1.0f - std::sqrt (dx * dx + dy * dy)) / 0.35f);
                float& v = map.faceMap[(size_t) r * (size_t) w + (size_t) c];
                v = std::max (v, t * t * (3 - 2 * t));
            }
    }
    if (map.hasFaces)
        map.focusScale = std::clamp (std::sqrt (m / 0.4f), 0.3f, 1.0f);
    else if (map.hasSubject)
        map.focusScale = std::clamp (std::sqrt (map.subjectCoverage / 0.4f), 0.45f, 1.0f);

    double weightSum = 0, weightedDetail = 0;
    const bool weighted = map.hasSubject || map.hasFaces;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
        {
            const size_t i = (size_t) r * (size_t) w + (size_t) c;
            auto at = [&] (const std::vector<float>& p, int rr, int cc) { return p[(size_t) rr * (size_t) w + (size_t) cc]; };
            // Neighbours two pixels away are clamped to the border, so the difference there spans
            // a shorter distance instead of reading outside the plane.
            const float gx = std::abs (at (B3, r, std::min (c + 2, w - 1)) - at (B3, r, std::max (c - 2, 0)));
            const float gy = std::abs (at (B3, std::min (r + 2, h - 1), c) - at (B3, std::max (r - 2, 0), c));
            // Combines edges with the difference between a narrow and a wide mean: gx 0.1, gy 0
            // and a difference of 0.05 give 0.3 + 0.2 = 0.5.
            const float detail = clamp01 (3 * (gx + gy) + 4 * std::abs (B3[i] - B10[i]));
            const float contrast = clamp01 (5 * std::abs (L[i] - B1[i]));
            float v;
            if (map.hasSubject)
                v = (0.65f + 0.35f * detail) * map.subject[i];
            else
            {
                const float dx = ((float) c + 0.5f) / (float) w - 0.5f, dy = ((float) r + 0.5f) / (float) h - 0.5f;
                v = detail * (1 - 0.65f * contrast) * clamp01 (1 - (dx * dx + dy * dy));
            }
            map.detail[i] = detail;
            map.contrast[i] = contrast;
            map.focus[i] = std::max (v, map.faceMap[i]);
            // Positive only where a pixel is more subject than its surroundings: 0.9 against a
            // mean of 0.8 gives 0.5 * 0.9 = 0.45. Inside an even subject it is 0.
            map.subjectCore[i] = clamp01 (5 * (map.subject[i] - S3[i])) * map.subject[i];
            // The 0.1 keeps the background in the average, so detailLevel leans towards the focus
            // without ignoring the rest.
            const float weight = weighted ? 0.9f * map.focus[i] + 0.1f : 1.0f;
            weightSum += weight;
            weightedDetail += weight * detail;
        }
    map.detailLevel = (float) (weightedDetail / std::max (weightSum, 1.0));
    return map;
}

// Only the focus plane's size is checked; the other planes must have the same size, as
// buildSubjectFocusMap leaves them. An unknown role gives zeros.
std::vector<float> buildRoleDensity (const SubjectFocusMap& map, int role, float budget)
{
    const size_t n = (size_t) std::max (0, map.width) * (size_t) std::max (0, map.height);
    std::vector<float> density (n, 0.0f);
    if (n == 0 || map.focus.size() != n)
        return density;
    const bool neither = ! map.hasSubject && ! map.hasFaces;
    for (size_t i = 0; i < n; ++i)
    {
        const float d = map.subject[i], e = map.faceMap[i], f = map.detail[i], g = map.focus[i];
        const float D = map.contrast[i], K = map.subjectCore[i], b = 1 - std::max (e, d);
        float v = 0;
        // b is high away from subject and faces. Role 3 replaces it by a focus term when there is
        // neither, since b would then be 1 everywhere. Role 5 depends on subjectCore and so stays
        // zero without a subject.
        switch (role)
        {
            case 1: v = map.hasSubject ? std::max (d * (0.5f + 0.5f * f), e) : std::max (f * g, e); break;
            case 2: v = map.hasSubject ? std::max (d * (0.65f + 0.35f * f), 0.35f * e) : std::max (0.8f * f, 0.35f * e); break;
            case 3: v = f * (neither ? 1 - 0.65f * g : b) * (1 - 0.5f * D); break;
            case 4: v = b * (1 - f) * (1 - 0.3f * D); break;
            case 5: v = (1 - e) * f * K; break;
            case 6: v = (1 - e) * (0.25f + 0.75f * b) * (1 - 0.35f * g); break;
            case 7: v = (1 - e) * f * (1 - 0.6f * g) * (1 - 0.5f * D); break;
            default: break;
        }
        density[i] = clamp01 (v);
    }

    // The budget is the highest mean density allowed: 0.2 on 1000 pixels permits a sum of 200. A
    // budget that is not finite counts as 1, which never cuts because densities do not exceed 1.
    const double limit = (double) n * (double) clamp01 (std::isfinite (budget) ? budget : 1.0f);
    double sum = 0;
    for (float v : density)
        sum += v;
    if (sum <= limit)
        return density;
    // A soft threshold on focus: at T 0.5 a focus of 0.5 gives (0.6 - 0.5) / 0.2 = 0.5. T 0 keeps
    // everything and T 1 removes everything, so the two ends enclose the wanted cut.
    auto cutWeight = [] (float g, float T) { return clamp01 ((0.8f * g + 0.2f - T) / 0.2f); };
    float low = 0, high = 1;
    // The total falls as T rises, so halving works. high moves only to values that meet the limit,
    // and T 1 meets it with a total of 0; after 18 rounds the interval is 1/262144 wide.
    for (int round = 0; round < 18; ++round)
    {
        const float T = (low + high) * 0.5f;
        double total = 0;
        for (size_t i = 0; i < n; ++i)
            total += cutWeight (map.focus[i], T) * density[i];
        if (total > limit)
            low = T;
        else
            high = T;
    }
    for (size_t i = 0; i < n; ++i)
        density[i] *= cutWeight (map.focus[i], high);
    return density;
}
