#pragma once

#include "auto/AutomaticMasks.h"
#include "auto/randomize/PaintingPhotoAnalysis.h"
#include "auto/randomize/PaintingPlan.h"
#include "auto/recipes/RecipeEffects.h"

#include <juce_core/juce_core.h>

class RandomFloatSource;

/** What one Randomize Painting did: the plan, the layers it kept (one line each: name, kind, role,
    mask coverage, opacity, FX) and the seconds of its steps. */
struct RandomizeReport
{
    PaintingPlan plan;
    juce::StringArray layers;
    juce::StringArray dropped;     // planned layers that were not kept, and why
    double analysisSeconds = 0.0, planSeconds = 0.0, assemblySeconds = 0.0;
    int accentDabs = 0;
    bool stylized = false;
};

/** Randomize Painting: analyses the photo of source, draws a plan for the two style menus and replaces
    the host's stack above the photo layer with the painting it makes, handed over as one undo step.
    Every choice is a draw of random. Without a photo or a stack nothing changes and false is returned. */
bool randomizePainting (PaintingHost& host, const AutoMaskSource& source, int photoStyle, int paintingStyle,
                        RandomFloatSource& random, RandomizeReport* report = nullptr);

/** The second half of Randomize Painting: the host's stack above the photo layer replaced by the layers of
    plan (its stroke sizes set), masked from analysis, tuned, finished, folded and handed over as one undo
    step. Without a photo or a stack nothing changes and false is returned. */
bool assemblePainting (PaintingHost& host, const AutoMaskSource& source, const PaintingPhotoAnalysis& analysis,
                       const PaintingPlan& plan, RandomFloatSource& random, RandomizeReport& report);

/** The finishing FX (FinishingFx) made, randomised, set up and attached to target (a glaze with "spill" 0
    and opacity 1, a texture relief of depth 0.2 .. 0.55, aged paint at most 0.45); nullptr when the
    target takes no AFTER FX, fx is none or its kind is not built. */
Layer* attachFinishingFx (Layer& target, int fx, RandomFloatSource& random);

/** Whether a painting may get scattered accent dabs (before the 5 % draw): no pointillist layer, not
    "Fine Detail", no portrait or pet, and a General, Landscape or Still Life photo style. */
bool accentDabsEligible (const PaintingPlan& plan, const PhotoSubjectResult& subject, bool pointillistLayer);
