// The painting plan of Randomize Painting: every choice is a draw of the run's random source, in the
// order below, so a scripted source reproduces a plan exactly.
#include "auto/randomize/PaintingPlan.h"

#include "imaging/random/RandomFloatSource.h"

#include <algorithm>

namespace
{
    float clampTo (float v, float lo, float hi) { return std::clamp (v, lo, hi); }
    bool contains (const std::vector<int>& list, int kind) { return std::find (list.begin(), list.end(), kind) != list.end(); }
    bool within (int kind, int lo, int hi) { return kind >= lo && kind <= hi; }

    // One row of the category table; General is the last column.
    struct CategoryRow
    {
        float pDetailSoftPaint, pSubjectMask, budgetMin, budgetMax, strengthFactor, pSubtle, pMedium, pBroad, pFine;
    };

    const CategoryRow& categoryRow (int category)
    {
        static const CategoryRow rows[] = {
            { 0.45f, 0.70f, 0.16f, 0.34f, 1.00f, 0.70f, 0.20f, 0.00f, 0.00f },   // General
            { 0.70f, 1.00f, 0.28f, 0.42f, 0.85f, 0.85f, 0.12f, 0.00f, 0.80f },   // Portrait
            { 0.65f, 0.95f, 0.27f, 0.40f, 0.90f, 0.82f, 0.15f, 0.00f, 0.65f },   // Pets
            { 0.60f, 0.90f, 0.24f, 0.38f, 0.95f, 0.80f, 0.16f, 0.05f, 0.50f },   // Animals
            { 0.45f, 0.50f, 0.18f, 0.28f, 1.10f, 0.70f, 0.20f, 0.40f, 0.10f },   // Landscape
            { 0.60f, 0.90f, 0.25f, 0.38f, 0.95f, 0.78f, 0.18f, 0.00f, 0.45f },   // Still Life
        };
        // Row 0 also serves a category outside 1..5, so the index stays inside the table.
        return rows[category >= 1 && category <= 5 ? category : 0];
    }

    // The style's factors on stroke strength (a) and detail budget (b), and the tier it forces (-1 none).
    struct StyleFactors
    {
        float a = 1.0f, b = 1.0f;
        int forcedTier = -1;
    };

    // A forced tier replaces the draws for the tier in planBySubject. Styles that fall to the
    // default keep factors of 1 and no forced tier.
    StyleFactors styleFactors (int style)
    {
        switch (style)
        {
            case PaintingStyle::richImpasto:        return { 1.1f, 1.0f, -1 };
            case PaintingStyle::softAndAiry:        return { 1.15f, 0.8f, -1 };
            case PaintingStyle::looseAndExpressive: return { 1.2f, 0.8f, 0 };
            case PaintingStyle::fineDetail:         return { 0.75f, 1.2f, 2 };
            default:                                return {};
        }
    }

    void chooseFinishingFx (PaintingPlan& plan, RandomFloatSource& random)
    {
        // One draw is split into slices: 1/60 aged paint, 1/60 an extra top layer, then 0.1875
        // each for glaze and relief; from 0.4083333 up there is no effect. A draw of 0.3 gives
        // relief.
        const float r = random.nextFloat();
        if (r < 1.0f / 60.0f)
            plan.fx = FinishingFx::agedPaint;
        else if (r < 1.0f / 30.0f)
            plan.extraTop = true;
        else if (r < 0.2208333f)
            plan.fx = FinishingFx::glaze;
        else if (r < 0.4083333f)
            plan.fx = FinishingFx::textureRelief;
        // Cleared after the draw and not skipped before it, so the style does not shift the
        // numbers that later choices get.
        if (plan.style == PaintingStyle::softAndAiry)
        {
            plan.fx = FinishingFx::none;
            plan.extraTop = false;
        }
    }

    void planSubjectFlags (PaintingPlan& plan, const PaintingPhotoFacts& facts, RandomFloatSource& random)
    {
        const auto& row = categoryRow (plan.category);
        plan.hasFaces = facts.hasFaces;
        plan.subjectCoverage = facts.subjectCoverage;
        plan.subjectOrFaces = facts.hasSubject || facts.hasFaces;
        // The draw is taken only for a subject without faces, as both tests short-circuit; faces
        // alone settle the choice.
        plan.useSubjectMask = facts.hasFaces || (facts.hasSubject && random.nextFloat() < row.pSubjectMask);
        // A coverage of 0.3 and a detail level of 0.2 give 0.12 + 0.06 + 0.04 = 0.22, which
        // General keeps and Portrait raises to its minimum of 0.28.
        plan.detailBudget = clampTo (0.12f + 0.2f * facts.subjectCoverage + 0.2f * facts.detailLevel, row.budgetMin,
                                     row.budgetMax);
    }

