#pragma once

#include <functional>
#include <string>
#include <vector>

// The system's picture detectors on Linux: face rectangles, image classification and animal
// recognition over opaque RGBA pixels. Boxes are normalised to the picture (0..1, origin top-left).
namespace VisionDetectors
{
    // 1 ran (results valid, possibly empty), 2 failed or unusable input, 3 not supported here.
    enum Status { ran = 1, failed = 2, unsupported = 3 };

    struct Box { float left = 0, top = 0, right = 0, bottom = 0, confidence = 0; };
    struct Label { std::string identifier; float confidence = 0; };
    struct Animal { Box box; std::vector<Label> labels; };

    // Pixels in memory order red, green, blue, alpha; rowBytes apart.
    struct Picture
    {
        const unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        int rowBytes = 0;
        bool usable() const noexcept { return pixels != nullptr && width > 0 && height > 0 && rowBytes / 4 >= width; }
    };

    // A face model in pixels of the picture; false when it cannot run (then the cascade answers).
    struct PixelFace { float left, top, right, bottom, confidence; };
    using FaceModel = std::function<bool (const Picture&, std::vector<PixelFace>&)>;

    // Face rectangles: the model when it runs, otherwise the frontal-face cascade, whose faces carry
    // cascadeFaceConfidence. Status 2 when neither can run.
    int detectFaces (const Picture& picture, std::vector<Box>& faces, const FaceModel& model);

    // No classifier exists here: status 3, no labels.
    int classify (const Picture& picture, std::vector<Label>& labels);

    // Cat faces from the cat-face cascade, labelled "cat" at cascadeAnimalConfidence; dogs are not found.
    int detectAnimals (const Picture& picture, std::vector<Animal>& animals);

    // The set the subject classifier asks: the functions above unless a test installed its own.
    class Detectors
    {
    public:
        virtual ~Detectors() = default;
        virtual int faces (const Picture& p, std::vector<Box>& out, const FaceModel& model) { return detectFaces (p, out, model); }
        virtual int labels (const Picture& p, std::vector<Label>& out) { return classify (p, out); }
        virtual int animals (const Picture& p, std::vector<Animal>& out) { return detectAnimals (p, out); }
    };
    Detectors& installed();
    // Tests: replacement answers until it is uninstalled with nullptr. Not owned.
    void install (Detectors* replacement);

    constexpr float cascadeFaceConfidence = 0.8f;
    constexpr float cascadeAnimalConfidence = 0.7f;
}
