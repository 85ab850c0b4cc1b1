/*
 * Covers a placed, rotatable rectangle and a line segment: dragging handles, moving between
 * containers, and storage as nested XML under a key of a parent property set. Saving in mode 1
 * normalises the numbers by the document size, and loading refits them to the size of the document
 * they are opened in. The stored-form tests therefore save, look into the nested set or load it
 * again, and compare with values worked out by hand. A missing key resets a placement but leaves a
 * segment as it was.
 */
#include "imaging/geometry/SxPlacement.h"
#include "imaging/geometry/SxSegment.h"
#include "imaging/storage/SxPropertySet.h"

#include "support/PlacedItems.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    SxPlacement makePlacement (float cx, float cy, float w, float h, double orientation = 0.0)
    {
        return PlacedItems::placed<SxPlacement> (cx, cy, w, h, orientation);
    }

    // Returns an empty set when the key holds no XML, so a failed save shows up as missing values
    // in the caller's checks.
    SxPropertySet nestedSet (const SxPropertySet& parent, const char* key)
    {
        SxPropertySet set;
        if (auto xml = parent.getXmlValue (key))
            set.restoreFromXml (*xml);
        return set;
    }
}

TEST (SxPlacementDragHandle, KindsAndConstraints)
{
    // px and py are where the handle is dragged to; w, h, cx and cy are the expected result.
    // Corner sizes are measured from the opposite corner: (100, 50) against (-50, -50) gives 150 x
    // 100, centred on (25, 0). Dragging across the anchor stops at the minimum of 10, with the
    // centre at -50 + 5 = -45.
    struct Case
    {
        const char* name;
        int kind;
        float px, py;
        bool constrained, keepCentre;
        float w, h, cx, cy;
    };
    // 100 x 100 item at (0, 0), minimum size 10 x 10.
    const Case cases[] = {
        { "bottom-right corner, anchor stays", 3, 100, 50, false, false, 150, 100, 25, 0 },
        { "bottom-right corner about the centre", 3, 100, 50, false, true, 150, 100, 0, 0 },
        { "top-left corner, anchor stays", 0, -70, -60, false, false, 120, 110, -10, -5 },
        { "bottom-left corner", 1, -60, 80, false, false, 110, 130, -5, 15 },
        { "top-right corner", 2, 60, -80, false, false, 110, 130, 5, -15 },
        { "constrained corner keeps the ratio (width leads)", 3, 150, 0, true, false, 200, 200, 50, 50 },
        { "constrained corner keeps the ratio (height leads)", 3, 0, 250, true, false, 300, 300, 100, 100 },
        { "top edge", 4, 30, -70, false, false, 100, 120, 0, -10 },
        { "top edge constrained moves both edges", 4, 30, -70, true, false, 100, 140, 0, 0 },
        { "bottom edge", 5, 0, 70, false, false, 100, 120, 0, 10 },
        { "left edge", 6, -80, 5, false, false, 130, 100, -15, 0 },
        { "right edge constrained", 7, 60, 0, true, false, 120, 100, 0, 0 },
        { "corner dragged across its anchor stops at the minimum", 3, -200, -200, false, false, 10, 10, -45, -45 },
        { "edge dragged across its anchor stops at the minimum", 7, -200, 0, false, false, 10, 100, -45, 0 },
        { "unknown kind changes nothing", 9, 500, 500, false, false, 100, 100, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a new item, because dragHandle changes it in place. A constrained corner
        // takes the larger ratio for both sides: (150, 0) asks for 200 x 50 and gets 200 x 200. A
        // constrained edge moves its opposite edge by the same amount: 20 up at the top gives 100
        // + 2 * 20 = 140 and leaves the centre alone.
        auto p = makePlacement (0, 0, 100, 100);
        p.dragHandle (c.kind, SxVertex (c.px, c.py), c.constrained, c.keepCentre, SxVertex (10, 10));
        EXPECT_NEAR (p.size.x, c.w, 1e-4);
        EXPECT_NEAR (p.size.y, c.h, 1e-4);
        EXPECT_NEAR (p.centre.x, c.cx, 1e-4);
        EXPECT_NEAR (p.centre.y, c.cy, 1e-4);
    }
}

TEST (SxPlacementDragHandle, RotatedCornerKeepsTheOppositeCornerInPlace)
{
    auto p = makePlacement (200, 150, 120, 80, 0.6);
    // Copied before the drag, since p's own corners change with it. Corner 0 is opposite the
    // bottom-right handle and must stay where it is.
    const SxVertex anchor = p.corner0;
    const SxVertex dragTo (p.corner3.x + 30, p.corner3.y + 10);
    p.dragHandle (SxPlacement::bottomRight, dragTo, false, false, SxVertex (1, 1));
    p.updateGeometry();
    EXPECT_NEAR (p.corner0.x, anchor.x, 1e-3);
    EXPECT_NEAR (p.corner0.y, anchor.y, 1e-3);
    // The dragged corner lands on the point's projection onto the item's axes: the point itself here,
    // since it is a corner of the new rectangle.
    float u = dragTo.x, v = dragTo.y;
    // Replaces u and v by fractions of the item's width and height, with rotation taken out; (1,
    // 1) is the bottom-right corner.
    p.mapToUnitSquare (u, v);
    EXPECT_NEAR (u, 1.0f, 1e-4);
    EXPECT_NEAR (v, 1.0f, 1e-4);
}

TEST (SxPlacementTransfer, MovesIntoAnotherContainer)
{
    const auto source = makePlacement (0, 0, 100, 100);
    const auto target = makePlacement (500, 300, 200, 50, 0.25);
    auto p = makePlacement (25, -25, 20, 10, 0.1);
    // The target comes first, the source second. Sizes scale by the ratio of the containers, 20 *
    // 200 / 100 = 40 and 10 * 50 / 100 = 5, and the angle gains the difference between them, 0.1 +
    // 0.25.
    p.transferBetween (target, source);
    EXPECT_NEAR (p.size.x, 40, 1e-4);
    EXPECT_NEAR (p.size.y, 5, 1e-4);
    EXPECT_NEAR (p.orientation, 0.35, 1e-6);
    // (u, v) = (0.75, 0.25) of the source lands at the same (u, v) of the target.
    float u = p.centre.x, v = p.centre.y;
    target.mapToUnitSquare (u, v);
    EXPECT_NEAR (u, 0.75f, 1e-4);
    EXPECT_NEAR (v, 0.25f, 1e-4);

    // A container without width leaves the size as it is instead of making it infinite.
    auto q = makePlacement (0, 0, 20, 10);
    q.transferBetween (target, makePlacement (0, 0, 0, 100));
    EXPECT_TRUE (std::isfinite (q.size.x));
    EXPECT_TRUE (std::isfinite (q.centre.x) && std::isfinite (q.centre.y));
}

TEST (SxPlacementStoredForm, KeysInOrderAndNormalisedInModeOne)
{
    auto p = makePlacement (500, 250, 200, 100, 0.5);
    p.isSelected = true;
    SxPropertySet parent;
    // Mode 1 scales x values by 1000 / 2000, so centre 500 is stored as 250 and width 200 as 100.
    // The document is 1000 high, which leaves the y values unchanged.
    p.save (parent, "placement", SxVertex (2000, 1000), 1);

    auto set = nestedSet (parent, "placement");
    // The order is checked as well as the names, so adding or moving a property alters the stored
    // form and fails here.
    const char* keys[] = { "origImageSize.x", "origImageSize.y", "transform.center.x", "transform.center.y",
                           "transform.scale.x", "transform.scale.y", "transform.orientation", "isSelected" };
    const char* values[] = { "2000", "1000", "250", "250", "100", "100", "0.5", "1" };
    ASSERT_EQ (set.getAllProperties().size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (keys[i]);
        EXPECT_EQ (set.getAllProperties().getAllKeys()[i], juce::String (keys[i]));
        EXPECT_EQ (set.getValue (keys[i]), juce::String (values[i]));
    }
    EXPECT_TRUE (parent.getValue ("placement").startsWith ("<?xml"));
    EXPECT_FALSE (parent.getValue ("placement").containsChar ('\n'));

    // Any other mode writes the values as they are.
    p.save (parent, "plain", SxVertex (2000, 1000), 4);
    EXPECT_EQ (nestedSet (parent, "plain").getValue ("transform.center.x"), "500");
}

TEST (SxPlacementStoredForm, LoadRefitsToTheDocument)
{
    // Mode 3 takes 1000 x 500 into 2000 x 2000 with ratio min(2, 4) = 2. The centre's y becomes
    // 250 * 2 plus the margin (2000 - 1000) / 2, which is 1000. The size gets the ratio but no
    // margin: 400 x 200.
    struct Case
    {
        const char* name;
        SxVertex savedDocument;
        int saveMode;
        SxVertex loadDocument;
        int loadMode;
        float cx, cy, w, h;
    };
    // Saved: centre (500, 250), size 200 x 100.
    const Case cases[] = {
        { "mode 1 normalised into a document twice as wide", { 1000, 1000 }, 1, { 2000, 1000 }, 1, 1000, 250, 400, 100 },
        { "mode 2, same document size: unchanged", { 1000, 500 }, 2, { 1000, 500 }, 2, 500, 250, 200, 100 },
        { "mode 3 fits and centres a stored document", { 1000, 500 }, 3, { 2000, 2000 }, 3, 1000, 1000, 400, 200 },
        { "mode 0 with a stored size fits and centres too", { 1000, 500 }, 0, { 500, 500 }, 0, 250, 250, 100, 50 },
        { "mode 1 data read with mode 2 uses the fill ratio", { 1000, 1000 }, 1, { 2000, 1000 }, 2, 1000, 500, 400, 200 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto saved = makePlacement (500, 250, 200, 100, 0.25);
        SxPropertySet parent;
        saved.save (parent, "p", c.savedDocument, c.saveMode);
        // Saving in a 1000 x 1000 document makes normalised and plain numbers equal, so the
        // expected 1000, 500, 400 and 200 come from the fill ratio max(2, 1) = 2 alone.
        if (c.saveMode == 1 && c.loadMode != 1)
        {
            // Old records without a stored image size are read as normalised with the mode's ratio.
            auto xml = parent.getXmlValue ("p");
            SxPropertySet set;
            set.restoreFromXml (*xml);
            set.removeValue ("origImageSize.x");
            set.removeValue ("origImageSize.y");
            parent.setValue ("p", set.createXml().get());
        }
        SxPlacement loaded;
        loaded.load (parent, "p", c.loadDocument, c.loadMode);
        EXPECT_NEAR (loaded.centre.x, c.cx, 1e-2);
        EXPECT_NEAR (loaded.centre.y, c.cy, 1e-2);
        EXPECT_NEAR (loaded.size.x, c.w, 1e-2);
        EXPECT_NEAR (loaded.size.y, c.h, 1e-2);
        EXPECT_NEAR (loaded.orientation, 0.25, 1e-6);
        EXPECT_NEAR (loaded.corner0.x, loaded.centre.x - c.w * 0.5 * std::cos (0.25) - c.h * 0.5 * std::sin (0.25), 0.05);
    }
}

TEST (SxPlacementStoredForm, MissingKeyLoadsZeros)
{
    SxPropertySet parent;
    auto p = makePlacement (10, 20, 30, 40, 0.5);
    p.isSelected = true;
    // Every field is set beforehand, so a value that load merely left in place would be noticed.
    p.load (parent, "absent", SxVertex (800, 600), 0);
    EXPECT_EQ (p.centre.x, 0.0f);
    EXPECT_EQ (p.centre.y, 0.0f);
    EXPECT_EQ (p.size.x, 0.0f);
    EXPECT_EQ (p.size.y, 0.0f);
    EXPECT_EQ (p.orientation, 0.0);
    EXPECT_FALSE (p.isSelected);
    // With no size there is nothing to hit, not even at the item's own centre.
    EXPECT_FALSE (p.hitTest (SxVertex (0, 0)));
}

TEST (SxPlacementStoredForm, SaveInModeOneWithDocumentWidthZeroWritesFiniteValues)
{
    auto p = makePlacement (30, 40, 50, 60);
    SxPropertySet parent;
    // The normalising factor 1000 / width has no finite value here, so the numbers have to be
    // stored unscaled: 30 stays 30.
    p.save (parent, "p", SxVertex (0, 0), 1);
    const auto set = nestedSet (parent, "p");
    for (const char* key : { "transform.center.x", "transform.center.y", "transform.scale.x", "transform.scale.y" })
    {
        SCOPED_TRACE (key);
        EXPECT_TRUE (std::isfinite (set.getDoubleValue (key, -1.0)));
    }
    EXPECT_EQ (set.getValue ("transform.center.x"), "30");
}

TEST (SxSegmentStoredForm, RoundTripAndMissingKey)
{
    // A negative, a large and a many-digit number check that the text form keeps float precision.
    SxSegment s (SxVertex (1.5f, -2), SxVertex (1e6f, 0.428623f));
    SxPropertySet parent;
    s.save (parent, "edge");
    auto set = nestedSet (parent, "edge");
    EXPECT_EQ (set.getAllProperties().getAllKeys().joinIntoString (","), "mPt1.x,mPt1.y,mPt2.x,mPt2.y");

    SxSegment loaded;
    loaded.load (parent, "edge");
    EXPECT_EQ (loaded.mPt1.x, 1.5f);
    EXPECT_EQ (loaded.mPt1.y, -2.0f);
    EXPECT_EQ (loaded.mPt2.x, 1e6f);
    EXPECT_FLOAT_EQ (loaded.mPt2.y, 0.428623f);

    SxSegment untouched (SxVertex (7, 8), SxVertex (9, 10));
    // Unlike a placement, a segment keeps its points when the key is missing, so callers can set
    // defaults before loading.
    untouched.load (parent, "absent");
    EXPECT_EQ (untouched.mPt1.x, 7.0f);
    EXPECT_EQ (untouched.mPt2.y, 10.0f);
}
