// Gathering the layers whose automatic masks are stale and making their masks again.
#include "auto/AutomaticMasks.h"

#include "auto/PhotoSaliencyEstimate.h"
#include "auto/SegmentationEngine.h"
#include "auto/SubjectFocusMap.h"
#include "effects/layers/masked/OriginalLayer.h"
#include "effects/stroke/VelimoraEffect.h"
#include "gpu/gl/RenderLock.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"

#include <algorithm>

namespace
{
    // The size test also keeps later code from dividing by a zero width or height.
    bool hasPhoto (const AutoMaskSource& source)
    {
        return source.photo != nullptr && source.photo->getWidth() > 0 && source.photo->getHeight() > 0;
    }

    // The share of the map's pixels at 128 or more.
    float strongShare (const SxImageAlphaByte& map)
    {
        const auto* data = map.getData();
        const auto on = std::count_if (data, data + map.getPixelCount(), [] (uint8_t v) { return v >= 128; });
        // The map must hold at least one pixel, or this divides zero by zero. Both callers first
        // test that the map exists.
        return (float) on / (float) map.getPixelCount();
    }

    bool anyMode (const std::vector<Layer*>& layers, std::initializer_list<int> modes)
    {
        return std::any_of (layers.begin(), layers.end(), [&] (Layer* layer) {
            const int mode = getLayerMaskRecipe (layer).Mode;
            return std::find (modes.begin(), modes.end(), mode) != modes.end();
        });
    }

    // The first matching branch wins. Mode 5 is tested before the layer's class, so an
    // OriginalLayer takes density bands in Mode 5, face boxes in Mode 3 and nothing here in other
    // modes. For the other kinds the last branch also catches Mode 3, and Mode 2 when there is no
    // subject map and Intersect is not 3.
    void buildLayerMask (const AutoMaskSource& source, Layer& layer, const SelectMaskRecipe& recipe,
                         const std::vector<SxBox>& faces, const SxImageAlphaByte* saliency, const SubjectFocusMap& focus)
    {
        const auto* photo = source.photo;
        if (recipe.Mode == 5)
            applyDensityBandMasks (layer, focus, photo, recipe);
        else if (auto* softPaint = dynamic_cast<OriginalLayer*> (&layer))
        {
            if (recipe.Mode == 3)
            {
                // The faces go straight into the layer and not through deliverLayerMask, so the
                // render lock has to be taken here.
                const ScopedRenderLock lock (renderLock);
                softPaint->setFaceMasks (faces);
            }
        }
        else if (recipe.Mode == 4)
            applyFaceSubjectMask (source, layer, faces, saliency);
        else if (recipe.Mode == 2 && saliency != nullptr)
            applyBandMasks (source, layer, saliency, recipe.Invert, recipe.BaseThreshold, recipe.BandCount,
                            recipe.BandSpread, recipe.Intersect);
        else if (recipe.Mode == 2 && recipe.Intersect == 3)
        {
            // Intersect 3 keeps to the band path even without a subject map. The recipe's Invert
            // is not passed on in this case.
            const SxImageAlphaByte empty (photo->getWidth(), photo->getHeight());
            applyBandMasks (source, layer, &empty, false, recipe.BaseThreshold, recipe.BandCount, recipe.BandSpread,
                            recipe.Intersect);
        }
        else
            applyEdgeMask (source, layer, recipe.UseCanny, recipe.Invert);
    }
}

// Both outputs are reset before the first return, so a false result leaves an empty list and
// needsSaliency off.
bool collectAutoMaskLayers (const AutoMaskSource& source, std::vector<Layer*>& layers, bool& needsSaliency)
{
    layers.clear();
    needsSaliency = false;
    if (! hasPhoto (source) || source.layers == nullptr)
        return false;
    const int32_t stamp = computeSourceStamp (source.photo);

    std::vector<Layer*> work;
    for (int i = 1; i < source.layers->getNumLayers(); ++i)
        work.push_back (source.layers->getLayer (i));
    // The list grows while it is walked, so it is indexed: push_back may move the storage and
    // would break iterators. With layers 1 and 2 and an FX a on layer 1, the order is 1, 2, a.
    for (size_t i = 0; i < work.size(); ++i)
    {
        Layer* layer = work[i];
        if (layer == nullptr)
            continue;
        // Sub-layers are queued before the kind is tested, so the FX of a layer without a recipe
        // are still visited, as are nested ones.
        for (int f = 0; f < layer->getNumSubLayers(); ++f)
            work.push_back (layer->getSubLayer (f));
        const auto* kind = findAutoMaskLayerKind (layer);
        if (kind == nullptr)
            continue;
        const auto recipe = kind->getRecipe (*layer);
        // A recipe whose stamp equals the photo's is up to date, which makes a second run on the
        // same photo skip it.
        if (recipe.Mode == 0 || recipe.SourceStamp == stamp || ! kind->wantsMask (*layer))
            continue;
        layers.push_back (layer);
        if (recipe.Mode == 2 || recipe.Mode == 4 || recipe.Mode == 5)
            needsSaliency = true;
    }
    return ! layers.empty();
}

