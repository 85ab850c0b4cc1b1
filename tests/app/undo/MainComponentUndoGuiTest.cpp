/*
 * Checks undo and redo of the main component against a document with a photo and two counting
 * layers, which record how often they are loaded. A push stores a snapshot of the document, and
 * undo or redo loads a neighbouring one. If the snapshot fits the present stack, only the selected
 * layer is reloaded; if the layers differ, the stack is rebuilt from the registered kinds.
 * Reloading starts a render in the background, so the tests wait for renderEnded before they read
 * pixels.
 */
#include "support/RenderTestMain.h"
#include "app/undo/SxUndo.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerRegistry.h"
#include "tools/SxTool.h"

#include "support/GuiTestSupport.h"
#include "support/RenderTestLayers.h"
#include "support/TestPaths.h"

using RenderTestLayers::CountingLayer;

namespace
{
    constexpr PackedColor red = packColor (255, 220, 30, 30);
    constexpr PackedColor green = packColor (255, 30, 200, 60);
    constexpr PackedColor blue = packColor (255, 20, 40, 230);

    // The counting layer kind registered for the stack rebuilds of the test.
    struct RegisteredKinds
    {
        // A rebuild creates its layers from registered prototypes, so the counting kind has to be
        // known before an undo needs it.
        RegisteredKinds() { registerLayerPrototype (new CountingLayer()); }
        ~RegisteredKinds() { clearLayerPrototypes(); }
    };

    struct UndoDocument
    {
        // The photo's own layer is at index 0, so lower is layer 1 and upper is layer 2.
        UndoDocument() : lower (main.add (new CountingLayer (red, 1.0f))), upper (main.add (new CountingLayer (green, 0.5f)))
        {
            auto settings = std::make_unique<juce::PropertiesFile> (home.getFolder().getChildFile ("settings.plist"),
                                                                    juce::PropertiesFile::Options());
            main.setSettingsFile (std::move (settings));
        }

        juce::PropertiesFile& settings() { return *main.getSettingsFile(); }

        // The order of these members matters. The home folder exists before the settings file
        // placed in it, the kinds before the component, and main before the two references, which
        // are bound to layers it holds. Destruction runs the other way.
        ScopedTemporaryHome home;
        RegisteredKinds kinds;
        RenderTestMain main;
        CountingLayer& lower;
        CountingLayer& upper;
    };
}

// The first push keeps the project fresh and counts 1; the second ends that state and counts 2.
TEST (MainComponentUndo, FreshProjectKeysFollowThePushesAfterAnOpen)
{
    UndoDocument document;
    auto& settings = document.settings();
    // What opening a photo leaves.
    settings.setValue ("freshProject", true);
    settings.setValue ("freshProjectUndoCount", "");

    document.main.pushUndo();
    EXPECT_TRUE (settings.getBoolValue ("freshProject"));
    EXPECT_EQ (settings.getValue ("freshProjectUndoCount"), "1");
    document.main.pushUndo();
    // The default is true, so this passes only if the key is really stored as false.
    EXPECT_FALSE (settings.getBoolValue ("freshProject", true));
    EXPECT_EQ (settings.getValue ("freshProjectUndoCount"), "2");
    // With the fresh-project keys set, two pushes lead to position 1; without them, the test of
    // the empty history below expects 2.
    EXPECT_EQ (document.main.getUndoHistory().getPosition(), 1);

    // Without a working photo nothing is pushed or counted.
    document.main.working = {};
    document.main.pushUndo();
    EXPECT_EQ (settings.getValue ("freshProjectUndoCount"), "2");
    EXPECT_EQ (document.main.getUndoHistory().getPosition(), 1);
}

