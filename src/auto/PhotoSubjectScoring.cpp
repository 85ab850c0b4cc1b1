/*
 * Decides what a photo shows from the boxes and label scores of one detector pass, or of two
 * passes merged. scorePhotoSubject weighs label scores against each other, filters faces and
 * animals by confidence and size, and lets accepted boxes outrank labels. It also says whether a
 * second pass is worthwhile; mergeSubjectPasses then pools both passes and scores them again as
 * refined, which ends the cycle. Box lists are kept free of near duplicates by addSubjectBox. No
 * state is kept between calls.
 */
#include "auto/PhotoSubjectResult.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Also requires a positive width and height, so the union that overlap divides by cannot be
    // zero for boxes that passed.
    bool isValidBox (const SubjectBox& b)
    {
        return std::isfinite (b.left) && std::isfinite (b.top) && std::isfinite (b.right) && std::isfinite (b.bottom)
            && std::isfinite (b.confidence) && b.left >= 0 && b.top >= 0 && b.right <= 1 && b.bottom <= 1
            && b.left < b.right && b.top < b.bottom && b.confidence >= 0 && b.confidence <= 1;
    }

    float width (const SubjectBox& b) { return b.right - b.left; }
    float area (const SubjectBox& b) { return (b.right - b.left) * (b.bottom - b.top); }

    // Intersection over union. Two boxes 0.4 wide and 0.5 high, shifted sideways by 0.2, share 0.1
    // of a union of 0.3: about 0.33, enough for addSubjectBox to treat them as one.
    float overlap (const SubjectBox& a, const SubjectBox& b)
    {
        const float w = std::min (a.right, b.right) - std::max (a.left, b.left);
        const float h = std::min (a.bottom, b.bottom) - std::max (a.top, b.top);
        if (w <= 0 || h <= 0)
            return 0;
        const float both = w * h;
        return both / (area (a) + area (b) - both);
    }

    float clampedScore (float s) { return std::isfinite (s) ? std::clamp (s, 0.0f, 1.0f) : 0.0f; }

    // The category thresholds of a confident semantic verdict.
    float thresholdOf (int category)
    {
        switch (category)
        {
            case 1: return 0.65f;
            case 2: case 3: return 0.35f;
            default: return 0.5f;
        }
    }
}

void addSubjectBox (std::vector<SubjectBox>& boxes, const SubjectBox& box)
{
    if (! isValidBox (box))
        return;
    for (auto& existing : boxes)
    {
        // The search stops at the first match, so the outcome depends on the order of arrival, and
        // a replacement is not compared with the boxes after it. On equal confidence the earlier
        // box stays.
        if (overlap (existing, box) >= 0.3f)
        {
            if (box.confidence > existing.confidence)
                existing = box;
            return;
        }
    }
    boxes.push_back (box);
}

// Cuts the plane into vertical strips at every left and right edge; within a strip the covering
// boxes do not change, so merging their vertical spans gives its covered height. Boxes (0, 0, 0.5,
// 0.5) and (0.25, 0, 0.75, 0.5) make three strips of 0.25 x 0.5, in total 0.375 rather than the
// 0.5 of their summed areas. An empty list gives 0.
float boxUnionArea (const std::vector<SubjectBox>& boxes)
{
    std::vector<float> xs;
    for (const auto& b : boxes)
    {
        xs.push_back (b.left);
        xs.push_back (b.right);
    }
    std::sort (xs.begin(), xs.end());
    double total = 0;
    std::vector<std::pair<float, float>> spans;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        const float x0 = xs[i], x1 = xs[i + 1];
        if (! (x0 < x1))
            continue;
        spans.clear();
        for (const auto& b : boxes)
            if (b.left < x1 && b.right > x0)
                spans.emplace_back (b.top, b.bottom);
        std::sort (spans.begin(), spans.end());
        double length = 0;
        float start = 0, end = 0;
        bool open = false;
        for (const auto& [s, e] : spans)
        {
            if (open && s <= end)
            {
                end = std::max (end, e);
                continue;
            }
            if (open)
                length += end - start;
            start = s;
            end = e;
            open = true;
        }
        // The last span is still open when the loop ends and has to be added here.
        if (open)
            length += end - start;
        total += (double) (x1 - x0) * length;
    }
    return (float) total;
}