    void planLivingSubject (PaintingPlan& plan, const PaintingPhotoFacts& facts)
    {
        // Taken for people with a found face and for a pet without people. Here livingSubject is
        // set only for a pet whose animals the focus map did not confirm; a person with a found
        // face leaves it false.
        if ((facts.people || facts.isPet) && ! (facts.people && ! facts.hasFaces))
        {
            plan.animalConfirmed = ! facts.isPet || (facts.animals > 0 && facts.animalsConfirmed);
            plan.livingSubject = facts.isPet && ! plan.animalConfirmed;
            return;
        }
        plan.animalConfirmed = false;
        // Reached by people without a found face and by photos with neither people nor pet, where
        // the Portrait or Pets category alone sets the flag. planDetails answers it with a soft
        // first detail over the whole picture.
        plan.livingSubject = facts.people || facts.isPet
                          || plan.category == PhotoStyle::portrait || plan.category == PhotoStyle::pets;
    }

    void applyStyle (PaintingPlan& plan, const StyleFactors& factors, RandomFloatSource& random)
    {
        if (plan.style == PaintingStyle::standard)
            return;
        plan.strokeStrength = clampTo (plan.strokeStrength * factors.a, 0.2f, 0.95f);
        // Scales the budget planSubjectFlags has already limited, so this must run after it. The
        // fine style turns 0.42 into 0.504, which is cut to 0.48.
        plan.detailBudget = clampTo (plan.detailBudget * factors.b, 0.12f, 0.48f);
        // These styles overwrite the class, saturation and colour shift drawn by planBySubject;
        // richImpasto and fineDetail keep them.
        switch (plan.style)
        {
            case PaintingStyle::colorful:
            case PaintingStyle::artisticColors:
            case PaintingStyle::looseAndExpressive:
                plan.colourClass = plan.style == PaintingStyle::looseAndExpressive ? 1 : 2;
                plan.targetSaturation = 0.5f + 0.2f * random.nextFloat();
                plan.targetColourShift = plan.style == PaintingStyle::colorful ? 0.3f : 0.5f;
                break;
            case PaintingStyle::softAndAiry:
                plan.colourClass = 0;
                plan.targetSaturation = 0.08f + 0.1f * random.nextFloat();
                plan.targetColourShift = 0.08f;
                break;
            default:
                break;
        }
    }

    int chooseFamily (const PaintingPlan& plan, RandomFloatSource& random)
    {
        // The multipliers go with positions in this order and not with family numbers: family 3
        // stands third and gets 2.0, family 2 stands fourth and gets 0.625.
        static const int order[] = { 0, 1, 3, 2, 4 };
        static const float multiplier[] = { 1.0f, 2.0f, 2.0f, 0.625f, 2.0f };
        float sum = 0.0f;
        for (int i = 0; i < 5; ++i)
            sum += multiplier[i] * familyWeight (plan, order[i]);
        // With all family weights at 1 the sum is 7.625. A draw of 0.5 gives 3.8125, families 0
        // and 1 take off 3, and family 3 brings it below zero and is chosen.
        float t = sum * random.nextFloat();
        int lastPositive = 0;
        for (int i = 0; i < 5; ++i)
        {
            const float w = multiplier[i] * familyWeight (plan, order[i]);
            // Without this skip a draw of 0 would select the first family even at weight zero, for
            // example family 0 in richImpasto, where only family 4 has weight.
            if (! (w > 0.0f))
                continue;
            lastPositive = order[i];
            t -= w;
            if (t <= 0.0f)
                return order[i];
        }
        // Reached when rounding leaves a small rest after the last subtraction.
        return lastPositive;
    }

    // The stroke size is left open here; planStrokeSizes fills it in later.
    LayerSpec companionSpec (int kind, int role)
    {
        LayerSpec spec;
        spec.pass = 1;
        spec.kind = kind;
        spec.masked = true;
        spec.secondary = true;
        spec.regionalRole = role;
        return spec;
    }

    const std::vector<WeightedKind>& groupOf (int family)
    {
        return family == 4 ? KindTables::impastoGroup() : KindTables::brushGroup();
    }

