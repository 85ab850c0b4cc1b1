/*
 * Checks the fixed table of layer kinds and the catalogue that groups layer prototypes for
 * choosing. The first test walks the table row by row against an expected order and creates each
 * kind by name. The second fills a catalogue by calls whose order matters, since a layer goes into
 * whichever category or sub-category is open, then looks the layers up by index, name and search
 * order.
 */
#include "app/catalogue/LayerCatalogue.h"
#include "app/catalogue/LayerPrototypeTable.h"

#include "support/TestLayerKinds.h"

#include <gtest/gtest.h>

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
    // Stops the test on a wrong size, since the loop indexes names by the table's length.
    ASSERT_EQ (table.size(), 27u);
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_STREQ (table[i].className, names[i]) << i;
        // Rows 16 to 19, StylizedColorSubLayer to GlazeSubLayer, must be in the subLayers registry
        // and the other rows must not.
        const bool fx = i >= 16 && i <= 19;
        EXPECT_EQ (table[i].registry == Registry::subLayers, fx) << names[i];
        // Every kind that exists makes a layer whose stored name is the row's.
        if (auto layer = create (names[i]))
            EXPECT_EQ (layer->getClassName(), juce::String (names[i]));
    }
    EXPECT_NE (create ("CanvasEffectV2"), nullptr);
    EXPECT_EQ (create ("NoSuchLayer"), nullptr);
}

TEST (LayerCatalogue, BuildingFindingAndSearchOrder)
{
    // The catalogue is given the addresses of these layers, so they are declared first and outlive
    // it.
    TestLayerKinds::ColourLayer a, b, c, d;
    a.setLayerName ("a");
    LayerCatalogue catalogue;
    catalogue.addLayer (&a);   // no category yet: nothing
    EXPECT_TRUE (catalogue.isEmpty());

    catalogue.addCategory ("First", {});
    catalogue.addSubCategory ("Sub");
    catalogue.addLayer (&a);
    catalogue.endSubCategory();
    catalogue.addLayer (&b);
    catalogue.addCategory ("Second", {});
    catalogue.addLayer (&c);
    catalogue.addLayer (&d);

    EXPECT_EQ (catalogue.getNames(), juce::StringArray ({ "First", "Second" }));
    EXPECT_EQ (catalogue.getCurrentCategory(), 1);
    EXPECT_EQ (catalogue.findCategory ("Second"), 1);
    // An unknown name also gives 0, the index of "First", so the result alone does not reveal a
    // miss.
    EXPECT_EQ (catalogue.findCategory ("None"), 0);
    EXPECT_EQ (catalogue.getCurrentPrototype (1), &d);
    EXPECT_EQ (catalogue.getCurrentPrototype (2), nullptr);
    EXPECT_EQ (catalogue.getCurrentPrototype (-1), nullptr);
    // Own lists before sub-category lists, categories in order: b comes before a.
    EXPECT_EQ (catalogue.getAllPrototypes(), (std::vector<Layer*> { &b, &a, &c, &d }));
    // Layer a is left out because it was added while "Sub" was open.
    EXPECT_EQ (catalogue.getTopLevelPrototypes(), (std::vector<Layer*> { &b, &c, &d }));
    EXPECT_EQ (catalogue.findPrototypeByDisplayName (b.getDisplayName()), &b);
    ASSERT_NE (catalogue.findSubCategory ("Sub"), nullptr);
    EXPECT_EQ (catalogue.findSubCategory ("Sub")->layers, std::vector<Layer*> { &a });
}
