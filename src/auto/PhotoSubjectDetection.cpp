/*
 * Turns a photo in memory into face boxes, dog and cat boxes and label scores per category, then
 * into a subject verdict. detectPhotoSubject drives it: analyseAtSize makes a reduced, opaque copy
 * in R, G, B, A order, runVisionDetectors runs the detectors on that copy, and scorePhotoSubject
 * judges what they saw. A weak first verdict brings a second, larger pass that also looks for
 * animals, and mergeSubjectPasses combines the two. Unusable input travels the same path as status
 * 2 instead of raising an error.
 */
#include "auto/PhotoSubjectResult.h"

#include "auto/SegmentationEngine.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/geometry/SxGeometry.h"
#include "platform/vision/VisionDetectors.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <future>

namespace
{
    // Dividing rowBytes rather than multiplying width avoids integer overflow. A width of 100
    // needs 400 bytes a row; 399 / 4 gives 99 and is refused.
    bool usableInput (const uint8_t* pixels, int width, int height, int rowBytes)
    {
        return pixels != nullptr && width > 0 && height > 0 && rowBytes > 0 && rowBytes / 4 >= width;
    }

    PhotoSubjectObservations failedPass()
    {
        PhotoSubjectObservations o;
        o.faceStatus = 2;
        o.classifyStatus = 2;
        return o;
    }

    // Clamping can turn a box that lies wholly outside the picture inside out (left 1.2, right
    // 1.0); addSubjectBox then drops it as invalid.
    SubjectBox toSubjectBox (const VisionDetectors::Box& b, float confidence)
    {
        return { std::max (b.left, 0.0f), std::max (b.top, 0.0f), std::min (b.right, 1.0f), std::min (b.bottom, 1.0f), confidence };
    }

    // The face network, when its model is present, in place of the cascade.
    bool faceModel (const VisionDetectors::Picture& picture, std::vector<VisionDetectors::PixelFace>& out)
    {
        // Tested here because detectScoredFaces falls back to the cascade when the model is
        // absent, while this function has to answer from the network or return false.
        if (resolveModelPath (ModelNames::faces).isEmpty())
            return false;
        SxImageRgbaBytes argb (picture.width, picture.height);
        const cv::Mat rgba (picture.height, picture.width, CV_8UC4, const_cast<uint8_t*> (picture.pixels), (size_t) picture.rowBytes);
        cv::Mat target (picture.height, picture.width, CV_8UC4, argb.getData());
        // Pairs of source and target channel: A goes to byte 0 and R, G, B to bytes 1 to 3, the
        // alpha-first order detectScoredFaces reads.
        const int order[] = { 3, 0, 0, 1, 1, 2, 2, 3 };
        cv::mixChannels (&rgba, 1, &target, 1, order, 4);
        std::vector<ScoredFace> faces;
        if (! detectScoredFaces (&argb, faces, ModelNames::faces, 0.5f, 0.0f))
            return false;
        for (const auto& f : faces)
            out.push_back ({ f.box.minX, f.box.minY, f.box.maxX, f.box.maxY, f.score });
        return true;
    }
}