    // r0 also steers the first detail pass to the other group.
    void planCompanions (PaintingPlan& plan, bool& crossGroup, float& r0, RandomFloatSource& random)
    {
        static const float pSecond[] = { 0.25f, 0.75f, 0.9f };
        // Faces settle the question without a draw. Otherwise the chance of a second stroke layer
        // grows with the tier.
        const bool wantSecond = plan.hasFaces || random.nextFloat() < pSecond[std::clamp (plan.tier, 0, 2)];
        // Drawn even when there is no second layer, because planDetails needs to know whether it
        // fell below 0.3.
        r0 = random.nextFloat();
        crossGroup = r0 < 0.3f && wantSecond && random.nextFloat() < 0.7f;
        if (wantSecond)
        {
            // Families 1 to 3 keep the primary's kind unless the groups are crossed. Families 0
            // and 4 pick again from their own group, where the primary's kind has a reduced weight
            // but may come up again.
            int kind = plan.primary.kind;
            if (crossGroup)
                kind = pickWeightedKind (plan.family == 4 ? KindTables::brushGroup() : KindTables::impastoGroup(), {},
                                         plan.usedKinds, plan, random);
            else if (plan.family == 0 || plan.family == 4)
                kind = pickWeightedKind (groupOf (plan.family), {}, plan.usedKinds, plan, random);
            plan.companions.push_back (companionSpec (kind, 2));
            plan.usedKinds.push_back (kind);
        }
        // Draws only with a valid focus map. The kind is not added to usedKinds, as it is the
        // primary's and stands there already.
        if (plan.focusValid && random.nextFloat() < 0.35f)
            plan.companions.push_back (companionSpec (plan.primary.kind, 4));
    }

    std::vector<WeightedKind> impastoDetailFor (const PaintingPlan& plan)
    {
        const auto& table = KindTables::impastoDetail();
        if (! plan.subjectOrFaces)
            return table;
        std::vector<WeightedKind> without;
        // The bound i + 1 leaves out the table's last entry, so the order of impastoDetail
        // matters: an entry appended there would be dropped in place of kind 20.
        for (size_t i = 0; i + 1 < table.size(); ++i)
            if (table[i].kind != RecipeEffectKind::petalStroke)
                without.push_back (table[i]);
        return without;
    }

