/*
 * Exercises the painting planner by feeding it made-up photo facts and controlled random numbers,
 * then checking the plan that comes out. A scripted source pins single draws to either side of a
 * threshold, while seeded sources sweep many plans to check rules that must hold whatever is
 * drawn. The weight, pick and tier functions are also called directly on hand-built plans, so a
 * failure there points at one rule instead of the whole planner. Planning comes before stroke
 * sizing, and both take draws from the same source. One test runs the real photo analysis on
 * fixture pictures to see that the busyness limits separate them.
 */
#include "../AutoTestSupport.h"

#include "auto/randomize/PaintingPhotoAnalysis.h"
#include "auto/randomize/PaintingPlan.h"
#include "imaging/random/RandomFloatSource.h"

#include "support/ScriptedRandom.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>

namespace
{
    // A script of draws, then one value for every draw after it.
    class ScriptThenConstant : public RandomFloatSource
    {
    public:
        // An empty script is allowed and makes the source constant from its first draw, which is
        // how tests hold a whole plan at one value.
        ScriptThenConstant (std::vector<float> script, float rest) : values (std::move (script)), after (rest) {}
        // The index advances only while script values remain, so it stops at the script's length
        // and cannot run past the vector.
        float nextFloat() override { return draws < values.size() ? values[draws++] : after; }

    private:
        std::vector<float> values;
        float after;
        size_t draws = 0;
    };

    // Only the category and style vary between callers. The other numbers are middling values that
    // tests overwrite when they matter, and fields not set here keep their defaults.
    PaintingPhotoFacts facts (int category, int style)
    {
        PaintingPhotoFacts f;
        f.category = category;
        f.style = style;
        f.edgeShare = 0.2f;
        f.bandShare = 0.4f;
        f.aspect = 1.5f;
        return f;
    }

    // Builds a plan by hand without running the planner, so the weight and pick functions can be
    // tested against a chosen tier, style and category with no draws involved.
    PaintingPlan planAt (int tier, int style = PaintingStyle::standard, int category = PhotoStyle::general)
    {
        PaintingPlan plan;
        plan.tier = tier;
        plan.style = style;
        plan.category = category;
        return plan;
    }

    // The pointers refer to layers inside the given plan, so they hold only while that plan lives
    // and its lists are not resized. The primary comes first.
    std::vector<const LayerSpec*> specsOf (const PaintingPlan& plan)
    {
        std::vector<const LayerSpec*> all { &plan.primary };
        for (const auto* list : { &plan.companions, &plan.details, &plan.finishing })
            for (const auto& s : *list)
                all.push_back (&s);
        return all;
    }
}

