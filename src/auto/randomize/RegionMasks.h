#pragma once

#include "auto/randomize/PaintingPhotoAnalysis.h"
#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxSmartPtr.h"

class Layer;
class SxImageRgbaBytes;

/** What applyLayerRegionMask did to one layer. */
struct MaskOutcome
{
    bool maskMade = false;          // a regional mask was generated and handed to the layer
    bool protectsSubject = false;   // subject or faces, and role 1, 2 or 5
    float coverage = 0.0f;          // mean band coverage of the mask, 0..1
    float overlap = 0.0f;           // share of the mask's strong pixels the covered-detail mask also has
    SxRef<SxImageAlphaByte> mask;   // the mask's thumbnail (255 where 3 or more bands cover)
};

/** The masks of one Randomize Painting run: the analysis it masks from and the union of the detail
    masks kept so far (thumbnails of the focus map's coverage, all of one size). */
struct RegionMaskContext
{
    const PaintingPhotoAnalysis& analysis;
    const SxImageRgbaBytes* photo = nullptr;
    bool subjectOrFaces = false;
    SxRef<SxImageAlphaByte> coveredDetail;
};

/** The name of a regional role 1..7 ("Focal Detail" .. "Line Accents"); empty for others. */
const char* regionalRoleName (int role);

/** A Mode 5 mask of the planned role and budget made for the layer (masked layers with a role, layer kinds
    that take density masks, a valid focus map only), its recipe stamped and stored, the layer renamed
    "<display name> / <role name>". An empty outcome otherwise. */
MaskOutcome applyLayerRegionMask (RegionMaskContext& context, Layer& layer, bool masked, int role, float budget);

/** Merges a kept detail mask into the covered-detail mask (per-pixel maximum; the first is copied). */
void addToCoveredDetail (RegionMaskContext& context, const MaskOutcome& outcome);

/** The drop rules: a companion whose mask covers less than 1.5 % goes; a finishing layer below 0.1 %. */
bool keepsCompanion (const MaskOutcome& outcome);
bool keepsFinishingLayer (const MaskOutcome& outcome);
/** A detail pass goes when its mask covers at most 0.001 % (a later pass: below 0.1 %), or when a later
    pass's large mask (over 28 %) lies over 90 % inside the earlier detail masks without protecting the
    subject. Without a mask it stays. */
bool keepsDetail (const MaskOutcome& outcome, bool secondary);