PhotoSubjectResult scorePhotoSubject (const PhotoSubjectObservations& observations, bool refined)
{
    PhotoSubjectResult r;
    // Assigns the base part alone; the verdict fields keep their defaults, among them category 0
    // and reason "unavailable".
    static_cast<PhotoSubjectObservations&> (r) = observations;
    r.refined = refined;

    float q = 0, p = 0, a = 0, l = 0, s = 0, e = 0;
    if (observations.classifyStatus == 1)
    {
        q = clampedScore (observations.scores[1]);
        p = clampedScore (observations.scores[2]);
        a = clampedScore (observations.scores[3]);
        l = clampedScore (observations.scores[4]);
        s = clampedScore (observations.scores[5]);
        // A pet usually scores as an animal too. Dropping the animal score keeps the two from
        // splitting the vote and failing the 0.1 margin below.
        if (p >= 0.35f)
            a = 0;
        e = q >= 0.65f ? q : 0.0f;
    }
    const float candidates[6] = { 0, e, p, a, l, s };
    int winner = 1;
    // The strict comparison gives ties to the lower category. With no scores at all category 1
    // wins with 0, which cannot reach its threshold.
    for (int c = 2; c <= 5; ++c)
        if (candidates[c] > candidates[winner])
            winner = c;
    const float W = candidates[winner];
    float M = 0;
    for (int c = 1; c <= 5; ++c)
        if (c != winner)
            M = std::max (M, candidates[c]);
    const float K = thresholdOf (winner);
    // Needs both a lead and a level. Landscape 0.6 against still life 0.55 passes the 0.5
    // threshold but leads by only 0.05, so it is not confident and counts as conflicting further
    // down.
    const bool confident = W - M >= 0.1f && W >= K;

    float f = 0, faceUnion = 0;
    bool group = false;
    if (observations.faceStatus == 1)
    {
        std::vector<SubjectBox> accepted;
        for (const auto& b : observations.faces)
            if (isValidBox (b) && b.confidence >= 0.7f && width (b) >= 0.03f && area (b) >= 0.001f)
                addSubjectBox (accepted, b);
        // A portrait score of 0.35 or more lets a smaller face count: one of 0.05 x 0.045 covers
        // 0.00225, enough for the lower limit but not for the higher.
        const float strongArea = q >= 0.35f ? 0.002f : 0.0025f;
        for (const auto& b : accepted)
            if (width (b) >= 0.035f && area (b) >= strongArea)
                f = std::max (f, b.confidence);
        faceUnion = boxUnionArea (accepted);
        // Faces too small alone can count together. Seven separate faces of 0.03 x 0.034 are each
        // narrower than 0.035, but their union of 0.00714 passes when the labels also hint at
        // people.
        if (q >= 0.35f && accepted.size() >= 2 && faceUnion >= 0.006f)
        {
            group = true;
            for (const auto& b : accepted)
                f = std::max (f, b.confidence);
        }
    }

    float B = 0, C = 0;
    if (observations.animalStatus == 1)
        for (const auto& b : observations.animals)
            if (isValidBox (b) && b.confidence >= 0.6f && width (b) >= 0.055f && area (b) >= 0.015f)
            {
                // The largest area and the highest confidence are tracked apart and may come from
                // different animals.
                B = std::max (B, area (b));
                C = std::max (C, b.confidence);
            }

    r.isPortrait = (winner == 1 && confident) || f > 0;
    // Stricter than the category: a confident pet score of 0.5 can give category 2 while isPet
    // stays false.
    r.isPet = C > 0 || (winner == 2 && confident && p >= 0.65f);
    r.conflicting = (observations.classifyStatus == 1 && W >= K && W - M < 0.1f)
                 || (f > 0 && confident && winner != 1) || (C > 0 && confident && winner != 2);
    // With both present, the animal must be large and at least three times the union of the faces.
    // An animal of 0.24 beats faces of 0.06 but loses to faces of 0.1.
    if (C > 0 && (f == 0 || (B >= 0.08f && B >= 3 * faceUnion)))
    {
        r.category = 2; r.confidence = C; r.reason = "detected-pet";
    }
    else if (f > 0)
    {
        r.category = 1; r.confidence = f; r.reason = group ? "face-group" : "detected-face";
    }
    if (r.category == 0)
    {
        if (confident)
        {
            r.category = winner; r.confidence = W; r.reason = "semantic";
        }
        else if (observations.faceStatus == 1 || observations.classifyStatus == 1)
        {
            r.reason = r.conflicting ? "conflicting-evidence" : "weak-evidence";
        }
    }
    const bool bothUnsupported = observations.faceStatus == 3 && observations.classifyStatus == 3;
    // A refined result never asks again, which limits the work to two passes. When labels did not
    // run q is 0, so an accepted face alone is enough to ask.
    r.needsSecondPass = ! refined && ! bothUnsupported
        && (r.category == 0 || r.confidence < 0.85f || r.conflicting || (f > 0 && q < 0.8f)
            || (observations.animalStatus == 0 && p >= 0.1f) || observations.faceStatus == 2
            || observations.classifyStatus == 2);
    return r;
}

// Boxes of both passes are normalised, so they can be compared although the picture sizes differ.
// Where the second pass has no valid faces or labels, those of the first stay in force.
PhotoSubjectResult mergeSubjectPasses (const PhotoSubjectResult& first, const PhotoSubjectObservations& second)
{
    PhotoSubjectObservations merged = first;
    if (second.classifyStatus == 1)
    {
        // Two valid passes are averaged: 0.4 and 0.6 give 0.5. If the first had no valid labels,
        // its zeros must not halve the second's scores.
        for (int c = 0; c < PhotoSubjectObservations::categoryCount; ++c)
            merged.scores[c] = first.classifyStatus == 1 ? (first.scores[c] + second.scores[c]) * 0.5f : second.scores[c];
        merged.classifyStatus = 1;
    }
    if (second.faceStatus == 1)
    {
        for (const auto& b : second.faces)
            addSubjectBox (merged.faces, b);
        merged.faceStatus = 1;
    }
    merged.animalStatus = second.animalStatus;
    if (second.animalStatus == 1)
        for (const auto& b : second.animals)
            addSubjectBox (merged.animals, b);
    merged.analysisSize = std::max (first.analysisSize, second.analysisSize);
    merged.usedCpuFallback = first.usedCpuFallback || second.usedCpuFallback;
    auto result = scorePhotoSubject (merged, true);
    // Set after scoring, because scorePhotoSubject returns a new result with this flag cleared.
    result.refineFailed = second.faceStatus == 2 || second.classifyStatus == 2 || second.animalStatus == 2;
    return result;
}