PhotoSubjectObservations runVisionDetectors (const uint8_t* rgba, int width, int height, int rowBytes, bool wantAnimals)
{
    PhotoSubjectObservations o = failedPass();
    o.animalStatus = wantAnimals ? 2 : 0;
    if (! usableInput (rgba, width, height, rowBytes))
        return o;
    o.analysisSize = std::max (width, height);
    const VisionDetectors::Picture picture { rgba, width, height, rowBytes };

    // The animal recogniser runs beside the face detector; each has its own cascade.
    auto& detectors = VisionDetectors::installed();
    // The task fills this list through a reference, so it must not be read before animalRun.get().
    // Declared ahead of the future on purpose: if a later call throws, the future is destroyed
    // first and waits for the task while the list and picture still exist.
    std::vector<VisionDetectors::Animal> animals;
    std::future<int> animalRun;
    if (wantAnimals)
        animalRun = std::async (std::launch::async, [&] { return detectors.animals (picture, animals); });

    std::vector<VisionDetectors::Box> faces;
    o.faceStatus = detectors.faces (picture, faces, faceModel);
    if (o.faceStatus == 1)
        for (const auto& f : faces)
            addSubjectBox (o.faces, toSubjectBox (f, f.confidence));

    std::vector<VisionDetectors::Label> labels;
    o.classifyStatus = detectors.labels (picture, labels);
    if (o.classifyStatus == 1)
    {
        // Indexed by PhotoSubjectCategory, so the rows must keep that order and match
        // categoryCount.
        static const std::vector<std::vector<std::string>> words = {
            {},
            { "portrait", "person", "people", "adult", "child", "baby" },
            { "dog", "cat", "pet", "pets", "canine", "feline" },
            { "animal", "animals", "bird", "horse", "wildlife", "mammal", "reptile", "insect" },
            { "landscape", "mountain", "mountains", "beach", "coast", "forest", "desert", "waterfall", "lake", "ocean", "countryside" },
            { "still_life", "vase", "bouquet", "fruit", "food" },
        };
        for (const auto& label : labels)
        {
            // Brings labels to the spelling of the table: "Still Life" becomes "still_life".
            // Several hits in one category keep the highest confidence, not a sum.
            auto id = juce::String (label.identifier).toLowerCase().replaceCharacter (' ', '_').toStdString();
            for (int c = 1; c < PhotoSubjectObservations::categoryCount; ++c)
                if (std::find (words[(size_t) c].begin(), words[(size_t) c].end(), id) != words[(size_t) c].end())
                    o.scores[c] = std::max (o.scores[c], label.confidence);
        }
    }

    if (wantAnimals)
    {
        o.animalStatus = animalRun.get();
        if (o.animalStatus == 1)
            for (const auto& a : animals)
                for (const auto& label : a.labels)
                {
                    // An animal labelled both dog and cat offers the same box twice; addSubjectBox
                    // keeps the more confident one.
                    const auto id = juce::String (label.identifier).toLowerCase();
                    if (id == "dog" || id == "cat")
                        addSubjectBox (o.animals, toSubjectBox (a.box, label.confidence));
                }
    }
    return o;
}

PhotoSubjectObservations analyseAtSize (const uint8_t* pixels, int width, int height, int rowBytes,
                                        int targetSize, bool wantAnimals)
{
    if (! usableInput (pixels, width, height, rowBytes))
        return failedPass();
    // Capped at 1, so a small photo is never enlarged. 2048 x 1024 at target 512 gives 512 x 256;
    // a 10000 x 10 strip gets a height of 0.512, which truncates to 0 and is raised to 1.
    const float scale = std::min ((float) targetSize / (float) std::max (width, height), 1.0f);
    const int w = std::max (1, (int) ((float) width * scale));
    const int h = std::max (1, (int) ((float) height * scale));
    // Reduced first (channel order does not matter to the resize), then reordered and made opaque.
    const cv::Mat argb (height, width, CV_8UC4, const_cast<uint8_t*> (pixels), (size_t) rowBytes);
    cv::Mat reduced;
    if (w == width && h == height)
        reduced = argb;
    else
        cv::resize (argb, reduced, cv::Size (w, h), 0, 0, cv::INTER_AREA);
    cv::Mat copy (h, w, CV_8UC4);
    const int order[] = { 1, 0, 2, 1, 3, 2 };
    cv::mixChannels (&reduced, 1, &copy, 1, order, 3);
    // mixChannels filled three of the four channels, so alpha is undefined until here. The newly
    // allocated matrix has no row padding and can be viewed as h * w rows of four bytes, alpha in
    // column 3.
    copy.reshape (1, h * w).col (3).setTo (255);
    return runVisionDetectors (copy.data, w, h, (int) copy.step[0], wantAnimals);
}

PhotoSubjectResult detectPhotoSubject (const uint8_t* pixels, int width, int height, int rowBytes)
{
    if (! usableInput (pixels, width, height, rowBytes))
        return scorePhotoSubject (failedPass(), false);
    auto result = scorePhotoSubject (analyseAtSize (pixels, width, height, rowBytes, 512, false), false);
    if (result.needsSecondPass)
        result = mergeSubjectPasses (result, analyseAtSize (pixels, width, height, rowBytes, 1024, true));
    return result;
}
