// The light and detail-ellipse tools on every layer kind: which kinds offer them in their tool bar, and on
// each that does, a drag of the tool in a document view changes the layer's stored settings, asks for a
// render where the tool should, and is one undo step.

#include "app/catalogue/LayerPrototypeTable.h"
#include "effects/stroke/VelimoraEffect.h"
#include "imaging/lighting/SxLight.h"
#include "imaging/lighting/SxShading.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/SaveOptions.h"
#include "platform/document/GenericAppDocument.h"
#include "support/OpenLayerPage.h"
#include "tools/SxEllipseTool.h"
#include "tools/SxLightTool.h"
#include "widgets/buttons/SxImageButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
    using P = juce::Point<int>;

    // The test compares each flag with whether toolNamed finds a tool whose button is called
    // "lightTool" or "ellipseTool".
    struct Offers
    {
        bool light;
        bool ellipse;
    };

    // What each kind's tool bar offers. The brush-stroke kinds carry the light tool; the detail ellipses
    // belong to the kinds that paint finer dabs inside them.
    const std::map<juce::String, Offers>& expectedOffers()
    {
        // Built once and keyed by class name, so the loops over it run in name order, not
        // registration order. A new kind that can be created needs a row here, or the first test
        // stops at it.
        static const std::map<juce::String, Offers> table {
            { "CanvasEffectV2",         { false, false } },
            { "VelimoraEffect",         { true,  true  } },
            { "Impressionism",          { true,  true  } },
            { "PointillismD",           { true,  true  } },
            { "GardenVelimoraEffect",   { true,  true  } },
            { "ImpressionEffect",       { true,  false } },
            { "Macchia",                { true,  true  } },
            { "OilDetailEffect",        { true,  true  } },
            { "PetalStrokeEffect",      { true,  true  } },
            { "PaletteKnifeEffect",     { true,  true  } },
            { "FlatImpastoEffect",      { true,  true  } },
            { "OilFusionEffect",        { true,  true  } },
            { "MacchiaFusionEffect",    { true,  true  } },
            { "MacchiaDetailEffect",    { true,  true  } },
            { "BokehImpastoEffect",     { true,  true  } },
            { "StylizedColorEffect",    { false, false } },
            { "StylizedColorSubLayer",  { false, false } },
            { "TextureReliefSubLayer",  { true,  false } },
            { "AgedPaintSubLayer",      { false, false } },
            { "GlazeSubLayer",          { true,  false } },
            { "VelimoraSignatureLayer", { false, false } },
            { "OriginalLayer",          { false, false } },
            { "GlazeEffect",            { true,  false } },
            { "AgedPaint",              { false, false } },
            { "AbrasionEffect",         { true,  false } },
            { "Tratto",                 { false, false } },
            { "OilContoursEffect",      { true,  true  } },
        };
        return table;
    }

    // Matches the name of the tool's button, not its type, so callers that need the concrete tool
    // cast the result. Gives nullptr when the layer has no such tool.
    SxTool* toolNamed (Layer& layer, const juce::String& name)
    {
        for (auto* tool : layer.getTools())
            if (tool->getButton().getName() == name)
                return tool;
        return nullptr;
    }

    // Saves into a fresh property set and returns its XML as text, so two states of a layer can be
    // compared as strings or searched for a key.
    juce::String storedSettings (Layer& layer)
    {
        SxPropertySet set;
        layer.saveSettings (set, SaveOptions());
        return set.createXml()->toString();
    }

    // A layer of a kind with its Adjust page and tool bar open, as the main component opens them, over a
    // grey source shown in a document view of a window of its own.
    struct OpenKind
    {
        // The layer is wired to the callback before its page and tool bar are built. When the
        // table cannot create the kind, the layer stays null and the constructor returns early, so
        // a test must check it before use.
        explicit OpenKind (const juce::String& className)
            : callback (600, 400), window (900, 600), view (false), layer (LayerPrototypeTable::create (className))
        {
            // These values are shared between layers. Resetting them here and in the destructor
            // keeps one kind's values from reaching the next.
            ManualBrushValues::resetShared();
            callback.image->fill (packColor (255, 128, 128, 128));
            window.addAndMakeVisible (view);
            view.setBounds (window.getLocalBounds());
            view.setDisplayImage (callback.image.get());
            view.fitToView (false);
            services.documentView = &view;
            if (layer == nullptr)
                return;
            layer->setLayerCallback (&callback);
            layer->getMainUI();
            layer->createToolPanel();
        }
        // The view lets go of its active tool before the panels close and the layer is destroyed,
        // so it is not left pointing at a tool of a layer that is gone. The layer may be null
        // here, as after an early return of the constructor.
        ~OpenKind()
        {
            view.setActiveTool (nullptr);
            if (layer != nullptr)
                layer->panelsClosed();
            ManualBrushValues::resetShared();
        }

        void activate (SxTool& tool)
        {
            tool.documentView = &view;
            view.setActiveTool (&tool);
            tool.setSelected (true);
        }

        // Converts an image point to whole window pixels. View coordinates serve as window
        // coordinates because the view fills the window from its upper left corner.
        P toWindow (const SxVertex& image) const
        {
            const auto v = view.imageToView (image);
            return { juce::roundToInt (v.x), juce::roundToInt (v.y) };
        }


        FakeAppServices services;
        SourceImageCallback callback;
        GuiTestSupport::TestWindow window;
        GenericAppDocument view;
        // Declared last, so it is destroyed first, while the callback and the view it was
        // connected to still exist.
        std::unique_ptr<Layer> layer;
    };
}

