#pragma once

#include "auto/randomize/PaintingPlan.h"
#include "auto/randomize/RegionMasks.h"

class Layer;
class RandomFloatSource;

/** Sets a new layer's opacity, stroke size, paint detail and impasto depth and gloss by its pass, role
    and the painting style (finishing layers: opacity only). Draws from random. */
void tuneRecipeLayer (const PaintingPlan& plan, Layer& layer, const LayerSpec& spec, const MaskOutcome& outcome,
                      RandomFloatSource& random);

/** The colour tuning of one run: the plan and whether a glaze has kept its overlay already. */
struct ColourTuningState
{
    const PaintingPlan& plan;
    bool glazeKeptOverlay = false;
};

/** Moves a brush-stroke layer's saturation and colour shift toward the plan's targets, protects the
    subject's colours, keeps one glaze overlay per painting and calms faces; other layers unchanged. */
void tuneLayerColour (ColourTuningState& state, Layer& layer, const MaskOutcome& outcome);
