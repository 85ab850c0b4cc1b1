#pragma once

#include "auto/AutoMaskLayerKinds.h"
#include "auto/PhotoSubjectResult.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <vector>

class LayerManager;
class SxImageAlphaByte;
class SxImageRgbaBytes;
struct SubjectFocusMap;

// What the automatic masks read of the main component: the photo (the working photo, else the loaded
// one), the document's stack and the stored subject verdict.
struct AutoMaskSource
{
    const SxImageRgbaBytes* photo = nullptr;
    LayerManager* layers = nullptr;
    PhotoSubjectResult subject;
};

// The stack layers from index 1 up, then their FX (appended as they are visited), whose recipe has a
// Mode, a stamp other than the photo's and whose settings want a generated mask. needsSaliency is set
// when one of them has Mode 2, 4 or 5. True when the list is not empty.
bool collectAutoMaskLayers (const AutoMaskSource& source, std::vector<Layer*>& layers, bool& needsSaliency);

// Builds the mask of every gathered layer (faces, the subject map and the focus map made once, only
// when needed), stamps each recipe with the photo and invalidates the layer. False when nothing was
// gathered or there is no photo.
bool applyAutomaticMasks (const AutoMaskSource& source);

// The salient-subject map of the photo, kept when 0.5 % .. 98 % (forFocus) or 5 % .. 95 % of its pixels
// reach 128; null otherwise or when the network fails.
SxRef<SxImageAlphaByte> computeSaliencyMask (const AutoMaskSource& source, bool forFocus);
bool isPlausibleSaliencyCoverage (float coverage, bool forFocus);

// The subject map the focus map reads when no salient-object model is installed: estimatePhotoSaliency
// at its own small size, kept on the focus coverage window. Null when the model is installed (its map
// serves), for no photo, or when the estimate is not plausible.
SxRef<SxImageAlphaByte> computeFallbackSaliency (const AutoMaskSource& source);

// The detected faces (pixels of photo) joined with the verdict's valid faces, overlaps suppressed.
void mergeFaceBoxes (const PhotoSubjectResult& subject, const SxImageRgbaBytes* photo, std::vector<SxBox>& faces);

// Mode 1: the photo's edge (useCanny) or detail mask traced and handed to the layer. Returns the share of
// mask pixels >= 128; 0 for a layer kind without edge masks.
float applyEdgeMask (const AutoMaskSource& source, Layer& layer, bool useCanny, bool invert,
                     SxRef<SxImageAlphaByte>* thumbnail = nullptr);

// Mode 2: bands of the subject mask at thresholds base + (k - n / 2) spread (kept within 60 .. 200),
// refined by intersect (1 edges, 2 detail, 3 edge-aware softening), handed to the layer. Returns the
// coverage of the first band.
float applyBandMasks (const AutoMaskSource& source, Layer& layer, const SxImageAlphaByte* subject, bool invert,
                      int baseThreshold, int bandCount, int bandSpread, int intersect,
                      SxRef<SxImageAlphaByte>* thumbnail = nullptr);

// The band list of applyBandMasks without handing it over (photo may be null for intersect 0).
float buildBandMasks (const SxImageRgbaBytes* photo, const SxImageAlphaByte& subject, bool invert, int baseThreshold,
                      int bandCount, int bandSpread, int intersect, MaskList& bands,
                      SxRef<SxImageAlphaByte>* thumbnail = nullptr);

// Mode 4: soft ellipses over the faces as five bands; with a subject map and no face, the map's bands.
void applyFaceSubjectMask (const AutoMaskSource& source, Layer& layer, const std::vector<SxBox>& faces,
                           const SxImageAlphaByte* saliency);

// Soft ellipses (radii 0.55 w, 0.6 h of each face box) drawn into mask, keeping the larger value.
void drawFaceEllipses (SxImageAlphaByte& mask, const std::vector<SxBox>& faces);

// Mode 5: the density of the recipe's role cut into five nested bands and handed to the layer. Returns
// the mean fraction of bands covering a pixel (0 for a kind not served).
float applyDensityBandMasks (Layer& layer, const SubjectFocusMap& map, const SxImageRgbaBytes* photo,
                             const SelectMaskRecipe& recipe, SxRef<SxImageAlphaByte>* thumbnail = nullptr);
