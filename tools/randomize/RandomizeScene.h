#pragma once

#include "app/render/StaticImageLayer.h"
#include "auto/PhotoSubjectResult.h"
#include "auto/randomize/RandomizePainting.h"
#include "auto/randomize/StackPaintingHost.h"
#include "auto/recipes/RecipeMixing.h"
#include "layers/base/LayerCallback.h"
#include "layers/base/LayerManagerCallback.h"
#include "layers/stack/LayerManager.h"

#include <memory>

// A photo opened as the application opens it (working-size copy, photo fields, subject verdict and the
// photo style it implies), a stack holding its photo layer, and Randomize Painting run on it and rendered
// at working size, without a window.
class RandomizeScene : public LayerManagerCallback, public LayerCallback
{
public:
    /** Takes the decoded full-size photo; photoStyle -1 takes the verdict's category. */
    RandomizeScene (SxRef<SxImageRgbaBytes> photo, int photoStyle, int paintingStyle);
    ~RandomizeScene() override;

    /** Seeds the system generator for one run from a mixed form of seed: right after a small seed the
        generator's first draws lie near 0, and every small seed would choose the same finishing FX. */
    static void seedRun (juce::int64 seed);
    /** Randomize Painting with the system generator (seed it first). False without a painting. */
    bool randomize (RandomizeReport& report);
    /** A recipe mix of one base and one overlay (fresh or saved seeds, draws from a generator seeded with
        seed), then the automatic masks made for the photo, as the application does after a mix. False when
        the recipes do not load. */
    bool mixRecipes (int base, int overlay, bool freshSeeds, juce::int64 seed, RecipeMixReport& report);
    /** Renders the stack at working size; the image belongs to the scene until the next call. */
    SxImageRgbaBytes* render();
    /** How much more densely the masked detail layers' fill masks cover box (fractions of the picture)
        than the rest: mean mask inside over mean mask outside, over every detail layer painted through
        density bands. -1 when no detail layer is masked. Call after render(). */
    double detailDensityInside (const SxBox& box, int& maskedDetailLayers);
    /** Every layer above the canvas deleted, then a copy of the render (the canvas-only picture). */
    SxRef<SxImageRgbaBytes> renderCanvasOnly();

    LayerManager& getStack() noexcept { return stack; }
    StackPaintingHost& getHost() noexcept { return host; }
    const SxImageRgbaBytes& getWorkingPhoto() const noexcept { return *working; }
    const PhotoSubjectResult& getSubject() const noexcept { return subject; }
    int getPhotoStyle() const noexcept { return photoStyle; }

    /** Registers the application's layer kinds once per process (kinds built elsewhere join the recipe
        factory through the registry). */
    static void registerLayerKinds();

    float getRenderScale() override;
    SxImageRgbaBytes* getSourceImage() override { return working.get(); }
    SxImageRgbaBytes* getWorkingImage() override { return full.get(); }

private:
    SxRef<SxImageRgbaBytes> full, working;
    LayerManager stack;
    StaticImageLayer* photoLayer = nullptr;
    StackPaintingHost host;
    PhotoSubjectResult subject;
    int photoStyle = 0, paintingStyle = 0;
};

/** How a painting compares with a reference of the same size: the mean absolute RGB difference in
    levels, the share of pixels within 2 levels in every channel (over the whole picture, and inside the
    box 6 % in from every side, where no painted canvas edge reaches; given the photo, only where the photo
    does not have the reference's colour), and both images' luminance spread (standard deviation, levels).
    Other sizes give -1 everywhere. */
struct PictureComparison
{
    double meanDifference = -1.0, matchingShare = -1.0, innerMatchingShare = -1.0, spread = -1.0, referenceSpread = -1.0;
};
PictureComparison comparePictures (const SxImageRgbaBytes& painting, const SxImageRgbaBytes& reference,
                                   const SxImageRgbaBytes* photo = nullptr);
