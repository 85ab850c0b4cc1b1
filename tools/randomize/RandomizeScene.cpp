/*
 * Runs the automatic painting recipes on a photo and measures the results. A scene holds the full
 * photo and a smaller analysed working copy; the subject is detected on the full one, while
 * layers, masks and renders use the copy. The usual order is seedRun, then randomize or mixRecipes
 * to fill the stack, then render. The measuring code compares a painting with a reference picture
 * and checks how strongly detail masks favour a given area.
 */
#include "RandomizeScene.h"

#include "PaintScene.h"

#include "app/catalogue/LayerPrototypeTable.h"
#include "auto/recipes/StackRecipeMixHost.h"
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/fields/PhotoFields.h"
#include "imaging/random/ImageRandom.h"
#include "imaging/random/RandomFloatSource.h"

#include <algorithm>
#include <cmath>

void RandomizeScene::registerLayerKinds()
{
    LayerPrototypeTable::registerWithoutMainComponent();
}

RandomizeScene::RandomizeScene (SxRef<SxImageRgbaBytes> photo, int photoStyleChoice, int paintingStyleChoice)
    : full (std::move (photo)), working (PaintScene::analysedWorkingCopyOf (*full)),
      host (stack, this, working.get()), paintingStyle (paintingStyleChoice)
{
    // The layer kinds are registered before any recipe can ask for a layer by its kind.
    registerLayerKinds();
    stack.setCallback (this);
    auto layer = std::make_unique<StaticImageLayer>();
    // The stack takes over the layer below; this pointer stays so that render can hand it the
    // photo again.
    photoLayer = layer.get();
    photoLayer->setLayerCallback (this);
    photoLayer->setPhoto (working.get());
    stack.appendLayer (layer.release());

    subject = detectPhotoSubject (full->getData(), full->getWidth(), full->getHeight(), full->getWidth() * 4);
    // A negative choice means the detected category, held to 0 to 5; a choice of 0 or more is used
    // as given.
    photoStyle = photoStyleChoice >= 0 ? photoStyleChoice : juce::jlimit (0, 5, (int) subject.category);
}

RandomizeScene::~RandomizeScene()
{
    // These fields are shared outside the scene, so scenes should live one after another.
    setPhotoOrientationField (nullptr);
    setPhotoCoherenceField (nullptr);
    setPhotoEdgeField (nullptr);
}

// Call this before randomize or mixRecipes, as both pass on the system source of random numbers.
void RandomizeScene::seedRun (juce::int64 seed)
{
    // splitmix64's finaliser: neighbouring seeds land far apart.
    auto z = (juce::uint64) seed + 0x9e3779b97f4a7c15ull;
    // Unsigned arithmetic wraps by definition, and each step can be undone, so two different seeds
    // never end up as the same one.
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    seedSystemRandom ((juce::int64) (z ^ (z >> 31)));
}

bool RandomizeScene::randomize (RandomizeReport& report)
{
    // The masks need the photo, the stack and the detected subject together; the same bundle is
    // filled in mixRecipes.
    AutoMaskSource source;
    source.photo = working.get();
    source.layers = &stack;
    source.subject = subject;
    return randomizePainting (host, source, photoStyle, paintingStyle, RandomFloatSource::system(), &report);
}

bool RandomizeScene::mixRecipes (int base, int overlay, bool freshSeeds, juce::int64 seed, RecipeMixReport& report)
{
    // Two sources of chance are at work: the recipe draws come from a generator of their own
    // started with seed, the other values from the system source. The memory is new for each call,
    // so earlier mixes have no influence.
    StackRecipeMixHost mixHost (stack, this, working.get());
    juce::Random generator (seed);
    FrameworkRecipeDraws draws (generator);
    RecipeMixMemory memory;
    // Packs the pair into one number: with 4 overlays, base 2 and overlay 3 give 2 * 4 + 3 = 11.
    // The max keeps base in the number when there are no overlays.
    const int combination = base * std::max (RecipeCatalogue::numOverlayRecipes(), 1) + overlay;
    if (! mixPaintingRecipes (mixHost, freshSeeds, draws, RandomFloatSource::system(), memory, &report, combination))
        return false;
    // Masks come last because they are applied to the layers the mix has just made; a failed mix
    // returns before this.
    AutoMaskSource source;
    source.photo = working.get();
    source.layers = &stack;
    source.subject = subject;
    applyAutomaticMasks (source);
    return true;
}

float RandomizeScene::getRenderScale()
{
    return working.get() != nullptr ? (float) std::max (working->getWidth(), working->getHeight()) / 1024.0f : 1.0f;
}

SxImageRgbaBytes* RandomizeScene::render()
{
    // The working size and working photo are set again on every call, so a render does not depend
    // on what the stack was last used for.
    stack.setFullResolution (false);
    photoLayer->setPhoto (working.get());
    stack.markAllNeedRender();
    return stack.renderStack (nullptr, false, false);
}

namespace
{
    double luminanceSpread (const SxImageRgbaBytes& image)
    {
        // Byte 0 of each pixel is left out; the weights are the usual ones for red, green and
        // blue. The image must not be empty, which comparePictures makes sure of before calling.
        const size_t n = (size_t) image.getWidth() * (size_t) image.getHeight();
        double sum = 0.0, squares = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            const uint8_t* p = image.getData() + i * 4;
            const double l = 0.299 * p[1] + 0.587 * p[2] + 0.114 * p[3];
            sum += l;
            squares += l * l;
        }
        const double mean = sum / (double) n;
        return std::sqrt (std::max (0.0, squares / (double) n - mean * mean));
    }
}