    void planDetails (PaintingPlan& plan, bool crossGroup, bool firstDrawBelowCross, RandomFloatSource& random)
    {
        // In General below tier 2 there is one detail layer and no draw for the count.
        const bool twoPossible = plan.tier == 2 || plan.category != PhotoStyle::general;
        const int count = twoPossible && random.nextFloat() < 0.1f ? 2 : 1;
        std::vector<int> exclusions;
        for (int i = 0; i < count; ++i)
        {
            // Drawn for each detail, even when livingSubject fixes the kind, and used again below
            // to decide whether a layer may cover the whole picture.
            const float r = random.nextFloat();
            int kind;
            if (i == 0 && plan.livingSubject)
                kind = RecipeEffectKind::softPaint;
            else if (r < plan.pDetailSoftPaint)
                kind = pickWeightedKind (KindTables::fineDetail(), exclusions, plan.usedKinds, plan, random);
            else
            {
                const bool impastoPrimary = plan.family == 4;
                // The draw that allows crossed groups fell below 0.3 but gave no crossed
                // companion, so the first detail brings in the other group instead.
                const bool opposite = i == 0 && firstDrawBelowCross && ! crossGroup;
                if (opposite)
                    kind = impastoPrimary ? pickWeightedKind (KindTables::brushDetail(), exclusions, plan.usedKinds, plan, random)
                                          : pickWeightedKind (impastoDetailFor (plan), exclusions, plan.usedKinds, plan, random);
                else if (plan.family == 0)
                    kind = pickWeightedKind (KindTables::brushDetail(), exclusions, plan.usedKinds, plan, random);
                else if (impastoPrimary)
                    kind = pickWeightedKind (impastoDetailFor (plan), exclusions, plan.usedKinds, plan, random);
                else
                    kind = plan.primary.kind;
            }

            LayerSpec spec;
            spec.pass = 2;
            spec.kind = kind;
            spec.secondary = i > 0;
            if (plan.subjectOrFaces)
            {
                spec.subjectDetail = i == 0;
                // The second detail draws between roles 5 and 3 before the next test, which may
                // put it back to role 1, so the draw is spent either way.
                spec.regionalRole = i == 0 ? 1 : (random.nextFloat() < 0.5f ? 5 : 3);
                if (kind == RecipeEffectKind::oilDetail || kind == RecipeEffectKind::macchiaDetail)
                    spec.regionalRole = 1;
            }
            else
                spec.regionalRole = i == 0 ? 1 : 3;

            const float factor = count == 1 ? 1.0f : (i == 0 ? 0.8f : 0.2f);
            // The divisors equal the opacities strokeLayerOpacity gives masked details when there
            // is a focus map, so area times opacity meets the planned share. A single detail with
            // budget 0.31 may cover 0.31 / 0.62 = 0.5 of the picture.
            spec.regionalBudget = std::min (plan.detailBudget * factor / (i == 0 ? 0.62f : 0.35f), 1.0f);
            // A layer over the whole picture cannot be limited by area, so its share of the budget
            // becomes its opacity: 0.31 stays 0.31, and anything above 0.35 is cut.
            const float wholeOpacity = std::min (plan.detailBudget * factor, 0.35f);
            bool whole = false;
            if (kind == RecipeEffectKind::softPaint)
            {
                // Soft paint stays on the subject only when one was found and livingSubject is not
                // set. In the other cases there is no firm place to aim at, and it covers
                // everything.
                whole = ! (plan.subjectOrFaces && ! plan.livingSubject);
                if (! whole)
                    spec.regionalRole = 1;
            }
            else if (! plan.subjectOrFaces && r < plan.pDetailSoftPaint)
                whole = random.nextFloat() < 0.35f;
            if (whole)
            {
                // strokeLayerOpacity recognises such a layer by a value above zero. That holds
                // here, since the budget is at least 0.12 and the smallest factor is 0.2.
                spec.wholeImageOpacity = wholeOpacity;
                spec.regionalRole = 0;
            }
            spec.masked = ! whole;
            plan.details.push_back (spec);
            // usedKinds only changes the weight of a kind in later picks, while exclusions rules
            // it out of the next detail's table pick.
            plan.usedKinds.push_back (kind);
            exclusions.push_back (kind);
        }
    }

    void planFinishing (PaintingPlan& plan, RandomFloatSource& random)
    {
        std::vector<int> exclusions;
        // An effect already chosen as the plan's fx is ruled out, so that a finishing layer picked
        // from the table does not repeat it.
        if (plan.fx == FinishingFx::agedPaint)
            exclusions.push_back (RecipeEffectKind::agedPaint);
        else if (plan.fx == FinishingFx::glaze)
            exclusions.push_back (RecipeEffectKind::glaze);
        else if (plan.fx == FinishingFx::textureRelief)
            exclusions.push_back (RecipeEffectKind::textureRelief);

        const float r = random.nextFloat();
        // Below 0.3 there is no finishing layer unless the extra top layer was drawn, which needs
        // a place; from 0.75 up there are two.
        const int count = r < 0.3f ? (plan.extraTop ? 1 : 0) : (r < 0.75f ? 1 : 2);
        for (int i = 0; i < count; ++i)
        {
            // The extra top layer takes the first place without a pick. It is then added to
            // exclusions, so the second pick cannot repeat it.
            const int kind = i == 0 && plan.extraTop
                           ? (int) RecipeEffectKind::agedPaint
                           : pickWeightedKind (KindTables::finishingTable(), exclusions, plan.usedKinds, plan, random);
            LayerSpec spec;
            spec.pass = 2;
            spec.kind = kind;
            spec.finishing = true;
            spec.secondary = true;
            const bool unmasked = kind == RecipeEffectKind::textureRelief || kind == RecipeEffectKind::tratto
                               || kind == RecipeEffectKind::oilContours;
            spec.masked = ! unmasked;
            spec.regionalRole = unmasked ? 0 : 6;
            plan.finishing.push_back (spec);
            exclusions.push_back (kind);
            plan.usedKinds.push_back (kind);
        }
    }
}