// The snapshot names a layer to reload only if exactly one is selected; with none or several it
// gives -1.
TEST (MainComponentUndo, ActiveUndoLayerOnlyWithOneSelection)
{
    UndoDocument document;
    auto& stack = *document.main.getLayerManager();
    struct Case { const char* name; std::vector<int> selected; int active; };
    const Case cases[] = {
        { "none selected", {}, -1 },
        { "the upper layer", { 2 }, 2 },
        { "the lower layer", { 1 }, 1 },
        { "two layers", { 1, 2 }, -1 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears the selection left by the previous case. The calls below pass false, which adds
        // to the selection instead of replacing it.
        stack.selectLayer (nullptr, true);
        for (int index : c.selected)
            stack.selectLayer (stack.getLayer (index), false);
        const auto snapshot = document.main.makeUndoSnapshot();
        EXPECT_EQ (snapshot.getIntValue ("ActiveUndoLayer", -1), c.active);
        // Counts the two added layers and not the photo's layer at index 0.
        EXPECT_EQ (snapshot.getIntValue ("LayerCount"), 2);
        EXPECT_TRUE (snapshot.hasSubSet ("EffectDictionary2"));
    }
}

TEST (MainComponentUndo, UndoAndRedoReloadOnlyTheSelectedLayer)
{
    UndoDocument document;
    auto& main = document.main;
    auto& stack = *main.getLayerManager();
    stack.selectLayer (&document.upper, true);
    // The first push holds green and the second blue, so one undo goes back to green.
    main.pushUndo();
    document.upper.colour = blue;
    main.pushUndo();

    // Counted from here, so loads during the set-up don't matter.
    const int lowerLoads = document.lower.loadCount;
    const int upperLoads = document.upper.loadCount;
    main.undo();
    EXPECT_EQ (document.lower.loadCount, lowerLoads);
    EXPECT_EQ (document.upper.loadCount, upperLoads + 1);
    EXPECT_EQ (document.upper.colour, green);
    // The same object is still in the stack: it was reloaded in place and not replaced.
    EXPECT_EQ (stack.getLayer (2), &document.upper);
    // The reload asked for a render.
    EXPECT_NE (RenderThread::getCurrent(), nullptr);
    ASSERT_TRUE (pumpUntil (renderEnded));
    EXPECT_EQ (main.getDocumentView()->getDisplayImage()->getPixel (10, 10), green);

    main.redo();
    EXPECT_EQ (document.upper.colour, blue);
    EXPECT_EQ (document.lower.loadCount, lowerLoads);
    ASSERT_TRUE (pumpUntil (renderEnded));
    EXPECT_EQ (main.getDocumentView()->getDisplayImage()->getPixel (10, 10), blue);
}

namespace
{
    // The counting layer with two canvas tools of its own, listed again whenever its panels open.
    struct ToolLayer : CountingLayer
    {
        ToolLayer() : CountingLayer (green, 1.0f) { listTools(); }
        void getMainUI() override
        {
            CountingLayer::getMainUI();
            listTools();
        }
        void listTools()
        {
            addTool (first, true);
            addTool (second, false);
        }
        // An instance made here has tools of its own, so a tool pointer kept from the old layer
        // would not match them.
        std::unique_ptr<Layer> createInstance() const override { return std::make_unique<ToolLayer>(); }
        // Owned by the layer's tool list, which the layer deletes.
        SxTool* first = new SxTool ("firstTool");
        SxTool* second = new SxTool ("secondTool");
    };
}

// An undo may reload the layer as a new one with tools of its own: the tool in use (not the layer's
// first) is chosen again by its name, and a document without a tool in use gets none.
TEST (MainComponentUndo, UndoKeepsTheToolInUse)
{
    UndoDocument document;
    auto& main = document.main;
    auto& stack = *main.getLayerManager();
    auto& added = main.add (new ToolLayer());
    stack.selectLayer (&added, true);
    main.pushUndo();
    added.colour = blue;
    main.pushUndo();

    // The second tool is chosen because falling back to the first one after the undo would then be
    // noticed.
    main.setActiveTool (added.second);
    ASSERT_EQ (main.getActiveTool(), added.second);
    main.undo();
    // Fetched from the stack again, since the undo may have replaced the layer and the earlier
    // reference would then be dangling.
    auto* layer = dynamic_cast<ToolLayer*> (stack.getSelectedLayer());
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->colour, green);
    EXPECT_EQ (main.getActiveTool(), layer->second);
    EXPECT_TRUE (layer->second->isSelected());
    EXPECT_FALSE (layer->first->isSelected());
    ASSERT_TRUE (pumpUntil (renderEnded));

    // With no tool in use, the redo has no name to look for and must not pick one by itself.
    main.setActiveTool (nullptr);
    main.redo();
    layer = dynamic_cast<ToolLayer*> (stack.getSelectedLayer());
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->colour, blue);
    EXPECT_EQ (main.getActiveTool(), nullptr);
    ASSERT_TRUE (pumpUntil (renderEnded));
}

