/*
 * Saves ellipses into a property set and loads them back, checking both the stored text and the
 * restored values. Positions and radii are stored relative to a frame of 1000 by 1000, so save and
 * load each need the document size to convert between frame and pixels. One set is therefore
 * loaded with two sizes, and the same entries give different pixel values.
 */
#include "layers/masks/DetailEllipseKeys.h"

#include "imaging/storage/SxPropertySet.h"

#include "support/PlacedItems.h"

#include <gtest/gtest.h>

namespace
{
    using PlacedItems::ellipse;

    // Width and height differ so that swapped axes show up: x is halved on its way into the frame,
    // while y keeps its number because the height is already 1000.
    const SxVertex document (2000.0f, 1000.0f);
}

TEST (DetailEllipseKeys, StoredInTheThousandFrameInKeyOrder)
{
    const std::vector<SxEllipse> ellipses { ellipse (1000.0f, 500.0f, 200.0f, 100.0f, 0.5),
                                            ellipse (400.0f, 250.0f, 50.0f, 20.0f, -1.0) };
    SxPropertySet set;
    DetailEllipseKeys::save (ellipses, set, document);
    EXPECT_EQ (set.getAllProperties().getAllKeys(),
               juce::StringArray ({ "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue", "ellipseRadiusYValue", "mOrientation",
                                    "numberEllipses",
                                    "ellipseXValue1", "ellipseYValue1", "ellipseRadiusXValue1", "ellipseRadiusYValue1", "mOrientation1" }));
    EXPECT_EQ (set.getValue ("ellipseXValue"), "500");
    EXPECT_EQ (set.getValue ("ellipseYValue"), "500");
    EXPECT_EQ (set.getValue ("ellipseRadiusXValue"), "100");
    EXPECT_EQ (set.getValue ("ellipseRadiusYValue"), "100");
    EXPECT_EQ (set.getValue ("mOrientation"), "0.5");
    EXPECT_EQ (set.getValue ("numberEllipses"), "2");
    // 400 * 1000 / 2000 = 200. The first ellipse uses bare keys, so the suffix 1 belongs to the
    // second.
    EXPECT_EQ (set.getValue ("ellipseXValue1"), "200");
    // The layer's own ellipses are left as they were.
    EXPECT_EQ (ellipses[0].centre.x, 1000.0f);

    std::vector<SxEllipse> loaded;
    DetailEllipseKeys::load (loaded, set, document);
    ASSERT_EQ (loaded.size(), 2u);
    EXPECT_EQ (loaded[0].centre.x, 1000.0f);
    EXPECT_EQ (loaded[0].radii.y, 100.0f);
    EXPECT_EQ (loaded[1].centre.y, 250.0f);
    EXPECT_FLOAT_EQ ((float) loaded[1].angle, -1.0f);
    EXPECT_NEAR (loaded[1].cos, std::cos (-1.0), 1e-6); // rotation brought up to date

    // Another document size: the frame maps onto it.
    DetailEllipseKeys::load (loaded, set, SxVertex (500.0f, 500.0f));
    // 500 of 1000 on a width of 500 gives 250.
    EXPECT_EQ (loaded[0].centre.x, 250.0f);
    EXPECT_EQ (loaded[0].centre.y, 250.0f);
}

TEST (DetailEllipseKeys, ZeroRadiiAndEmptyLists)
{
    SxPropertySet none;
    DetailEllipseKeys::save ({}, none, document);
    EXPECT_EQ (none.getAllProperties().size(), 0);
    // Starts with one ellipse so that a load which merely added nothing would fail.
    std::vector<SxEllipse> loaded { ellipse (1.0f, 1.0f, 1.0f, 1.0f, 0.0) };
    DetailEllipseKeys::load (loaded, none, document);
    EXPECT_TRUE (loaded.empty());

    // A zero radius drops the first ellipse but not a suffixed one.
    SxPropertySet set;
    DetailEllipseKeys::save ({ ellipse (10.0f, 10.0f, 0.0f, 5.0f, 0.0), ellipse (20.0f, 20.0f, 0.0f, 0.0f, 0.0) }, set, document);
    DetailEllipseKeys::load (loaded, set, document);
    ASSERT_EQ (loaded.size(), 1u);
    // x = 20 identifies the survivor as the second saved ellipse, although both of its radii are
    // zero.
    EXPECT_EQ (loaded[0].centre.x, 20.0f);

    // A damaged count stays within the entries of the set.
    set.setValue ("numberEllipses", "2147483647");
    DetailEllipseKeys::load (loaded, set, document);
    EXPECT_LE (loaded.size(), (size_t) set.getAllProperties().size());
}