namespace KindTables
{
    // The tables name kinds by number and depend on RecipeEffectKind keeping its values. Weights
    // are relative: pickWeightedKind adds up those still eligible, so they need no fixed total.
    const std::vector<WeightedKind>& brushGroup()
    {
        static const std::vector<WeightedKind> t { { 0, 2.0f }, { 4, 1.75f }, { 3, 1.25f }, { 1, 1.5f } };
        return t;
    }
    const std::vector<WeightedKind>& brushDetail()
    {
        static const std::vector<WeightedKind> t { { 1, 2.25f }, { 0, 1.0f }, { 4, 1.0f }, { 3, 0.6f } };
        return t;
    }
    const std::vector<WeightedKind>& impastoGroup()
    {
        static const std::vector<WeightedKind> t { { 7, 1.5f }, { 8, 1.5f }, { 9, 1.5f }, { 10, 1.5f }, { 6, 0.5625f }, { 11, 0.1f } };
        return t;
    }
    const std::vector<WeightedKind>& impastoDetail()
    {
        static const std::vector<WeightedKind> t { { 7, 1.0f }, { 8, 1.0f }, { 9, 1.0f }, { 10, 1.0f }, { 6, 0.25f }, { 11, 0.05f },
                                                   { 20, 1.0f } };
        return t;
    }
    const std::vector<WeightedKind>& fineDetail()
    {
        // The equal weights are only a start: before category and used kinds count, fineDetail
        // raises 18 and 19 to 3.0 and leaves 20 at 2.0.
        static const std::vector<WeightedKind> t { { 18, 2.0f }, { 19, 2.0f }, { 20, 2.0f } };
        return t;
    }
    const std::vector<WeightedKind>& finishingTable()
    {
        static const std::vector<WeightedKind> t { { 13, 1.5f }, { 16, 0.4f }, { 17, 4.8f }, { 14, 0.05f }, { 15, 0.5f } };
        return t;
    }
}

float photoBusyness (const PaintingPhotoFacts& facts)
{
    // With the focus map: the mean of its detail level (structure at the map's scale) and the detail
    // mask's share (fine texture the map's smoothing misses: patterned cloth, fur), stretched between a
    // calm photo's 0.42 and a busy one's 0.72. The detail level alone, times 2.5, reached 1 on every photo.
    constexpr float calm = 0.42f, busy = 0.72f;
    // A detail level of 0.3 and a band share of 0.84 average 0.57, which lies halfway between the
    // two limits and gives 0.5.
    if (facts.focusValid)
        return clampTo ((0.5f * (facts.detailLevel + facts.bandShare) - calm) / (busy - calm), 0.0f, 1.0f);
    const float b = facts.bandShare, e = facts.edgeShare;
    // The texture share counts most at one half and falls toward both ends, as a mask that is
    // nearly full says as little as an empty one. Edges reach their limit at 0.4. With b = 0.25
    // and e = 0.2 the result is 0.175 + 0.325 = 0.5.
    return std::min (b, 1.0f - b) * 2.0f * 0.35f + std::min (2.5f * e, 1.0f) * 0.65f;
}

int imageTier (float busyness, bool openScene)
{
    // An open scene goes to tier 0 even when its busyness alone would give tier 1. Both limits
    // themselves, 0.24 and 0.58, belong to tier 1.
    if (busyness < 0.24f || openScene)
        return 0;
    return busyness > 0.58f ? 2 : 1;
}

void planBySubject (PaintingPlan& plan, int forcedTier, RandomFloatSource& random)
{
    const auto& row = categoryRow (plan.category);
    // A forced tier wins without a draw. Categories 1 to 5 replace the photo's tier with a draw of
    // their own; General keeps it, except that one time in five it moves a step, held within 0..2.
    if (forcedTier >= 0)
        plan.tier = forcedTier;
    else if (plan.category >= 1 && plan.category <= 5)
    {
        const float r = random.nextFloat();
        // Landscape gives tier 0 below 0.4, tier 1 below 0.9 and tier 2 above. Portrait has no
        // broad share and gives tier 1 below 0.2, else tier 2.
        plan.tier = r < row.pBroad ? 0 : (r < 1.0f - row.pFine ? 1 : 2);
    }
    else if (random.nextFloat() < 0.2f)
        plan.tier = std::clamp (plan.tier + (random.nextFloat() >= 0.5f ? 1 : -1), 0, 2);

    // One draw selects the colour class by adding up the row's shares: in Landscape subtle lies
    // below 0.7, medium below 0.9, and the rest is class 2.
    const float r = random.nextFloat();
    if (r < row.pSubtle)
    {
        plan.colourClass = 0;
        plan.targetSaturation = 0.08f + 0.18f * random.nextFloat();
        plan.targetColourShift = 0.12f + 0.18f * random.nextFloat();
        plan.hueShift = 0.0f;
    }
    else
    {
        const bool medium = r < row.pSubtle + row.pMedium;
        plan.colourClass = medium ? 1 : 2;
        plan.targetSaturation = medium ? 0.25f + 0.2f * random.nextFloat() : 0.45f + 0.25f * random.nextFloat();
        plan.targetColourShift = medium ? 0.25f + 0.2f * random.nextFloat() : 0.40f + 0.25f * random.nextFloat();
        // Size and sign are drawn apart, so a medium or strong plan has a hue shift of at least
        // 0.12 or 0.25 to either side and does not land near zero.
        const float magnitude = medium ? 0.12f + 0.18f * random.nextFloat() : 0.25f + 0.2f * random.nextFloat();
        plan.hueShift = random.nextFloat() < 0.5f ? -magnitude : magnitude;
    }

    const float u = random.nextFloat();
    // A higher tier means finer work and weaker strokes. In Landscape at tier 0 the largest draw
    // gives 1.1 * 0.9 = 0.99, which the limit brings to 0.95.
    const float o = plan.tier == 2 ? 0.25f + 0.25f * u : (plan.tier == 0 ? 0.65f + 0.25f * u : 0.42f + 0.28f * u);
    plan.strokeStrength = clampTo (row.strengthFactor * o, 0.2f, 0.95f);
}

