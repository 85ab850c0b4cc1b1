#pragma once

#include <vector>

class RandomFloatSource;

/** The effect kinds of the recipe effect factory (createRecipeEffect); any other value acts as tache. */
namespace RecipeEffectKind
{
    enum : int
    {
        allaPrima = 0, impressionism = 1, pointillism = 2, enPleinAir = 3, tache = 4, macchia = 5,
        petalStroke = 6, paletteKnife = 7, flatImpasto = 8, oilFusion = 9, macchiaFusion = 10,
        bokehImpasto = 11, agedPaint = 12, glaze = 13, wearThrough = 14, textureRelief = 15, tratto = 16,
        oilContours = 17, oilDetail = 18, macchiaDetail = 19, softPaint = 20
    };
}

/** The "Painting Style:" menu. */
namespace PaintingStyle
{
    enum : int { standard = 0, colorful = 1, artisticColors = 2, richImpasto = 3, softAndAiry = 4,
                 looseAndExpressive = 5, fineDetail = 6 };
}

/** The "Photo Style:" menu (PhotoSubjectCategory). */
namespace PhotoStyle
{
    enum : int { general = 0, portrait = 1, pets = 2, animals = 3, landscape = 4, stillLife = 5 };
}

/** The finishing FX of a painting: 0 none, 1 texture relief, 2 aged paint, 3 glaze. */
namespace FinishingFx
{
    enum : int { none = 0, textureRelief = 1, agedPaint = 2, glaze = 3 };
}

/** One planned layer of a Randomize Painting. */
struct LayerSpec
{
    int pass = 0;                  // 0 primary, 1 companion, 2 detail or finishing
    int kind = RecipeEffectKind::tache;
    bool masked = false;           // gets a regional automatic mask
    bool finishing = false;
    bool secondary = false;        // a later detail pass or a finishing layer
    bool subjectDetail = false;    // first detail pass of a photo with subject or faces
    float strokeSize = 0.2f;
    int regionalRole = 0;          // 0 none, 1 Focal Detail .. 7 Line Accents
    float regionalBudget = 1.0f;
    float wholeImageOpacity = 0.0f;   // above 0: the whole image at this opacity instead of a mask
};

/** What the plan reads of the photo and the two style menus (measured by analysePaintingPhoto). */
struct PaintingPhotoFacts
{
    int category = PhotoStyle::general;
    int style = PaintingStyle::standard;
    float edgeShare = 0.0f;       // share of edge pixels of the small analysis copy
    float bandShare = 0.0f;       // share of texture pixels of it
    float aspect = 1.0f;          // width / height
    bool focusValid = false;      // the focus map has a size and an importance plane
    bool hasSubject = false;
    bool hasFaces = false;
    float subjectCoverage = 0.0f;
    float detailLevel = 0.0f;
    float focusScale = 1.0f;
    bool isPortrait = false;      // the classifier's verdict
    bool isPet = false;
    bool people = false;          // the verdict's portrait flag or a merged face large enough
    int animals = 0;              // usable animal boxes of the verdict
    bool animalsConfirmed = false;   // every one of them lies on the subject (false without animals)
};

/** The painting Randomize Painting draws for a photo: the detail tier, the colour plan, the stroke
    family and the planned layers. */
struct PaintingPlan
{
    int tier = 1;                 // 0 broad, 1 medium, 2 fine
    int category = PhotoStyle::general;
    int style = PaintingStyle::standard;
    int colourClass = 0;          // 0 subtle, 1 medium, 2 strong colour change
    float edgeShare = 0.0f;
    float bandShare = 0.0f;
    float busyness = 0.0f;
    float subjectCoverage = 0.0f;
    bool subjectOrFaces = false;
    bool useSubjectMask = false;
    float strokeStrength = 0.5f;
    float targetSaturation = 0.0f;
    float targetColourShift = 0.0f;
    float hueShift = 0.0f;
    bool openScene = false;
    bool focusValid = false;
    bool hasFaces = false;
    bool animalConfirmed = false;
    bool livingSubject = false;
    float focusScale = 1.0f;
    float detailBudget = 0.2f;
    int family = 0;               // 0 brush group, 1 Impressionism, 2 Pointillism, 3 Macchia, 4 impasto group
    LayerSpec primary;

    std::vector<LayerSpec> companions, details, finishing;
    std::vector<int> usedKinds;
    int fx = FinishingFx::none;
    bool fxOnTopLayer = false;    // the FX goes to the top layer after the companions, not the primary
    bool extraTop = false;        // an aged-paint finishing layer leads the finishing list
    // The category table's row for the photo style.
    float pDetailSoftPaint = 0.45f;
};

/** A (kind, weight) entry of the kind tables. */
struct WeightedKind
{
    int kind;
    float weight;
};

/** The kind tables of the plan. */
namespace KindTables
{
    const std::vector<WeightedKind>& brushGroup();
    const std::vector<WeightedKind>& brushDetail();
    const std::vector<WeightedKind>& impastoGroup();
    const std::vector<WeightedKind>& impastoDetail();   // with Soft Paint as its seventh entry
    const std::vector<WeightedKind>& fineDetail();
    const std::vector<WeightedKind>& finishingTable();
}

/** The whole plan: the finishing FX, the style and category factors, the tier and colour plan, the
    subject flags, the family, the primary, companions, detail passes and finishing layers, in the draw
    order the painting depends on. Every draw comes from random. */
PaintingPlan planPainting (const PaintingPhotoFacts& facts, RandomFloatSource& random);

/** The image tier: 0 for a calm photo or an open scene, 2 for a busy one, else 1. */
int imageTier (float busyness, bool openScene);
/** How busy the photo is: with a valid focus map from the mean of its detail level and the detail
    share (0 at 0.42 and below, 1 at 0.72 and above), else from the two shares. */
float photoBusyness (const PaintingPhotoFacts& facts);

/** The tier, colour class with its targets and the stroke strength by the photo's category (forcedTier
    -1 for none; plan.tier holds the image tier on entry). */
void planBySubject (PaintingPlan& plan, int forcedTier, RandomFloatSource& random);
/** The weight of a stroke family under the plan's style, tier and category. */
float familyWeight (const PaintingPlan& plan, int family);
/** A kind drawn from list by weight times kindWeightFactor; excluded kinds and the kinds the plan's
    style, tier or first kind rule out are skipped. All weights 0: the first eligible entry; nothing
    eligible (or an empty list): tache. */
int pickWeightedKind (const std::vector<WeightedKind>& list, const std::vector<int>& exclusions,
                      const std::vector<int>& usedKinds, const PaintingPlan& plan, RandomFloatSource& random);
/** A kind's weight times the factors of the style, the tier, the category and the kinds used so far. */
float kindWeightFactor (int kind, float weight, const PaintingPlan& plan, const std::vector<int>& usedKinds);

/** Sets the stroke size of every planned layer (companions, details; finishing layers keep 0.2). */
void planStrokeSizes (PaintingPlan& plan, RandomFloatSource& random);