namespace
{
    // Levels (largest channel difference) within which the photo has the reference's colour: paint of the
    // photo's colour there (white paint of a white wall on a white canvas) looks the same as the reference.
    constexpr int photoLikeReferenceLevels = 24;

    bool photoLikeReference (const SxImageRgbaBytes* photo, size_t i, const uint8_t* reference)
    {
        // Without a photo no pixel is excused, so the inner share covers the whole inner area.
        if (photo == nullptr)
            return false;
        const uint8_t* p = photo->getData() + i * 4;
        int largest = 0;
        for (int k = 1; k < 4; ++k)
            largest = std::max (largest, std::abs ((int) p[k] - (int) reference[k]));
        return largest <= photoLikeReferenceLevels;
    }
}

PictureComparison comparePictures (const SxImageRgbaBytes& painting, const SxImageRgbaBytes& reference,
                                   const SxImageRgbaBytes* photo)
{
    PictureComparison c;
    // Pictures of different sizes, or empty ones, give the result's initial values, not an error.
    if (painting.getWidth() != reference.getWidth() || painting.getHeight() != reference.getHeight() || painting.isEmpty())
        return c;
    if (photo != nullptr && (photo->getWidth() != painting.getWidth() || photo->getHeight() != painting.getHeight()))
        photo = nullptr;
    const int W = painting.getWidth(), H = painting.getHeight();
    const size_t n = (size_t) W * (size_t) H;
    // Leaves out 6 percent on each side, rounded down: a width of 900 gives 54, so x from 54 to
    // 845 counts as inner.
    const int mx = W * 6 / 100, my = H * 6 / 100;
    double difference = 0.0;
    size_t matching = 0, inner = 0, innerMatching = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            const size_t i = (size_t) y * (size_t) W + (size_t) x;
            const uint8_t* a = painting.getData() + i * 4;
            const uint8_t* b = reference.getData() + i * 4;
            int largest = 0;
            for (int k = 1; k < 4; ++k)
            {
                const int d = std::abs ((int) a[k] - (int) b[k]);
                difference += d;
                largest = std::max (largest, d);
            }
            // The worst channel decides, so a difference of 3 in one channel alone makes the pixel
            // a mismatch.
            const bool same = largest <= 2;
            matching += same ? 1 : 0;
            if (x >= mx && x < W - mx && y >= my && y < H - my && ! photoLikeReference (photo, i, b))
            {
                ++inner;
                innerMatching += same ? 1 : 0;
            }
        }
    c.meanDifference = difference / (3.0 * (double) n);
    c.matchingShare = (double) matching / (double) n;
    // If the margins and the photo test leave no pixel, the share is 0, which reads the same as no
    // match at all.
    c.innerMatchingShare = inner > 0 ? (double) innerMatching / (double) inner : 0.0;
    c.spread = luminanceSpread (painting);
    c.referenceSpread = luminanceSpread (reference);
    return c;
}

double RandomizeScene::detailDensityInside (const SxBox& box, int& maskedDetailLayers)
{
    // The sums run over the pixels of all masks together, so a larger mask weighs more than a
    // smaller one.
    double inside = 0.0, outside = 0.0;
    size_t insideCount = 0, outsideCount = 0;
    maskedDetailLayers = 0;
    for (int i = 0; i < stack.getNumLayers(); ++i)
    {
        auto* effect = dynamic_cast<VelimoraEffect*> (stack.getLayer (i));
        // A layer counts only if its name contains "Detail" and it has at least two density bands.
        if (effect == nullptr || ! effect->getLayerName().contains ("Detail") || effect->getDensityBands().size() < 2)
            continue;
        const auto mask = effect->buildFillMask (RenderContext());
        if (mask.get() == nullptr || mask->isEmpty())
            continue;
        ++maskedDetailLayers;
        const int w = mask->getWidth(), h = mask->getHeight();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Pixel centres as fractions of the mask, so one box fits masks of any size: with
                // w = 4 they are 0.125, 0.375, 0.625 and 0.875, and a box from 0 to 0.5 takes the
                // first two columns.
                const float u = ((float) x + 0.5f) / (float) w, v = ((float) y + 0.5f) / (float) h;
                const bool in = u >= box.minX && u <= box.maxX && v >= box.minY && v <= box.maxY;
                (in ? inside : outside) += mask->getData()[(size_t) y * (size_t) w + (size_t) x];
                ++(in ? insideCount : outsideCount);
            }
    }
    // -1 means no answer: no usable mask, or a box that holds all of the pixels or none.
    if (maskedDetailLayers == 0 || insideCount == 0 || outsideCount == 0)
        return -1.0;
    const double meanOutside = outside / (double) outsideCount;
    // Means of 180 inside and 60 outside give 3; the floor avoids a division by zero when the
    // outside is empty of density.
    return (inside / (double) insideCount) / std::max (meanOutside, 1e-6);
}

SxRef<SxImageRgbaBytes> RandomizeScene::renderCanvasOnly()
{
    // Removes layers from the top until two are left. They are gone for good, so take any render
    // of the painting first.
    while (stack.getNumLayers() > 2)
        stack.deleteLayer (stack.getLayer (stack.getNumLayers() - 1));
    auto* image = render();
    // Returns a copy, because the stack may reuse or free its own image later.
    return image != nullptr ? SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (*image)) : SxRef<SxImageRgbaBytes>();
}