// Must stay free of draws and side effects: chooseFamily calls it twice for each family, and
// differing answers would make the sum disagree with the walk through it.
float familyWeight (const PaintingPlan& plan, int family)
{
    // Zero for the others leaves only family 4 to choose, whatever the tier and category.
    if (plan.style == PaintingStyle::richImpasto)
        return family == 4 ? 1.0f : 0.0f;
    float w = 1.0f;
    if (plan.style == PaintingStyle::softAndAiry)
        w = family == 2 || family == 4 ? 0.1f : (family == 1 ? 2.0f : 1.0f);
    else if (plan.style == PaintingStyle::looseAndExpressive)
        w = family == 0 || family == 3 ? 1.8f : 1.0f;

    // Style, tier and category factors multiply: in looseAndExpressive, which forces tier 0,
    // family 3 on a landscape gets 1.8 * 1.5 * 1.2 = 3.24.
    if (family == 2)
        w *= plan.tier == 0 ? 0.45f : (plan.tier == 2 ? 1.5f : 1.0f);
    else if (family == 1 && plan.tier == 2)
        w *= 1.3f;
    else if (family == 3)
        w *= plan.tier == 0 ? 1.5f : (plan.tier == 2 ? 0.7f : 1.0f);

    switch (plan.category)
    {
        case PhotoStyle::portrait:
        case PhotoStyle::pets:
            w *= family == 0 || family == 1 ? 1.35f : (family == 4 ? 0.8f : 1.0f);
            break;
        case PhotoStyle::animals:
        case PhotoStyle::stillLife:
            w *= family == 0 || family == 4 ? 1.15f : 1.0f;
            break;
        case PhotoStyle::landscape:
            w *= family == 1 || family == 3 ? 1.2f : 1.0f;
            break;
        default:
            break;
    }
    return w;
}

