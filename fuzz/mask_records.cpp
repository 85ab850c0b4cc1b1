// The mask records a layer keeps in its settings, read from a property-set stream: painted strokes,
// selective-mask outlines, point-mask strokes and point lists, detail ellipses, the mask recipe and the
// density bands.

#include "FuzzSupport.h"

#include "imaging/storage/SxPropertySet.h"
#include "layers/masks/DetailEllipseKeys.h"
#include "layers/masks/MaskList.h"
#include "layers/masks/PointMaskStroke.h"
#include "layers/masks/SelectMaskData.h"
#include "layers/masks/SelectMaskRecipe.h"
#include "layers/masks/SxStroke.h"

namespace
{
    // The sizes differ by a factor of two each way, 1000 x 800 against 500 x 400, so positions
    // saved for one and loaded for the other have a real change of size to deal with.
    const SxVertex storedSize (1000.0f, 800.0f), sourceSize (500.0f, 400.0f);
}

VELIMORA_FUZZ_SEEDS (mask_records)
{
    SxStroke stroke = SxStroke::fromPoints ({ SxVertex (10.0f, 20.0f, 0.5f), SxVertex (300.0f, 40.0f, 1.0f) }, 0xFF8040FFu, 0.75f);
    SxBezierCurve curve;
    curve.segments.push_back ({ SxVertex (10.0f, 20.0f), SxVertex (30.0f, 40.0f), SxVertex (50.0f, 60.0f) });
    curve.closed = true;
    SelectMaskData mask;
    mask.strokes = { stroke };
    mask.curves = { curve };
    PointMaskStroke pointStroke;
    pointStroke.points = { SxVertex (100.0f, 80.0f), SxVertex (500.0f, 400.0f) };
    pointStroke.shouldRemove = true;
    SxEllipse ellipse;
    ellipse.centre = SxVertex (500.0f, 400.0f);
    ellipse.radii = SxVertex (100.0f, 50.0f);
    ellipse.angle = 0.5;
    SelectMaskRecipe recipe;
    recipe.Mode = 5;
    recipe.RegionalRole = 3;
    recipe.RegionalBudget = 0.25f;

    // All records go into one set under their own keys, which lets a single seed reach each loader
    // of the target.
    SxPropertySet set;
    stroke.save (set, "stroke");
    mask.save (set, "mask");
    // The second stroke is left at its defaults, as is the second mask of the band list below, so
    // the seed also holds entries without points.
    savePointMaskStrokes ({ pointStroke, PointMaskStroke() }, set);
    DetailEllipseKeys::save ({ ellipse, ellipse }, set, storedSize);
    saveSelectMaskRecipe (recipe, set, "recipe");
    saveMaskList ({ mask, SelectMaskData() }, set, "band");
    return { FuzzSupport::bytesOf (set) };
}

// Every loader reads the same set, so one damaged stream is tried against all record kinds; each
// fills a fresh object and does not depend on the loaders before it.
VELIMORA_FUZZ_TARGET (mask_records)
{
    SxPropertySet set;
    FuzzSupport::readSet (set, data, size);

    SxStroke stroke;
    stroke.load (set, "stroke");
    SelectMaskData mask;
    mask.load (set, "mask");
    PointMaskStrokeList pointStrokes;
    loadPointMaskStrokes (pointStrokes, set, storedSize, sourceSize);
    SxVertexList points;
    readPointListXml (points, set, "pointList0");
    std::vector<SxEllipse> ellipses;
    DetailEllipseKeys::load (ellipses, set, sourceSize);
    SelectMaskRecipe recipe;
    loadSelectMaskRecipe (recipe, set, "recipe");
    FuzzSupport::require (recipe.RegionalRole >= 0 && recipe.RegionalRole <= 7, "recipe role in 0..7");
    // A budget that is not a number fails too, because both comparisons are then false.
    FuzzSupport::require (recipe.RegionalBudget >= 0.0f && recipe.RegionalBudget <= 1.0f, "recipe budget in 0..1");
    MaskList bands;
    loadMaskList (bands, set, "band");
    // Ties the list to what the stream really holds: a set of 3 entries may yield at most 3 bands
    // and an empty set none, however large a count the text claims.
    FuzzSupport::require (bands.size() <= (size_t) set.getAllProperties().size(), "band count bounded by the entries");
    return 0;
}
