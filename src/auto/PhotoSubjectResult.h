#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The verdict on a photo's subject. Kind: 0 general, 1 portrait (faces), 2 pets, 3 animals,
// 4 landscape, 5 still life. Reason: "detected-face", "face-group", "detected-pet", "semantic",
// "conflicting-evidence" or "weak-evidence"; "unavailable" in a cleared result.
struct PhotoSubjectResult
{
    static constexpr int categoryCount = 6;

    struct Box { float x = 0, y = 0, width = 0, height = 0; };

    float scores[categoryCount] = {};
    std::vector<Box> faces;
    std::vector<std::string> labels;
    int subjectKind = 0;
    std::string reason { "unavailable" };

    void clear() { *this = PhotoSubjectResult(); }
};

// Classifies the subject of RGBA pixels (row bytes apart). Until the classifier's models are part of
// the system the answer is a cleared result.
void detectPhotoSubject (PhotoSubjectResult& result, const uint8_t* pixels, int width, int height, int rowBytes);