float kindWeightFactor (int k, float weight, const PaintingPlan& plan, const std::vector<int>& usedKinds)
{
    float w = weight;
    if (plan.style == PaintingStyle::fineDetail && within (k, 16, 19))
        w *= 1.5f;
    if (plan.style == PaintingStyle::softAndAiry)
        w *= within (k, 14, 17) ? 0.15f : (k == 20 || k == 13 ? 2.0f : 1.0f);

    // Follows the tier as family 2 does above: less weight in broad plans and more in fine ones.
    if (k == 2 || k == 16 || k == 17)
        w *= plan.tier == 0 ? 0.5f : (plan.tier == 2 ? 1.25f : 1.0f);
    else if (k == 13 && plan.tier == 0)
        w *= 1.2f;

    switch (plan.category)
    {
        case PhotoStyle::portrait:
            w *= k == 17 ? 1.5f : (within (k, 18, 20) ? 1.4f : (k == 16 ? 0.65f : 1.0f));
            break;
        case PhotoStyle::pets:
        case PhotoStyle::animals:
            w *= k == 17 ? 1.5f : (k == 18 || k == 19 ? 1.4f : (k == 16 ? 0.8f : 1.0f));
            break;
        case PhotoStyle::landscape:
            w *= k == 3 || k == 4 ? 1.3f : 1.0f;
            break;
        case PhotoStyle::stillLife:
            w *= k == 9 || k == 13 || k == 18 || k == 19 ? 1.25f : 1.0f;
            break;
        default:
            break;
    }

    const auto relief = [] (int x) { return x == 14 || x == 15; };
    const auto colourKind = [] (int x) { return x == 1 || x == 3 || x == 5; };
    // Applies at most one rule for each used kind, the first that fits, so the order of the tests
    // matters: 14 after 14 counts as a repeat with 0.55 and not as two reliefs with 0.35. A kind
    // used twice before is reduced twice, to 0.3025.
    for (int g : usedKinds)
    {
        if ((k == 15 && within (g, 6, 11)) || (within (k, 6, 11) && g == 15))
            w *= 0.2f;
        else if (k == g)
            w *= 0.55f;
        else if ((g == 2 && (k == 16 || k == 17)) || (k == 2 && (g == 16 || g == 17)))
            w *= 0.25f;
        else if (relief (k) && relief (g))
            w *= 0.35f;
        else if ((k == 12 && relief (g)) || (relief (k) && g == 12))
            w *= 0.4f;
        else if ((k == 13 && colourKind (g)) || (colourKind (k) && g == 13))
            w *= 1.25f;
        else if (((k == 0 || k == 4) && relief (g)) || (relief (k) && (g == 0 || g == 4)))
            w *= 1.15f;
    }
    return w;
}

int pickWeightedKind (const std::vector<WeightedKind>& list, const std::vector<int>& exclusions,
                      const std::vector<int>& usedKinds, const PaintingPlan& plan, RandomFloatSource& random)
{
    std::vector<WeightedKind> eligible;
    for (const auto& entry : list)
    {
        const int k = entry.kind;
        if (contains (exclusions, k))
            continue;
        if (k == RecipeEffectKind::petalStroke && plan.style == PaintingStyle::fineDetail)
            continue;
        if (k == RecipeEffectKind::bokehImpasto && plan.tier != 0)
            continue;
        // The front of usedKinds is the primary layer's kind, so contours are ruled out over an
        // impasto primary but not because of a later impasto layer.
        if (k == RecipeEffectKind::oilContours && ! usedKinds.empty() && within (usedKinds.front(), 6, 11))
            continue;
        // Weights below zero are raised to zero, since a negative one would make the remainder
        // grow during the walk below.
        eligible.push_back ({ k, std::max (0.0f, kindWeightFactor (k, entry.weight, plan, usedKinds)) });
    }
    // With nothing to choose from, a fixed kind is returned and no number is drawn.
    if (eligible.empty())
        return RecipeEffectKind::tache;
    float sum = 0.0f;
    for (const auto& e : eligible)
        sum += e.weight;
    if (! (sum > 0.0f))
        return eligible.front().kind;
    // Subtracts weights until the draw is used up, so a kind's chance is its weight divided by the
    // sum: weights 2 and 6 with a draw of 0.5 leave 4, then 2, then -4, and the second is taken.
    float t = sum * random.nextFloat();
    for (const auto& e : eligible)
    {
        t -= e.weight;
        if (t <= 0.0f)
            return e.kind;
    }
    // Catches a small rest left by rounding.
    return eligible.back().kind;
}