// Shared inputs come first, since each depends on the one before: the gathered modes decide which
// maps and faces are made, and the focus map needs the finished face list. Only then are the
// layers built one by one.
bool applyAutomaticMasks (const AutoMaskSource& source)
{
    std::vector<Layer*> layers;
    bool needsSaliency = false;
    if (! collectAutoMaskLayers (source, layers, needsSaliency))
        return false;
    const int32_t stamp = computeSourceStamp (source.photo);
    const bool focus = anyMode (layers, { 5 });

    SxRef<SxImageAlphaByte> saliency;
    // One map serves all gathered layers, so a single Mode 5 layer also widens the accepted
    // coverage for Mode 2 and Mode 4 layers of the same run.
    if (needsSaliency)
        saliency = computeSaliencyMask (source, focus);
    std::vector<SxBox> faces;
    if (anyMode (layers, { 3, 4, 5 }))
        DetectFaces (source.photo, faces, ModelNames::faces, 0.8f, 0.03f);
    SubjectFocusMap focusMap;
    if (focus)
    {
        // This rewrites the shared list, so Mode 3 and Mode 4 layers built below get the merged
        // faces too.
        mergeFaceBoxes (source.subject, source.photo, faces);
        // The estimate is non-null only when no salient-object model is found, so it never
        // displaces a map the network made.
        const auto estimated = computeFallbackSaliency (source);
        focusMap = prepareSubjectFocusMap (source.photo, estimated ? estimated.get() : saliency.get(), faces);
    }

    for (auto* layer : layers)
    {
        auto recipe = getLayerMaskRecipe (layer);
        buildLayerMask (source, *layer, recipe, faces, saliency.get(), focusMap);
        recipe.SourceStamp = stamp;
        // Taken after the build, so the lock is not held during the slow work, only while the
        // recipe is written and the layer invalidated.
        const ScopedRenderLock lock (renderLock);
        setLayerMaskRecipe (layer, recipe);
        source.layers->invalidateLayer (layer, false);
    }
    return true;
}

bool isPlausibleSaliencyCoverage (float coverage, bool forFocus)
{
    // A coverage of 0.02 passes for the focus map but is refused for band masks.
    return forFocus ? coverage >= 0.005f && coverage <= 0.98f : coverage >= 0.05f && coverage <= 0.95f;
}

SxRef<SxImageAlphaByte> computeFallbackSaliency (const AutoMaskSource& source)
{
    if (! hasPhoto (source) || resolveModelPath (ModelNames::salientObject).isNotEmpty())
        return {};
    auto map = estimatePhotoSaliency (source.photo);
    if (map.get() == nullptr || ! isPlausibleSaliencyCoverage (strongShare (*map), true))
        return {};
    return map;
}

SxRef<SxImageAlphaByte> computeSaliencyMask (const AutoMaskSource& source, bool forFocus)
{
    if (! hasPhoto (source))
        return {};
    auto map = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (source.photo->getWidth(), source.photo->getHeight()));
    if (! AutoSegment (source.photo, map.get(), ModelNames::salientObject))
        return {};
    if (! isPlausibleSaliencyCoverage (strongShare (*map), forFocus))
        return {};
    return map;
}

void mergeFaceBoxes (const PhotoSubjectResult& subject, const SxImageRgbaBytes* photo, std::vector<SxBox>& faces)
{
    if (photo == nullptr || photo->getWidth() <= 0 || photo->getHeight() <= 0)
        return;
    const float w = (float) photo->getWidth(), h = (float) photo->getHeight();
    std::vector<SubjectBox> merged;
    for (const auto& face : faces)
        addSubjectBox (merged, { face.minX / w, face.minY / h, face.maxX / w, face.maxY / h, 0.8f });
    if (subject.faceStatus == 1)
        for (const auto& face : subject.faces)
        {
            const float width = face.right - face.left, height = face.bottom - face.top;
            // The sizes are shares of the photo: a face of 0.03 x 0.03 covers 0.0009 and is
            // dropped, one of 0.04 x 0.03 covers 0.0012 and is kept.
            if (face.confidence >= 0.7f && width >= 0.03f && width * height >= 0.001f)
                addSubjectBox (merged, face);
        }
    // Safe to clear only now, because merged already holds the detected faces as fractions; they
    // are scaled back to pixels here.
    faces.clear();
    for (const auto& box : merged)
        faces.emplace_back (box.left * w, box.top * h, box.right * w, box.bottom * h);
}
