/*
 * Checks working photo sizes, dropped file suffixes, the layer prototype table and the layer
 * catalogue against fixed expectations. The first two tests run tables of cases and print the
 * failing input, so a new rule is usually one more row. The other two pin down order as well as
 * content, so reordering prototypes or changing the catalogue's search order fails here.
 */
#include "app/LayerCatalogue.h"
#include "app/LayerPrototypeTable.h"
#include "app/WorkingPhotoSize.h"
#include "platform/PhotoDropFilter.h"

#include "support/TestLayerKinds.h"

#include <gtest/gtest.h>

TEST (WorkingPhotoSize, FitsIntoTheInclusiveBounds)
{
    // Both edges count: bounds of 0 to 1300 allow 1301 pixels, so the longer side ends at 1301 or
    // 2501.
    const juce::Rectangle<int> generic (0, 0, 1300, 1300), product (0, 0, 2500, 2500);
    struct Case { int w, h; juce::Rectangle<int> bounds; int ew, eh; };
    // The shorter side is not a plain truncation or rounding up of the exact ratio: 600 * 2501 /
    // 800 is 1875.75 and gives 1875, yet 100 * 2501 / 24000 is about 10.4 and gives 11.
    const Case cases[] = {
        { 800, 600, product, 2501, 1875 },   // scaled up as well
        { 800, 600, generic, 1301, 975 },
        { 600, 800, generic, 975, 1301 },
        { 4000, 3000, generic, 1301, 975 },
        { 1301, 1301, generic, 1301, 1301 },
        { 1, 500, generic, 1, 500 },         // a side of 1 keeps the size
        { 700, 1, product, 700, 1 },
        { 24000, 100, product, 2501, 11 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (computeWorkingPhotoSize (c.w, c.h, c.bounds), juce::Point<int> (c.ew, c.eh)) << c.w << " x " << c.h;
}

TEST (PhotoDropFilter, SuffixesIgnoringCase)
{
    struct Case { juce::StringArray files; bool accepted; };
    const Case cases[] = {
        { { "/p/PHOTO.JPG" }, true },
        { { "/p/scan.bmp" }, true },
        { { "/p/notes.txt" }, false },
        { { "/p/raw.Nef", "/p/notes.txt" }, true },
        { { "/p/notes.txt", "/p/picture.TVPP" }, true },
        { { "/p/old.tlp" }, true },
        { { "/p/archivejpg" }, true },        // a plain suffix test, without the dot
        { { "/p/x.gif" }, false },
        { {}, false },
    };
    // One accepted file is enough for the whole drop, and an empty list is refused. The second
    // argument supplies a further suffix, matched here by picture.TVPP.
    for (const auto& c : cases)
        EXPECT_EQ (PhotoDropFilter::anyAccepted (c.files, "tvpp"), c.accepted) << c.files.joinIntoString (",");
}

TEST (LayerPrototypeTable, TheProductsKindsInRegistrationOrder)
{
    using namespace LayerPrototypeTable;
    const char* const names[] = {
        "CanvasEffectV2", "VelimoraEffect", "Impressionism", "PointillismD", "GardenVelimoraEffect", "ImpressionEffect",
        "Macchia", "OilDetailEffect", "PetalStrokeEffect", "PaletteKnifeEffect", "FlatImpastoEffect", "OilFusionEffect",
        "MacchiaFusionEffect", "MacchiaDetailEffect", "BokehImpastoEffect", "StylizedColorEffect", "StylizedColorSubLayer",
        "TextureReliefSubLayer", "AgedPaintSubLayer", "GlazeSubLayer", "VelimoraSignatureLayer", "OriginalLayer",
        "GlazeEffect", "AgedPaint", "AbrasionEffect", "Tratto", "OilContoursEffect" };
    const auto& table = rows();
    // Must stop the test on a mismatch, because the loop indexes names by the table's size.
    ASSERT_EQ (table.size(), 27u);
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_STREQ (table[i].className, names[i]) << i;
        // Rows 16 to 19 run from StylizedColorSubLayer to GlazeSubLayer; a row inserted before
        // them shifts this range.
        const bool fx = i >= 16 && i <= 19;
        EXPECT_EQ (table[i].registry == Registry::subLayers, fx) << names[i];
        // Every kind that exists makes a layer whose stored name is the row's.
        if (auto layer = create (names[i]))
            EXPECT_EQ (layer->getClassName(), juce::String (names[i]));
    }
    // The loop skips kinds for which create returns null, so this line makes sure at least one
    // kind is really built.
    EXPECT_NE (create ("CanvasEffectV2"), nullptr);
    EXPECT_EQ (create ("NoSuchLayer"), nullptr);
}

TEST (LayerCatalogue, BuildingFindingAndSearchOrder)
{
    // Declared before the catalogue so they outlive it; the expectations compare their addresses.
    TestLayerKinds::ColourLayer a, b, c, d;
    a.setLayerName ("a");
    LayerCatalogue catalogue;
    catalogue.addLayer (&a);   // no category yet: nothing
    EXPECT_TRUE (catalogue.isEmpty());

    catalogue.addCategory ("First", {});
    catalogue.addSubCategory ("Sub");
    catalogue.addLayer (&a);
    // Closing the sub-category sends b to First's own list; a stays in Sub and is therefore absent
    // from the top-level prototypes.
    catalogue.endSubCategory();
    catalogue.addLayer (&b);
    catalogue.addCategory ("Second", {});
    catalogue.addLayer (&c);
    catalogue.addLayer (&d);

    EXPECT_EQ (catalogue.getNames(), juce::StringArray ({ "First", "Second" }));
    EXPECT_EQ (catalogue.getCurrentCategory(), 1);
    EXPECT_EQ (catalogue.findCategory ("Second"), 1);
    // An unknown name yields 0, the same index as First, so the result alone cannot show that a
    // category exists.
    EXPECT_EQ (catalogue.findCategory ("None"), 0);
    // Indexes count within the current category, Second: 1 is d, and 2 is already past the end.
    EXPECT_EQ (catalogue.getCurrentPrototype (1), &d);
    EXPECT_EQ (catalogue.getCurrentPrototype (2), nullptr);
    EXPECT_EQ (catalogue.getCurrentPrototype (-1), nullptr);
    // Own lists before sub-category lists, categories in order: b comes before a.
    EXPECT_EQ (catalogue.getAllPrototypes(), (std::vector<Layer*> { &b, &a, &c, &d }));
    EXPECT_EQ (catalogue.getTopLevelPrototypes(), (std::vector<Layer*> { &b, &c, &d }));
    EXPECT_EQ (catalogue.findPrototypeByDisplayName (b.getDisplayName()), &b);
    ASSERT_NE (catalogue.findSubCategory ("Sub"), nullptr);
    EXPECT_EQ (catalogue.findSubCategory ("Sub")->layers, std::vector<Layer*> { &a });
}
