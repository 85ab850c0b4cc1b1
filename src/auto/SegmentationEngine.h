#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <juce_core/juce_core.h>

#include <vector>

class SxImageAlphaByte;
class SxImageRgbaBytes;

struct ScoredFace
{
    SxBox box;
    float score = 0;
};

// The salient-object and face networks, read from ONNX files beside the resource pack.

// Path of name + ".onnx" in the first folder that holds it (the executable's folder, then the share
// folder beside it, as for the resource pack), or an empty text.
juce::String resolveModelPath (const juce::String& modelName);

// Tests look for models in this folder alone; an unset file restores the normal folders.
void setModelFolderOverride (const juce::File& folder);

// Fills mask (0 background .. 255 most salient) from the network's map, min-max normalised and
// resized to the mask's own size. False without a model, on a network that will not load or run, or
// on an output that is not a map.
bool AutoSegment (const SxImageRgbaBytes* image, SxImageAlphaByte* mask, const juce::String& modelName);

// Replaces faces with the detected rectangles in pixels of image (left, top, right, bottom, clipped).
// minFaceWidth is a fraction of the image width. True when the detector ran, with or without faces.
// Without the model file the frontal-face cascade answers, its faces at confidence 0.8; a model that
// is there but does not load or run gives false.
bool DetectFaces (const SxImageRgbaBytes* image, std::vector<SxBox>& faces, const juce::String& modelName,
                  float scoreThreshold, float minFaceWidth);

// DetectFaces with each face's score.
bool detectScoredFaces (const SxImageRgbaBytes* image, std::vector<ScoredFace>& faces, const juce::String& modelName,
                        float scoreThreshold, float minFaceWidth);

// 255 where map >= high, 0 where it is above low, 128 elsewhere; nothing unless both have one size.
void makeTrimap (const SxImageAlphaByte* map, SxImageAlphaByte* trimap, int high, int low);

// The models the application asks for.
namespace ModelNames
{
    inline const char* const salientObject = "u2netp";
    inline const char* const faces = "face_detection_yunet_2023mar";
}
