/*
 * Saves layer stacks into property sets, loads them back and compares the result as a compact
 * text. It covers the whole-stack record, the action data text, the undo snapshot and the record
 * of selected layers, followed by damaged and oversized records. Loading creates layers from their
 * stored class names, so the fixture registers a prototype of each kind before any test runs. The
 * level of a painting layer serves as the marker that tells whose settings arrived where.
 */
#include "layers/stack/LayerStackRecord.h"

#include "core/storage/OutsideXml.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerRegistry.h"
#include "support/FakeAppServices.h"
#include "support/TestLayerKinds.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace TestLayerKinds;

namespace
{
    constexpr PackedColor grey = packColor (255, 128, 128, 128);

    class CountingCallback : public LayerManagerCallback
    {
    public:
        void stackNeedsRender (bool flag, const SxBox*) override { ++renders; lastFlag = flag; }
        int renders = 0;
        bool lastFlag = false;
    };

    class StackRecordTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Loading finds kinds by class name alone, and a kind without a prototype here would
            // be skipped like an unknown one.
            registerLayerPrototype (&colour);
            registerLayerPrototype (&source);
            registerLayerPrototype (&canvas);
            registerSubLayerPrototype (&invert);
            registerSubLayerPrototype (&halve);
            stack.setCallback (&callback);
            stack.appendLayer (new PhotoLayer (4, 4, grey));
        }
        void TearDown() override { clearLayerPrototypes(); }

        // Adds a layer on top and returns it for later checks; the stack owns it. The level shows
        // up again in classesOf, so distinct levels tell layers of one class apart.
        ColourLayer* addColour (int level, const char* name = "")
        {
            auto* layer = new ColourLayer();
            layer->level = level;
            layer->setLayerName (name);
            stack.appendLayer (layer);
            return layer;
        }

        // Writes the stack from the bottom, such as "PhotoLayer,ColourLayer:1+InvertBeforeFx": the
        // level follows only for painting layers, then each FX in its order within the layer.
        static juce::String classesOf (const LayerManager& stack)
        {
            juce::StringArray names;
            for (auto* layer : stack.getLayers())
            {
                auto name = layer->getClassName().fromFirstOccurrenceOf ("Test", false, false);
                if (auto* paint = dynamic_cast<PaintLayer*> (layer))
                    name << ":" << paint->level;
                for (auto* fx : layer->getSubLayers())
                    name << "+" << fx->getClassName().fromFirstOccurrenceOf ("Test", false, false);
                names.add (name);
            }
            return names.joinIntoString (",");
        }

        ColourLayer colour;
        SourceLayer source;
        CanvasLayer canvas;
        InvertBeforeFx invert;
        HalveAlphaAfterFx halve;
        CountingCallback callback;
        LayerManager stack;
    };

    // What the application answers the layers, with no main component: the tools and its 10 layers.
    struct ScopedAppServices : FakeAppServices
    {
        // While such an object lives, loads are held to 10 layers above the photo. Without one
        // there is no maximum.
        ScopedAppServices() { maxLayerCount = 10; }
    };
}