// The undo finds three added layers where the snapshot has two, so reloading one layer isn't
// enough and the stack is built anew. The fixture's references to its layers are not used after
// that.
TEST (MainComponentUndo, SnapshotOfAnotherStackRebuildsIt)
{
    UndoDocument document;
    auto& main = document.main;
    auto& stack = *main.getLayerManager();
    main.pushUndo();
    main.add (new CountingLayer (blue, 0.25f));
    stack.selectLayer (stack.getLayer (3), true);
    main.pushUndo();

    main.undo();
    ASSERT_TRUE (pumpUntil (renderEnded));
    // The photo's layer and the two from the snapshot; the blue one is gone.
    ASSERT_EQ (stack.getNumLayers(), 3);
    EXPECT_NE (dynamic_cast<StaticImageLayer*> (stack.getLayer (0)), nullptr);
    auto* rebuilt = dynamic_cast<CountingLayer*> (stack.getLayer (2));
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_EQ (rebuilt->colour, green);
    // At x = 150 the upper layer doesn't show, so this pixel proves that the lower layer came back
    // too.
    EXPECT_EQ (main.getDocumentView()->getDisplayImage()->getPixel (150, 10), red);
}

TEST (MainComponentUndo, EmptyHistoryAndNoPhotoChangeNothing)
{
    UndoDocument document;
    auto& main = document.main;
    const int loads = document.upper.loadCount;
    main.undo();
    EXPECT_EQ (main.getUndoHistory().getPosition(), 0);
    EXPECT_EQ (document.upper.loadCount, loads);
    // An undo with nothing to go back to must not start a render either.
    EXPECT_EQ (RenderThread::getCurrent(), nullptr);

    main.pushUndo();
    main.pushUndo();
    // With the photo gone, undo and redo are both refused although the history has entries, and
    // the position stays where the pushes left it.
    main.working = {};
    main.undo();
    EXPECT_EQ (main.getUndoHistory().getPosition(), 2);
    main.redo();
    EXPECT_EQ (main.getUndoHistory().getPosition(), 2);
}

TEST (MainComponentUndo, WithoutALayerStackTheEffectLayerReloadsItsSettings)
{
    UndoDocument document;
    auto& main = document.main;
    // Without a stack the snapshot carries the settings of one layer, the lower one, at its top
    // level along with the layer's name.
    main.layerStack = false;
    main.pushUndo();
    const auto& first = main.getUndoHistory().getSlot (0);
    EXPECT_EQ (first.getValue ("currentEffectName"), document.lower.getDisplayName());
    // The property set returns a signed int, so the packed colour is cast to the same type for the
    // comparison.
    EXPECT_EQ (first.getIntValue ("colour"), (int) red);

    document.lower.colour = blue;
    main.pushUndo();
    main.undo();
    // The existing layer took its settings back in place, so the fixture's reference can still be
    // used here.
    EXPECT_EQ (document.lower.colour, red);
    ASSERT_TRUE (pumpUntil (renderEnded));
}