PaintingPlan planPainting (const PaintingPhotoFacts& facts, RandomFloatSource& random)
{
    PaintingPlan plan;
    // Category and style come from outside and are limited first, so the tables and switches below
    // see only known values.
    plan.category = std::clamp (facts.category, 0, 5);
    plan.style = std::clamp (facts.style, 0, 6);
    chooseFinishingFx (plan, random);
    const auto factors = styleFactors (plan.style);
    plan.pDetailSoftPaint = categoryRow (plan.category).pDetailSoftPaint;

    plan.edgeShare = facts.edgeShare;
    plan.bandShare = facts.bandShare;
    plan.busyness = photoBusyness (facts);
    // Needs a picture without subject or faces that is wide and fairly calm; a 3:2 photo with
    // busyness 0.4 qualifies.
    plan.openScene = ! facts.hasSubject && ! facts.hasFaces && facts.aspect > 1.35f && plan.busyness < 0.42f;
    plan.focusValid = facts.focusValid;
    plan.focusScale = facts.focusScale;
    // A first value only: planBySubject may force, redraw or shift it, and the choice of family
    // and kinds reads the result.
    plan.tier = imageTier (plan.busyness, plan.openScene);

    // The order matters: the first two calls set the strength, colour and budget that applyStyle
    // then scales or overwrites, and chooseFamily needs the final tier.
    planBySubject (plan, factors.forcedTier, random);
    planSubjectFlags (plan, facts, random);
    planLivingSubject (plan, facts);
    applyStyle (plan, factors, random);

    plan.family = chooseFamily (plan, random);
    plan.primary = {};
    plan.primary.pass = 0;
    // Families 1 to 3 have a fixed kind and take no draw here; 0 and 4 pick from their group.
    switch (plan.family)
    {
        case 1: plan.primary.kind = RecipeEffectKind::impressionism; break;
        case 2: plan.primary.kind = RecipeEffectKind::pointillism; break;
        case 3: plan.primary.kind = RecipeEffectKind::macchia; break;
        default: plan.primary.kind = pickWeightedKind (groupOf (plan.family), {}, plan.usedKinds, plan, random); break;
    }
    // Must be the first entry, because pickWeightedKind takes the front of the list for the
    // primary.
    plan.usedKinds.push_back (plan.primary.kind);

    bool crossGroup = false;
    float r0 = 1.0f;
    planCompanions (plan, crossGroup, r0, random);
    planDetails (plan, crossGroup, r0 < 0.3f, random);
    planFinishing (plan, random);
    // The last draw of the plan, taken only when there is an effect and at least one companion.
    plan.fxOnTopLayer = plan.fx != FinishingFx::none && ! plan.companions.empty() && random.nextFloat() < 0.5f;
    return plan;
}

// Fills in sizes for layers planPainting has already listed, so it runs after it. Finishing layers
// get no size here.
void planStrokeSizes (PaintingPlan& plan, RandomFloatSource& random)
{
    const bool fine = plan.style == PaintingStyle::fineDetail;
    const float S = plan.strokeStrength;
    // The floor of 0.65 keeps companions from shrinking as far as the smallest focus scale of 0.3
    // would make them.
    const float focusFactor = plan.subjectOrFaces ? std::max (plan.focusScale, 0.65f) : 1.0f;
    const bool followsSubject = plan.useSubjectMask && plan.subjectOrFaces;

    // A strength of 0.56 with a draw of 0.5 gives 0.70; other draws move it by up to 0.06 either
    // way before the limits.
    plan.primary.strokeSize = fine ? 0.16f + 0.14f * random.nextFloat()
                                   : clampTo (S + 0.14f + (random.nextFloat() - 0.5f) * 0.12f, 0.48f, 0.95f);
    for (auto& spec : plan.companions)
    {
        // Copies the primary's size without a draw, so the primary has to be sized first.
        if (spec.regionalRole == 4)
            spec.strokeSize = plan.primary.strokeSize;
        else if (fine)
            spec.strokeSize = (0.08f + 0.1f * random.nextFloat()) * focusFactor;
        else if (followsSubject)
            spec.strokeSize = clampTo (0.6f * S + (random.nextFloat() - 0.5f) * 0.1f, 0.18f, 0.6f) * focusFactor;
        else
            spec.strokeSize = clampTo (0.72f * S + (random.nextFloat() - 0.5f) * 0.1f, 0.24f, 0.72f) * focusFactor;
    }
    if (plan.details.empty())
        return;
    float a;
    if (fine)
        a = 0.025f + random.nextFloat() * (followsSubject ? 0.025f : 0.045f);
    else
    {
        const float f = ! plan.subjectOrFaces ? 0.4f : (plan.useSubjectMask ? 0.24f : 0.3f);
        const float cap = ! plan.subjectOrFaces ? 0.36f : (plan.useSubjectMask ? 0.22f : 0.26f);
        // One base size serves all details. With a strength of 0.5 and a subject mask it is 0.12,
        // give or take 0.03, and at most 0.22.
        a = clampTo (S * f + (random.nextFloat() - 0.5f) * 0.06f, 0.06f, cap);
    }
    for (auto& spec : plan.details)
    {
        // Details away from role 1 are coarser and those on the subject finer: a base of 0.12
        // gives 0.162 and 0.078.
        if (spec.regionalRole != 1)
            spec.strokeSize = std::min (1.35f * a, 0.4f);
        else if (spec.subjectDetail)
            spec.strokeSize = clampTo (0.65f * a, 0.045f, 0.13f);
        else
            spec.strokeSize = a;
    }
}