TEST_F (StackRecordTest, WholeStackKeysAndSettingsText)
{
    stack.selectLayer (addColour (5, "Sky"), true);
    SxPropertySet record;
    stack.saveLayerStack (record, {});

    const auto& all = record.getAllProperties();
    // The comparison covers the order of the keys as well. Layer numbers start at 1 because the
    // photo layer at index 0 is not recorded.
    EXPECT_EQ (all.getAllKeys(), juce::StringArray ({ "LayerCount", "SelectedLayer", "SelectedSubLayer", "ClassName1",
                                                      "EffectDictionary1", "SubLayerCount1" }));
    EXPECT_EQ (record.getValue ("LayerCount"), "1");
    EXPECT_EQ (record.getValue ("SelectedLayer"), "1");
    // -1 says that the layer itself is selected and none of its FX.
    EXPECT_EQ (record.getValue ("SelectedSubLayer"), "-1");
    EXPECT_EQ (record.getValue ("ClassName1"), "TestColourLayer");
    EXPECT_EQ (record.getValue ("SubLayerCount1"), "0");
    // The settings are a complete XML document kept as one text value. The whole text is compared,
    // so a change in key order, spacing or number format shows up here.
    EXPECT_EQ (record.getValue ("EffectDictionary1"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict>"
               "<key>layerName</key><string>Sky</string><key>subLayersShown</key><string>1</string>"
               "<key>layerOpacity</key><string>1</string><key>visible</key><string>1</string>"
               "<key>compositeMode</key><string>0</string><key>level</key><string>5</string>"
               "</dict></plist>");

    LayerManager loaded;
    // The record does not hold the photo, so the receiving stack needs its own before loading.
    loaded.appendLayer (new PhotoLayer (4, 4, grey));
    loaded.loadLayerStack (record, nullptr, {}, false);
    EXPECT_EQ (classesOf (loaded), "PhotoLayer,ColourLayer:5");
    EXPECT_EQ (loaded.getLayer (1)->getLayerName(), "Sky");
    EXPECT_TRUE (loaded.getLayer (1)->isSelected());
    EXPECT_EQ (loaded.getLayer (1)->getLayerManager(), &loaded);
}

// The text a host keeps to repeat a run: read back as the application reads it, the whole stack comes
// back; the one-layer form holds the first painting layer's settings; both name it.
TEST_F (StackRecordTest, ActionDataTextReadsBackAsTheStackOrTheFirstLayer)
{
    addColour (5, "Sky");
    stack.selectLayer (addColour (7, "Field"), true);
    // Parses the text and fills a record from its root element. A text that does not parse fails
    // the test and gives an empty record, so the checks after it still run.
    const auto read = [] (const std::string& text)
    {
        SxPropertySet record;
        if (auto xml = OutsideXml::parse (text.data(), text.size()))
        {
            EXPECT_EQ (xml->getTagName(), "actionData");
            record.restoreFromXml (*xml);
        }
        else
            ADD_FAILURE() << "the text does not parse: " << text;
        return record;
    };
    // The name comes from the first painting layer, although the second one is selected.
    const auto effectName = stack.getFirstEffectLayer()->getDisplayName();

    const auto whole = read (LayerStackRecord::actionDataText (&stack, true));
    EXPECT_EQ (whole.getValue ("EffectName"), effectName);
    LayerManager loaded;
    loaded.appendLayer (new PhotoLayer (4, 4, grey));
    loaded.loadLayerStack (whole, nullptr, {}, false);
    EXPECT_EQ (classesOf (loaded), "PhotoLayer,ColourLayer:5,ColourLayer:7");
    EXPECT_TRUE (loaded.getLayer (2)->isSelected());

    const auto first = read (LayerStackRecord::actionDataText (&stack, false));
    // Without a layer count the settings stand directly in the record. Level 5 and "Sky" belong to
    // the lower layer, so the selection on "Field" plays no part.
    EXPECT_FALSE (first.containsKey ("LayerCount"));
    EXPECT_EQ (first.getValue ("level"), "5");
    EXPECT_EQ (first.getValue ("layerName"), "Sky");
    EXPECT_EQ (first.getValue ("EffectName"), effectName);

    // With no manager the text still parses and holds just an empty EffectName.
    auto none = read (LayerStackRecord::actionDataText (nullptr, true));
    EXPECT_EQ (none.getAllProperties().getAllKeys(), juce::StringArray ({ "EffectName" }));
    EXPECT_EQ (none.getValue ("EffectName"), "");
}

TEST_F (StackRecordTest, FxRoundTripWithTheSelectionOnAnFx)
{
    auto* painted = addColour (1);
    // Appended in the opposite order to the one expected: the FX working before the layer takes
    // index 0, and this one ends up at index 1. The opacity and the selection below therefore
    // belong to HalveAlphaAfterFx.
    painted->appendSubLayer (new HalveAlphaAfterFx());
    painted->appendSubLayer (new InvertBeforeFx());
    painted->getSubLayer (1)->setOpacity (0.5f);
    addColour (2);
    stack.selectLayer (painted->getSubLayer (1), true);

    SxPropertySet record;
    stack.saveLayerStack (record, {});
    EXPECT_EQ (record.getValue ("SelectedLayer"), "1");
    // FX are numbered from 0 while layers are numbered from 1, so "1" and "1" mean the second FX
    // of the first layer.
    EXPECT_EQ (record.getValue ("SelectedSubLayer"), "1");
    EXPECT_EQ (record.getValue ("SubLayerCount1"), "2");
    EXPECT_EQ (record.getValue ("SubLayerClassName1Sub0"), "TestInvertBeforeFx");
    EXPECT_EQ (record.getValue ("SubLayerClassName1Sub1"), "TestHalveAlphaAfterFx");
    EXPECT_TRUE (record.getValue ("SubLayerEffectDictionary1Sub1").startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist>"));
    EXPECT_FALSE (record.getValue ("SubLayerEffectDictionary1Sub1").containsChar ('\n'));

    // Through the binary form, as a project file keeps it.
    juce::MemoryOutputStream out;
    record.writeToStream (out);
    SxPropertySet reread;
    // Reads straight from the output stream's buffer without a copy, so that stream has to stay
    // alive and unchanged until the reading is done.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    ASSERT_TRUE (reread.readFromStream (in));

    // A third layer that the record does not know. It must be gone after loading, which shows that
    // loading replaces the stack and does not add to it.
    addColour (9);
    stack.loadLayerStack (reread, nullptr, {}, true);
    EXPECT_EQ (classesOf (stack), "PhotoLayer,ColourLayer:1+InvertBeforeFx+HalveAlphaAfterFx,ColourLayer:2");
    auto* fx = stack.getLayer (1)->getSubLayer (1);
    EXPECT_EQ (fx->getOpacity(), 0.5f);
    EXPECT_TRUE (fx->isSelected());
    EXPECT_EQ (fx->getLayerManager(), &stack);
    EXPECT_EQ (stack.getSelectedLayerIndex(), 1);
    // The owner is told once for the whole load, however many layers and FX it brings in.
    EXPECT_EQ (callback.renders, 1);
}

TEST_F (StackRecordTest, UndoSnapshotKeepsNestedSettingsAndReloadsOneLayer)
{
    auto* first = addColour (1);
    auto* second = addColour (2);
    stack.selectLayer (second, true);
    SaveOptions undo;
    undo.forUndo = true;
    SxPropertySet record;
    stack.saveLayerStack (record, undo);
    // Names the one layer to restore. Both live levels are changed below, yet only the second
    // returns to its stored value: 20 becomes 2, while the first stays at 10.
    record.setInt ("ActiveUndoLayer", 2);

    // For undo the settings are nested sets instead of text. They do not count as ordinary keys
    // and do not appear in the XML.
    EXPECT_TRUE (record.hasSubSet ("EffectDictionary1"));
    EXPECT_FALSE (record.containsKey ("EffectDictionary1"));
    EXPECT_FALSE (record.createXml()->toString().contains ("EffectDictionary"));

    first->level = 10;
    second->level = 20;
    stack.loadLayerStack (record, nullptr, undo, false);
    // The same objects must still be in place, since restoring one layer writes into it and does
    // not rebuild the stack.
    EXPECT_EQ (stack.getLayer (1), first);
    EXPECT_EQ (stack.getLayer (2), second);
    EXPECT_EQ (first->level, 10);
    EXPECT_EQ (second->level, 2);
    EXPECT_EQ (callback.renders, 1);
    EXPECT_TRUE (callback.lastFlag);

    // Any class that differs rebuilds the whole stack.
    record.setValue ("ClassName1", "TestSourceLayer");
    stack.loadLayerStack (record, nullptr, undo, false);
    EXPECT_EQ (classesOf (stack), "PhotoLayer,SourceLayer:1,ColourLayer:2");
    EXPECT_TRUE (stack.getLayer (2)->isSelected());
}

TEST_F (StackRecordTest, UnknownClassIsSkippedAndTheStoredSelectionStillLands)
{
    addColour (1);
    addColour (2);
    addColour (3);
    SxPropertySet record;
    stack.saveLayerStack (record, {});
    // The stored numbers keep counting over the skipped layer. Stored layer 3 ends up at index 2,
    // and the selection has to follow the stored number and not the final index.
    record.setValue ("ClassName2", "NoSuchEffect");
    record.setValue ("SelectedLayer", "3");

    stack.loadLayerStack (record, nullptr, {}, false);
    EXPECT_EQ (classesOf (stack), "PhotoLayer,ColourLayer:1,ColourLayer:3");
    EXPECT_TRUE (stack.getLayer (2)->isSelected());
    EXPECT_FALSE (stack.getLayer (1)->isSelected());
}

TEST_F (StackRecordTest, SelectedLayersRecordAppendsWithinTheMaximum)
{
    auto* a = addColour (1);
    auto* b = addColour (2);
    auto* canvasLayer = new CanvasLayer();
    stack.appendLayer (canvasLayer);
    b->appendSubLayer (new InvertBeforeFx());
    // The casts give the braced list one common element type, without which it could not be looped
    // over. The canvas layer is selected too, but the record leaves it out.
    for (auto* layer : { (Layer*) a, (Layer*) b, (Layer*) canvasLayer })
        stack.selectLayer (layer, false);

    SxPropertySet preset;
    stack.saveSelectedLayers (preset);
    // Numbering starts at 0 in this form, unlike the whole-stack record, and there are no
    // selection keys.
    EXPECT_EQ (preset.getAllProperties().getAllKeys(),
               juce::StringArray ({ "LayerCount", "ClassName0", "EffectDictionary0", "SubLayerCount0", "ClassName1",
                                    "EffectDictionary1", "SubLayerCount1", "SubLayerClassName1Sub0",
                                    "SubLayerEffectDictionary1Sub0" }));
    EXPECT_EQ (preset.getValue ("LayerCount"), "2");

    ScopedAppServices main;
    LayerManager target;
    target.appendLayer (new PhotoLayer (4, 4, grey));
    EXPECT_TRUE (target.appendLayersFromRecord (preset, nullptr, false));
    EXPECT_EQ (classesOf (target), "PhotoLayer,ColourLayer:1,ColourLayer:2+InvertBeforeFx");
    // After appending, the last layer added is the selected one.
    EXPECT_TRUE (target.getLayer (2)->isSelected());
    EXPECT_FALSE (target.getLayer (1)->isSelected());

    // 9 layers above the photo layer: a 2-layer preset would pass 10.
    while (target.getNumLayers() < 10)
        target.appendLayer (new ColourLayer());
    // 9 and 2 make 11, so the preset is refused as a whole and no part of it is added.
    EXPECT_FALSE (target.appendLayersFromRecord (preset, nullptr, false));
    EXPECT_EQ (target.getNumLayers(), 10);
    // Removes the top layer and leaves 8 above the photo. Two more make exactly 10, which is
    // allowed, so the stack then counts 11 with the photo.
    target.deleteLayer (target.getLayer (9));
    EXPECT_TRUE (target.appendLayersFromRecord (preset, nullptr, false));
    EXPECT_EQ (target.getNumLayers(), 11);

    // A preset layer whose settings do not parse keeps its defaults and has no FX.
    preset.setValue ("EffectDictionary1", "not a settings text");
    LayerManager other;
    other.appendLayer (new PhotoLayer (4, 4, grey));
    EXPECT_TRUE (other.appendLayersFromRecord (preset, nullptr, false));
    EXPECT_EQ (classesOf (other), "PhotoLayer,ColourLayer:1,ColourLayer:0");
}

TEST_F (StackRecordTest, DamagedRecordsLoadWhatTheyCan)
{
    // Builds a valid settings text that holds only a level, so the cases can damage one thing at a
    // time.
    const auto settings = [] (int level)
    {
        SxPropertySet set;
        set.setInt ("level", level);
        return LayerStackRecord::settingsText (set);
    };
    // Key and value alternate: entries 0 and 1 give the class name, 2 and 3 the settings. The FX
    // pairs below are laid out the same way.
    const juce::String layer1[] = { "ClassName1", "TestColourLayer", "EffectDictionary1", settings (1) };
    const juce::String fx1[] = { "SubLayerClassName1Sub0", "TestInvertBeforeFx", "SubLayerEffectDictionary1Sub0", settings (0) };

    struct Case
    {
        const char* what;
        juce::StringArray pairs;
        bool appPresent;
        const char* expected;
    };
    // Damage stays local. An absent class name skips that number and goes on with the next, a
    // layer with unreadable settings stays with level 0, and an FX with unreadable settings or
    // with the class of a layer kind is dropped while its layer stays. A count that is missing,
    // negative or not a number means no layers.
    const Case cases[] = {
        { "count of 2^31", { "LayerCount", "2147483648", layer1[0], layer1[1], layer1[2], layer1[3] }, false, "PhotoLayer,ColourLayer:1" },
        { "count past 64 bits", { "LayerCount", "99999999999999999999999", layer1[0], layer1[1], layer1[2], layer1[3] }, false, "PhotoLayer,ColourLayer:1" },
        { "FX count of 2^31 - 1", { "LayerCount", "1", layer1[0], layer1[1], layer1[2], layer1[3], "SubLayerCount1", "2147483647",
                                    fx1[0], fx1[1], fx1[2], fx1[3] }, false, "PhotoLayer,ColourLayer:1+InvertBeforeFx" },
        { "missing LayerCount", { layer1[0], layer1[1], layer1[2], layer1[3] }, false, "PhotoLayer" },
        { "negative LayerCount", { "LayerCount", "-3", layer1[0], layer1[1] }, false, "PhotoLayer" },
        { "LayerCount not a number", { "LayerCount", "many", layer1[0], layer1[1] }, false, "PhotoLayer" },
        { "missing class name", { "LayerCount", "2", "ClassName2", "TestColourLayer", "EffectDictionary2", settings (2) }, false, "PhotoLayer,ColourLayer:2" },
        { "empty class name", { "LayerCount", "1", "ClassName1", "", "EffectDictionary1", settings (2) }, false, "PhotoLayer" },
        { "settings not XML", { "LayerCount", "1", layer1[0], layer1[1], "EffectDictionary1", "level=4" }, false, "PhotoLayer,ColourLayer:0" },
        { "settings missing", { "LayerCount", "1", layer1[0], layer1[1] }, false, "PhotoLayer,ColourLayer:0" },
        { "settings cut in the declaration", { "LayerCount", "1", layer1[0], layer1[1], "EffectDictionary1", settings (3).substring (0, 20) }, false, "PhotoLayer,ColourLayer:0" },
        { "FX named after a layer kind", { "LayerCount", "1", layer1[0], layer1[1], layer1[2], layer1[3], "SubLayerCount1", "1",
                                           fx1[0], "TestColourLayer", fx1[2], fx1[3] }, false, "PhotoLayer,ColourLayer:1" },
        { "FX settings not XML", { "LayerCount", "1", layer1[0], layer1[1], layer1[2], layer1[3], "SubLayerCount1", "1",
                                   fx1[0], fx1[1], fx1[2], "<" }, false, "PhotoLayer,ColourLayer:1" },
        { "selection not a number", { "LayerCount", "1", "SelectedLayer", "x", layer1[0], layer1[1], layer1[2], layer1[3] }, false, "PhotoLayer,ColourLayer:1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxPropertySet record;
        for (int i = 0; i + 1 < c.pairs.size(); i += 2)
            record.setValue (c.pairs[i], c.pairs[i + 1]);
        // The stack is reused from case to case. This layer makes sure there is something to
        // replace, so that "PhotoLayer" alone proves that an empty load also clears the old
        // layers.
        addColour (7);

        const auto start = std::chrono::steady_clock::now();
        stack.loadLayerStack (record, nullptr, {}, false);
        const auto elapsed = std::chrono::steady_clock::now() - start;

        EXPECT_EQ (classesOf (stack), c.expected);
        // The time limit catches a loader that walks through a stored count of about two billion
        // one by one, even if its result were right.
        EXPECT_LT (elapsed, std::chrono::seconds (1));
        // With the photo alone there is no layer to select. Otherwise the top one must be
        // selected, even where the record gives no usable selection.
        if (stack.getNumLayers() > 1)
        {
            EXPECT_TRUE (stack.getLayer (stack.getNumLayers() - 1)->isSelected());
        }
    }
}

TEST_F (StackRecordTest, StoredCountsNeverPassTheMaximumLayerCount)
{
    SxPropertySet record;
    record.setInt ("LayerCount", 50);
    for (int i = 1; i <= 50; ++i)
        record.setValue ("ClassName" + juce::String (i), "TestColourLayer");

    stack.loadLayerStack (record, nullptr, {}, false);
    // 50 stored layers and the photo.
    EXPECT_EQ (stack.getNumLayers(), 51);   // no application: no maximum

    ScopedAppServices main;
    stack.loadLayerStack (record, nullptr, {}, false);
    // The maximum of 10 applies to the layers above the photo, which gives 11 with it. Here the
    // surplus is cut off, whereas appending a preset that does not fit is refused outright.
    EXPECT_EQ (stack.getNumLayers(), 11);

    SxPropertySet huge;
    // The largest 32-bit int: adding the layers already present in int arithmetic would overflow,
    // and a sum that turned negative would slip under the maximum. The record has to be refused.
    huge.setValue ("LayerCount", "2147483647");
    huge.setValue ("ClassName0", "TestColourLayer");
    LayerManager target;
    target.appendLayer (new PhotoLayer (2, 2, grey));
    EXPECT_FALSE (target.appendLayersFromRecord (huge, nullptr, false));
    EXPECT_EQ (target.getNumLayers(), 1);
}
