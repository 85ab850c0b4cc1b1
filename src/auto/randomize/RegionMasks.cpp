/*
 * Masks the layers of a painting region by region and decides from the measured coverage and
 * overlap which of them stay. applyLayerRegionMask fills a MaskOutcome for one layer, and the drop
 * rules read nothing but that outcome. The union of the kept detail masks lives in the context:
 * each new mask is measured against it, and addToCoveredDetail grows it. A mask is therefore
 * merged only after its own outcome has been made, and only if its layer is kept.
 */
#include "auto/randomize/RegionMasks.h"

#include "auto/AutoMaskLayerKinds.h"
#include "gpu/gl/RenderLock.h"
#include "layers/base/Layer.h"

#include <algorithm>

namespace
{
    // Share of the mask's strong pixels that the covered mask has too; 0 without one or for other sizes.
    float overlapWith (const SxImageAlphaByte* covered, const SxImageAlphaByte& mask)
    {
        if (covered == nullptr || covered->getWidth() != mask.getWidth() || covered->getHeight() != mask.getHeight())
            return 0.0f;
        size_t strong = 0, shared = 0;
        const size_t n = (size_t) mask.getWidth() * (size_t) mask.getHeight();
        for (size_t i = 0; i < n; ++i)
            if (mask.getData()[i] >= 128)
            {
                ++strong;
                shared += covered->getData()[i] >= 128 ? 1 : 0;
            }
        return strong == 0 ? 0.0f : (float) shared / (float) strong;
    }
}

const char* regionalRoleName (int role)
{
    static const char* const names[] = { "Focal Detail", "Subject Forms", "Supporting Detail", "Quiet Areas",
                                         "Selective Edges", "Finish", "Line Accents" };
    return role >= 1 && role <= 7 ? names[role - 1] : "";
}

MaskOutcome applyLayerRegionMask (RegionMaskContext& context, Layer& layer, bool masked, int role, float budget)
{
    MaskOutcome outcome;
    const auto& focus = context.analysis.focus;
    if (! masked || role == 0 || ! layerTakesMask (layer, AutoMaskSourceKind::density) || focus.width < 1
        || focus.height < 1 || focus.focus.empty())
        return outcome;

    SelectMaskRecipe recipe;
    recipe.reset();
    recipe.Mode = 5;
    recipe.RegionalRole = role;
    recipe.RegionalBudget = budget;
    recipe.SourceStamp = context.analysis.stamp;
    outcome.coverage = applyDensityBandMasks (layer, focus, context.photo, recipe, &outcome.mask);
    outcome.maskMade = true;
    outcome.protectsSubject = context.subjectOrFaces && (role == 1 || role == 2 || role == 5);
    // The union must hold only earlier masks at this point: once this mask is merged, its overlap
    // would come out as 1.
    if (outcome.mask.get() != nullptr)
        outcome.overlap = overlapWith (context.coveredDetail.get(), *outcome.mask);
    {
        // The mask is made before the lock is taken, so the lock is held only while the recipe is
        // stored.
        const ScopedRenderLock lock (renderLock);
        setLayerMaskRecipe (&layer, recipe);
    }
    layer.setLayerName (layer.getDisplayName() + " / " + regionalRoleName (role));
    return outcome;
}

void addToCoveredDetail (RegionMaskContext& context, const MaskOutcome& outcome)
{
    const auto* mask = outcome.mask.get();
    if (mask == nullptr)
        return;
    auto* covered = context.coveredDetail.get();
    if (covered == nullptr)
    {
        // The union gets a buffer of its own, since later maxima are written in place and would
        // otherwise change the mask held by the first outcome.
        auto copy = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (mask->getWidth(), mask->getHeight()));
        std::copy (mask->getData(), mask->getData() + (size_t) mask->getWidth() * (size_t) mask->getHeight(), copy->getData());
        context.coveredDetail = copy;
        return;
    }
    if (covered->getWidth() != mask->getWidth() || covered->getHeight() != mask->getHeight())
        return;
    const size_t n = (size_t) mask->getWidth() * (size_t) mask->getHeight();
    for (size_t i = 0; i < n; ++i)
        covered->getData()[i] = std::max (covered->getData()[i], mask->getData()[i]);
}

bool keepsCompanion (const MaskOutcome& outcome)
{
    return ! outcome.maskMade || outcome.coverage >= 0.015f;
}

bool keepsFinishingLayer (const MaskOutcome& outcome)
{
    return ! outcome.maskMade || outcome.coverage >= 0.001f;
}

bool keepsDetail (const MaskOutcome& outcome, bool secondary)
{
    if (! outcome.maskMade)
        return true;
    // A first pass survives a tiny mask that drops a later one: at a coverage of 0.0005 the first
    // stays and a later one goes, while at 0.00001 both go.
    if (outcome.coverage < 0.001f && (outcome.coverage <= 0.00001f || secondary))
        return false;
    // All four conditions must hold: a later pass with coverage 0.3 and overlap 0.95 goes, but it
    // stays if it protects the subject.
    return ! (outcome.coverage > 0.28f && outcome.overlap > 0.9f && secondary && ! outcome.protectsSubject);
}