TEST (ShapeToolKinds, EachKindOffersTheLightAndEllipseToolsOfItsTable)
{
    for (const auto& row : LayerPrototypeTable::rows())
    {
        OpenKind open (row.className);
        // A row may name a kind that cannot be created; it has no tool bar to compare.
        if (open.layer == nullptr)
            continue;
        const auto expected = expectedOffers().find (row.className);
        ASSERT_NE (expected, expectedOffers().end()) << row.className;
        EXPECT_EQ (toolNamed (*open.layer, "lightTool") != nullptr, expected->second.light) << row.className;
        EXPECT_EQ (toolNamed (*open.layer, "ellipseTool") != nullptr, expected->second.ellipse) << row.className;
    }
}

// The selected light's handle dragged to the horizon on the right: the light turns, the stored shading
// changes, the layer renders again, one undo step.
TEST (ShapeToolKinds, TheLightToolReaimsTheLightOfEveryKindThatOffersIt)
{
    for (const auto& [className, offers] : expectedOffers())
    {
        if (! offers.light)
            continue;
        SCOPED_TRACE (className);
        OpenKind open (className);
        ASSERT_NE (open.layer, nullptr);
        auto* effect = dynamic_cast<VelimoraEffect*> (open.layer.get());
        auto* tool = dynamic_cast<SxLightTool*> (toolNamed (*open.layer, "lightTool"));
        ASSERT_NE (effect, nullptr);
        ASSERT_NE (tool, nullptr);
        auto& lights = effect->getShading().lights;
        ASSERT_FALSE (lights.empty()) << "no light to aim";
        // A reference to the effect's own light: the angles set below are where the drag starts,
        // and the checks after it read what the tool wrote.
        auto& light = *lights.front();
        light.azimuth = 0.3f;
        light.elevation = 0.6f;

        open.activate (*tool);
        const auto before = storedSettings (*open.layer);
        // Cleared so that a set flag after the drag comes from the drag, not from opening the
        // layer.
        open.layer->setNeedsRender (false);
        const int undoBefore = open.callback.undoSnapshots;

        const auto box = open.view.getImageBoxInView();
        const float cx = (box.minX + box.maxX) / 2.0f, cy = (box.minY + box.maxY) / 2.0f;
        // The box includes both edge pixels, hence the added 1. Edges at 0 and 899 give a width of
        // 900 and a half width of 450.
        const int hw = (int) (box.maxX - box.minX + 1.0f) / 2;
        const auto handle = tool->getLightHandlePosition (light);
        // Level with the centre and to its right, which must read as azimuth 0; this distance out
        // must read as elevation 2/3.
        const P target (juce::roundToInt (cx + (float) hw * (float) SxLightTool::horizon / 2.0f), juce::roundToInt (cy));
        // The drag passes through a point off the straight path first, so the light has to follow
        // the last position, and both moves together must count as one undo step.
        open.window.dragThrough ({ juce::roundToInt (handle.x), juce::roundToInt (handle.y) },
                          { P (juce::roundToInt (handle.x) + 30, juce::roundToInt (handle.y) + 20), target });

        // The tolerances leave room for the mouse positions being rounded to whole pixels.
        EXPECT_NEAR (light.azimuth, 0.0f, 0.01f);
        EXPECT_NEAR (light.elevation, 2.0f / 3.0f, 0.02f);
        EXPECT_NE (storedSettings (*open.layer), before) << "the stored shading did not change";
        EXPECT_TRUE (open.layer->needsRender()) << "no render after the light moved";
        EXPECT_EQ (open.callback.undoSnapshots - undoBefore, 1);
    }
}