TEST (PaintingPlan, TheFirstDrawChoosesTheFinishingFx)
{
    struct Case { const char* name; float r; int fx; bool extraTop; };
    // The values sit in pairs just either side of each limit. 1/60 is about 0.016667 and is
    // approached by 0.0001 from both sides, while 0.2208 and 0.2209 straddle 0.2208333, and 0.4083
    // and 0.4084 straddle 0.4083333. A limit that moves by more than a rounding error therefore
    // fails a named case.
    const Case cases[] = {
        { "aged paint", 0.0f, FinishingFx::agedPaint, false },
        { "just below 1/60", 1.0f / 60.0f - 1e-4f, FinishingFx::agedPaint, false },
        { "extra top layer", 1.0f / 60.0f + 1e-4f, FinishingFx::none, true },
        { "glaze from 1/30", 1.0f / 30.0f + 1e-4f, FinishingFx::glaze, false },
        { "glaze below 0.2208333", 0.2208f, FinishingFx::glaze, false },
        { "texture relief", 0.2209f, FinishingFx::textureRelief, false },
        { "texture relief below 0.4083333", 0.4083f, FinishingFx::textureRelief, false },
        { "none above", 0.4084f, FinishingFx::none, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only the first draw is the case's value. Later draws are all 0.5, so a difference
        // between cases comes from that first draw alone.
        ScriptThenConstant random ({ c.r }, 0.5f);
        const auto plan = planPainting (facts (PhotoStyle::general, PaintingStyle::standard), random);
        EXPECT_EQ (plan.fx, c.fx);
        EXPECT_EQ (plan.extraTop, c.extraTop);

        // "Soft & Airy" never gets a finishing FX nor the aged-paint top layer.
        ScriptThenConstant soft ({ c.r }, 0.5f);
        // A fresh source is needed because the one above has already used up its script; sharing
        // it would give this plan 0.5 as its first draw.
        const auto airy = planPainting (facts (PhotoStyle::general, PaintingStyle::softAndAiry), soft);
        EXPECT_EQ (airy.fx, FinishingFx::none);
        EXPECT_FALSE (airy.extraTop);
        for (const auto& s : airy.finishing)
        {
            EXPECT_NE (s.kind, RecipeEffectKind::agedPaint);
        }
    }
}

TEST (PaintingPlan, SoftAndAiryMakesFinishingTexturesRare)
{
    for (int k = 14; k <= 17; ++k)
    {
        SCOPED_TRACE (k);
        // Dividing by the factor of the standard style cancels whatever the tier and category
        // contribute, which leaves the style's own effect of 0.15.
        const float standard = kindWeightFactor (k, 1.0f, planAt (1), {});
        const float airy = kindWeightFactor (k, 1.0f, planAt (1, PaintingStyle::softAndAiry), {});
        EXPECT_NEAR (airy / standard, 0.15f, 1e-5f);
    }
    // Kind 20 goes the other way: the same style doubles it, and here the factor itself is
    // checked, not a ratio.
    EXPECT_NEAR (kindWeightFactor (20, 1.0f, planAt (1, PaintingStyle::softAndAiry), {}), 2.0f, 1e-5f);
}

TEST (PaintingPlan, RichImpastoAlwaysPaintsWithTheImpastoFamily)
{
    // Constant sources near both ends of the range and between them, so the family has to come
    // from the style and not from a lucky draw.
    for (float u : { 0.0f, 0.3f, 0.7f, 0.999f })
    {
        SCOPED_TRACE (u);
        ScriptThenConstant random ({}, u);
        const auto plan = planPainting (facts (PhotoStyle::landscape, PaintingStyle::richImpasto), random);
        EXPECT_EQ (plan.family, 4);
        // The family is checked as a range of kind numbers, so these constants must stay the
        // lowest and highest of their group if kinds are renumbered.
        EXPECT_GE (plan.primary.kind, RecipeEffectKind::petalStroke);
        EXPECT_LE (plan.primary.kind, RecipeEffectKind::bokehImpasto);
    }
    // Tier 0 with family 0 must weigh exactly zero, since even a tiny weight could let the family
    // be drawn now and then.
    EXPECT_EQ (familyWeight (planAt (0, PaintingStyle::richImpasto), 0), 0.0f);
}

TEST (PaintingPlan, KindRulesHoldOverManyPlans)
{
    for (int seed = 1; seed <= 400; ++seed)
    {
        SeededRandom random (seed);
        // Taking the remainder by 6 and then the quotient by 7 walks through all 42 pairs of
        // category and style every 42 seeds. Seed 100, for example, gives category 4 and style 16
        // % 7 = 2. With 400 seeds each pair turns up at least nine times.
        const int category = seed % 6;
        const int style = (seed / 6) % 7;
        auto f = facts (category, style);
        f.focusValid = seed % 3 != 0;
        f.hasSubject = seed % 2 == 0;
        // Five shares no factor with 42, so each pair of category and style is met both with and
        // without faces.
        f.hasFaces = seed % 5 == 0;
        f.detailLevel = 0.05f * (float) (seed % 12);
        auto plan = planPainting (f, random);
        // Sizing has to run before the stroke size checks below, and it continues with the same
        // source, so one seed reproduces both steps.
        planStrokeSizes (plan, random);
        SCOPED_TRACE ("seed " + std::to_string (seed));
        if (style == PaintingStyle::fineDetail)
        {
            EXPECT_EQ (plan.tier, 2);
        }
        for (const auto* s : specsOf (plan))
        {
            if (style == PaintingStyle::fineDetail)
            {
                EXPECT_NE (s->kind, RecipeEffectKind::petalStroke);
            }
            if (s->kind == RecipeEffectKind::bokehImpasto)
            {
                EXPECT_EQ (plan.tier, 0);
            }
            if (s->kind == RecipeEffectKind::oilContours)
            {
                // Kinds 6 to 11 are the knife group. Oil contours are barred after such a primary
                // wherever they might appear, which is why companions, details and finishing
                // layers are all searched.
                EXPECT_FALSE (plan.primary.kind >= 6 && plan.primary.kind <= 11);
            }
            // Kind numbers run from 0 to 20, so a pick outside this range would mean a broken list
            // or fallback.
            EXPECT_GE (s->kind, 0);
            EXPECT_LE (s->kind, 20);
            EXPECT_GT (s->strokeSize, 0.0f);
            EXPECT_LE (s->strokeSize, 0.95f);
        }
        EXPECT_GE (plan.strokeStrength, 0.2f);
        EXPECT_LE (plan.strokeStrength, 0.95f);
        EXPECT_LE (plan.details.size(), 2u);
        EXPECT_LE (plan.finishing.size(), 2u);
        if (style == PaintingStyle::softAndAiry)
        {
            EXPECT_EQ (plan.fx, FinishingFx::none);
        }
        if (style == PaintingStyle::richImpasto)
        {
            EXPECT_EQ (plan.family, 4);
        }
    }
}

TEST (PaintingPlan, WeightedPicksFollowTheEligibilityRules)
{
    // The order of the used kinds matters, because the first one counts as the primary. With 7
    // first, oil contours are refused; with 1 first and 7 second, they are allowed.
    struct Case
    {
        const char* name;
        std::vector<WeightedKind> list;
        std::vector<int> exclusions, used;
        int tier, style, expected;
    };
    // Tache is the answer when no entry is eligible. When entries remain but their weights sum to
    // zero, the first eligible one wins: at tier 2 the list of 11 and 7 loses its only weighted
    // entry, which leaves 7 with weight 0, and 7 is still picked.
    const Case cases[] = {
        { "empty list gives tache", {}, {}, {}, 1, PaintingStyle::standard, RecipeEffectKind::tache },
        { "all zero weights take the first eligible", { { 13, 0.0f }, { 16, 0.0f } }, {}, {}, 1, PaintingStyle::standard, 13 },
        { "an excluded first entry is skipped", { { 13, 0.0f }, { 16, 0.0f } }, { 13 }, {}, 1, PaintingStyle::standard, 16 },
        { "everything excluded gives tache", { { 13, 1.0f } }, { 13 }, {}, 1, PaintingStyle::standard, RecipeEffectKind::tache },
        { "bokeh impasto at tier 0", { { 11, 1.0f } }, {}, {}, 0, PaintingStyle::standard, 11 },
        { "no bokeh impasto at tier 1", { { 11, 1.0f } }, {}, {}, 1, PaintingStyle::standard, RecipeEffectKind::tache },
        { "no bokeh impasto at tier 2", { { 11, 1.0f }, { 7, 0.0f } }, {}, {}, 2, PaintingStyle::standard, 7 },
        { "petal stroke under Fine Detail", { { 6, 1.0f } }, {}, {}, 2, PaintingStyle::fineDetail, RecipeEffectKind::tache },
        { "petal stroke otherwise", { { 6, 1.0f } }, {}, {}, 1, PaintingStyle::standard, 6 },
        { "oil contours after a knife primary", { { 17, 1.0f } }, {}, { 7, 1 }, 1, PaintingStyle::standard, RecipeEffectKind::tache },
        { "oil contours after a brush primary", { { 17, 1.0f } }, {}, { 1, 7 }, 1, PaintingStyle::standard, 17 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScriptThenConstant random ({}, 0.5f);
        EXPECT_EQ (pickWeightedKind (c.list, c.exclusions, c.used, planAt (c.tier, c.style), random), c.expected);
    }

    // The draw walks the list in order: with weights 1 and 3, a quarter of the sum is the first entry.
    const std::vector<WeightedKind> two { { 0, 1.0f }, { 4, 3.0f } };
    // The weights sum to 4, so 0.24 lands at 0.96, inside the first entry's share of 1, and 0.26
    // lands at 1.04, just past it.
    ScriptedRandom low ({ 0.24f }), high ({ 0.26f });
    EXPECT_EQ (pickWeightedKind (two, {}, {}, planAt (1), low), 0);
    EXPECT_EQ (pickWeightedKind (two, {}, {}, planAt (1), high), 4);
}

TEST (PaintingPlan, UsedKindsScaleLaterChoices)
{
    const auto plan = planAt (1);
    // The last argument lists the kinds already in the painting. A used kind can lower others as
    // well as itself: 7 cuts 15 to 0.2 and its own repeat to 0.55.
    EXPECT_NEAR (kindWeightFactor (15, 1.0f, plan, { 7 }), 0.2f, 1e-6f);
    EXPECT_NEAR (kindWeightFactor (7, 1.0f, plan, { 7 }), 0.55f, 1e-6f);
    EXPECT_NEAR (kindWeightFactor (16, 1.0f, plan, { 2 }), 0.25f, 1e-6f);
    EXPECT_NEAR (kindWeightFactor (14, 1.0f, plan, { 15 }), 0.35f, 1e-6f);
    // 1.5625 is 1.25 times 1.25, the result when each of the two used kinds contributes its own
    // factor and the factors multiply.
    EXPECT_NEAR (kindWeightFactor (13, 1.0f, plan, { 1, 5 }), 1.5625f, 1e-5f);
    // Portrait: oil contours up, pen contours down.
    EXPECT_NEAR (kindWeightFactor (17, 1.0f, planAt (1, PaintingStyle::standard, PhotoStyle::portrait), {}), 1.5f, 1e-6f);
    EXPECT_NEAR (kindWeightFactor (16, 1.0f, planAt (1, PaintingStyle::standard, PhotoStyle::portrait), {}), 0.65f, 1e-6f);
}

TEST (PaintingPlan, TiersComeFromBusynessOrTheStyle)
{
    // The flag matters in the middle of the range: a busyness of 0.4 is tier 1 without it and
    // drops to tier 0 with it.
    EXPECT_EQ (imageTier (0.1f, false), 0);
    EXPECT_EQ (imageTier (0.4f, true), 0);
    EXPECT_EQ (imageTier (0.4f, false), 1);
    EXPECT_EQ (imageTier (0.6f, false), 2);

    for (float u : { 0.0f, 0.5f, 0.99f })
    {
        // Both styles fix the tier by themselves, so the result must be the same for low, middle
        // and high draws.
        ScriptThenConstant fine ({}, u), loose ({}, u);
        EXPECT_EQ (planPainting (facts (PhotoStyle::portrait, PaintingStyle::fineDetail), fine).tier, 2);
        EXPECT_EQ (planPainting (facts (PhotoStyle::portrait, PaintingStyle::looseAndExpressive), loose).tier, 0);
    }
    // A landscape draws broad below pBroad (0.4).
    ScriptThenConstant broad ({ 0.5f, 0.39f }, 0.5f);
    // The first draw goes to the finishing FX, so the tier is decided by the second one. 0.39 lies
    // just under the limit.
    EXPECT_EQ (planPainting (facts (PhotoStyle::landscape, PaintingStyle::standard), broad).tier, 0);
}

TEST (PaintingPlan, BusynessSpreadsBetweenCalmAndBusyPhotos)
{
    // The rows fit the mean of the two shares less 0.42, divided by 0.3 and held between 0 and 1.
    // For 0.4 and 0.8 the mean is 0.6, so 0.18 / 0.3 gives 0.6; for 0.44 and 0.4 the mean is
    // exactly 0.42, which gives 0.
    struct { float detailLevel, bandShare, busyness; int tier; } cases[] = {
        { 0.0f, 0.0f, 0.0f, 0 }, { 0.44f, 0.4f, 0.0f, 0 }, { 0.3f, 0.6f, 0.1f, 0 }, { 0.5f, 0.5f, 0.2667f, 1 },
        { 0.4f, 0.8f, 0.6f, 2 }, { 0.72f, 0.72f, 1.0f, 2 }, { 1.0f, 1.0f, 1.0f, 2 },
    };
    for (const auto& c : cases)
    {
        auto f = facts (PhotoStyle::general, PaintingStyle::standard);
        f.focusValid = true;
        f.detailLevel = c.detailLevel;
        f.bandShare = c.bandShare;
        EXPECT_NEAR (photoBusyness (f), c.busyness, 1e-4) << c.detailLevel << " " << c.bandShare;
        EXPECT_EQ (imageTier (photoBusyness (f), false), c.tier) << c.detailLevel << " " << c.bandShare;
    }
}

// Without a model, as installed: the fruit's smooth shapes read calm, the facade's windows and the
// patterned cloth behind the aloe busy, and the fixtures spread over the three tiers.
TEST (PaintingPlan, FixturePhotosReachEveryTier)
{
    // Declared before the scope that points at it, so the folder object is destroyed after that
    // scope ends.
    ModelFolder none;
    ScopedModelFolder scope (none.folder);
    std::map<std::string, float> busyness;
    int tiers[3] = {};
    for (const char* name : { "fruits.jpg", "baboon.jpg", "aloeL.jpg", "messi5.jpg", "squirrel_cls.jpg", "butterfly.jpg", "building.jpg" })
    {
        const auto photo = loadFixture (name);
        ASSERT_NE (photo, nullptr);
        const auto analysis = analysePaintingPhoto ({ photo.get(), nullptr, {} }, PhotoStyle::general, PaintingStyle::standard);
        busyness[name] = photoBusyness (analysis.facts);
        // The tier is used directly as an index, so it has to be 0, 1 or 2.
        ++tiers[imageTier (busyness[name], false)];
        std::cout << name << " detail level " << analysis.facts.detailLevel << ", detail share " << analysis.facts.bandShare
                  << ", busyness " << busyness[name] << "\n";
    }
    EXPECT_LT (busyness["fruits.jpg"], 0.15f);
    EXPECT_GT (busyness["building.jpg"], 0.7f);
    EXPECT_GT (busyness["aloeL.jpg"], 0.7f);
    // With seven photos and three tiers, one photo in each tier is enough; the exact split is left
    // open so that small changes to the analysis do not fail the test.
    for (int tier : { 0, 1, 2 })
        EXPECT_GE (tiers[tier], 1) << tier;
}

TEST (PaintingPlan, StrokeSizesKeepTheirRanges)
{
    for (int seed = 1; seed <= 50; ++seed)
    {
        SeededRandom random (seed);
        auto plan = planAt (1);
        // The strength climbs from 0.215 at the first seed to 0.95 at the last, close to the full
        // range the planner may produce.
        plan.strokeStrength = 0.2f + 0.015f * (float) seed;
        plan.subjectOrFaces = seed % 2 == 0;
        plan.useSubjectMask = seed % 3 == 0;
        // The two companions differ only in their last value, 2 against 4. The one ending in 4 has
        // to take over the primary's size, replacing the 0.2 it starts with.
        plan.companions.push_back ({ 1, 7, true, false, true, false, 0.2f, 2 });
        plan.companions.push_back ({ 1, 7, true, false, true, false, 0.2f, 4 });
        plan.details.push_back ({ 2, 18, true, false, false, true, 0.2f, 1 });
        plan.details.push_back ({ 2, 1, true, false, true, false, 0.2f, 3 });
        planStrokeSizes (plan, random);
        EXPECT_GE (plan.primary.strokeSize, 0.48f);
        EXPECT_LE (plan.primary.strokeSize, 0.95f);
        // Compared exactly because the size must be the primary's own value and not a similar one
        // drawn again.
        EXPECT_EQ (plan.companions[1].strokeSize, plan.primary.strokeSize);   // quiet areas take the primary's
        EXPECT_GE (plan.details[0].strokeSize, 0.045f);
        EXPECT_LE (plan.details[0].strokeSize, 0.13f);
        EXPECT_LE (plan.details[1].strokeSize, 0.4f);
    }
}
