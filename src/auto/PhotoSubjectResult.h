#pragma once

#include <cstdint>
#include <vector>

// One detected rectangle, normalised to the analysed picture (0..1, origin top-left, y down).
struct SubjectBox
{
    float left = 0, top = 0, right = 0, bottom = 0, confidence = 0;
};

// 0 not asked, 1 ran (results valid), 2 failed or unusable input, 3 not supported on this system.
using DetectorStatus = int32_t;

// 0 General (undecided), 1 Portrait, 2 Pets, 3 Animals, 4 Landscape, 5 Still Life.
using PhotoSubjectCategory = int32_t;

// What one pass of the detectors produced.
struct PhotoSubjectObservations
{
    static constexpr int categoryCount = 6;

    DetectorStatus faceStatus = 0;
    DetectorStatus classifyStatus = 0;
    DetectorStatus animalStatus = 0;
    float scores[categoryCount] = {};   // per category; index 0 stays 0
    std::vector<SubjectBox> faces;
    std::vector<SubjectBox> animals;    // dogs and cats
    int32_t analysisSize = 0;           // longest side the detectors saw
    bool usedCpuFallback = false;
};

// The verdict on a photo's subject: the observations it was scored from, then the decision.
// reason: "unavailable", "detected-pet", "face-group", "detected-face", "semantic",
// "conflicting-evidence" or "weak-evidence".
struct PhotoSubjectResult : PhotoSubjectObservations
{
    PhotoSubjectCategory category = 0;
    float confidence = 0;
    bool isPortrait = false;
    bool isPet = false;
    bool conflicting = false;
    bool needsSecondPass = false;
    bool refined = false;
    bool refineFailed = false;
    const char* reason = "unavailable";

    void clear() { *this = PhotoSubjectResult(); }
};

// Classifies the subject of alpha-first pixels (bytes A, R, G, B; rowBytes apart): a pass at 512
// pixels, and when its verdict is weak a second at 1024 merged with it. Never fails: an unusable
// input gives an undecided result.
PhotoSubjectResult detectPhotoSubject (const uint8_t* pixels, int width, int height, int rowBytes);

// One pass on a copy of the alpha-first pixels whose longest side is at most targetSize.
PhotoSubjectObservations analyseAtSize (const uint8_t* pixels, int width, int height, int rowBytes,
                                        int targetSize, bool wantAnimals);

// The detectors on opaque pixels in memory order R, G, B, A.
PhotoSubjectObservations runVisionDetectors (const uint8_t* rgba, int width, int height, int rowBytes, bool wantAnimals);

// Adds a valid box, or replaces the first box it overlaps (IoU >= 0.3) when its confidence is higher.
void addSubjectBox (std::vector<SubjectBox>& boxes, const SubjectBox& box);

// Area of the union of the boxes, in normalised units.
float boxUnionArea (const std::vector<SubjectBox>& boxes);

PhotoSubjectResult scorePhotoSubject (const PhotoSubjectObservations& observations, bool refined);

PhotoSubjectResult mergeSubjectPasses (const PhotoSubjectResult& first, const PhotoSubjectObservations& second);