// "+" adds the default ellipse (one undo step, stored); its right handle dragged out turns and widens it
// (one more step); "Apply" renders the finer dabs inside it.
TEST (ShapeToolKinds, TheEllipseToolPlacesADetailEllipseOnEveryKindThatOffersIt)
{
    for (const auto& [className, offers] : expectedOffers())
    {
        if (! offers.ellipse)
            continue;
        SCOPED_TRACE (className);
        OpenKind open (className);
        ASSERT_NE (open.layer, nullptr);
        auto* effect = dynamic_cast<VelimoraEffect*> (open.layer.get());
        auto* tool = dynamic_cast<SxEllipseTool*> (toolNamed (*open.layer, "ellipseTool"));
        ASSERT_NE (effect, nullptr);
        ASSERT_NE (tool, nullptr);
        open.activate (*tool);
        open.layer->setNeedsRender (false);
        // A layer without ellipses stores no such key, so finding it after the add shows that the
        // ellipse was saved.
        EXPECT_FALSE (storedSettings (*open.layer).contains ("numberEllipses"));

        int undo = open.callback.undoSnapshots;
        sendControlChange (*effect, "addEllipseTool");
        ASSERT_EQ (effect->getEllipses().size(), 1u);
        EXPECT_EQ (open.callback.undoSnapshots - undo, 1);
        EXPECT_TRUE (storedSettings (*open.layer).contains ("numberEllipses"));

        // A copy, not a reference, because the drag changes the effect's ellipse and the old
        // radius is needed for comparison.
        const auto e = effect->getEllipses().front();
        const auto stored = storedSettings (*open.layer);
        const auto centre = open.view.imageToView (e.centre);
        const juce::Point<float> c (centre.x, centre.y);
        // One and a half times the horizontal radius, in view pixels. A radius of 40 at zoom 1.5
        // gives 40 * 1.5 * 1.5 = 90.
        const float reach = e.radii.x * open.view.getZoom() * 1.5f;
        // Sine goes to x and cosine to y, so angle 0 points straight down and a quarter turn
        // points right. With a reach of 90, angle 1.4 lies about 89 right and 15 below the centre,
        // and 0.8 about 65 right and 63 below.
        const auto onCircle = [&] (double angle) {
            return P (juce::roundToInt (c.x + reach * (float) std::sin (angle)), juce::roundToInt (c.y + reach * (float) std::cos (angle)));
        };
        // Counted afresh, so the step made by adding the ellipse is not included.
        undo = open.callback.undoSnapshots;
        // All three points lie at the same distance from the centre, so the later moves turn the
        // ellipse while its width stays at 1.5 times the old one.
        open.window.dragThrough (open.toWindow (e.handlePoint (1)), { onCircle (1.4), onCircle (1.1), onCircle (0.8) });
        const auto& moved = effect->getEllipses().front();
        // Allows three view pixels, converted to image units by the zoom. At zoom 1.5 a radius of
        // 40 must become 60, give or take 2.
        EXPECT_NEAR (moved.radii.x, e.radii.x * 1.5f, 3.0f / open.view.getZoom());
        EXPECT_EQ (open.callback.undoSnapshots - undo, 1);
        EXPECT_NE (storedSettings (*open.layer), stored) << "the stored ellipse did not change";

        sendControlChange (*effect, "applyEllipseButton");
        EXPECT_TRUE (open.layer->needsRender()) << "Apply did not render the ellipse's detail";
    }
}
