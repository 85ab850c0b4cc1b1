/*
 * Tests the colour picker with its 27 history chips, the palettes list that slides in over it, and
 * the palette files behind both. Clicks go through a real window, so layout, hit testing and
 * callbacks are covered together. A chosen colour ends up in the bound field and the owner is
 * told, while add, remove and reset change the history and its settings file. Message boxes,
 * animations and call-outs finish on the message loop, so the tests poll for the result before
 * checking it.
 */
#include "widgets/buttons/SxColorButton.h"
#include "widgets/colour/ColorHistory.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxColorSelector.h"
#include "widgets/colour/ColorPaletteFiles.h"
#include "widgets/colour/PalettePreviewButton.h"
#include "widgets/colour/SxColorPaletteList.h"
#include "widgets/colour/SxLabelColorPickerWithColorHistory.h"
#include "widgets/colour/VelimoraPaletteComponent.h"
#include "widgets/core/PackedColor.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/simple/SxImageComponent.h"
#include "widgets/simple/SxLabel.h"

#include "support/FakeMainComponent.h"
#include "support/GuiTestSupport.h"
#include "support/TestPaths.h"
#include "support/ReviewPng.h"
#include "support/ScopedVariable.h"
#include "support/ScratchFolder.h"

namespace
{
    // Gives a different colour for each index. For i = 13 it is 124, 135, 129; the largest index
    // used here, 29, gives 252, 55, 177, so no channel leaves the range of a byte.
    PackedColor opaque (int i) { return packColor (255, (uint8_t) (20 + 8 * i), (uint8_t) (200 - 5 * i), (uint8_t) (90 + 3 * i)); }

    std::vector<PackedColor> someColours (int count)
    {
        std::vector<PackedColor> colours;
        for (int i = 0; i < count; ++i)
            colours.push_back (opaque (i));
        return colours;
    }

    struct Owner : SxControlChangedCallback
    {
        int told = 0;
        void controlChanged (juce::Component*) override { ++told; }
    };

    std::vector<PackedColor> readText (const char* text) { return ColorPaletteFiles::readBytes (text, strlen (text)); }

    // Runs the message loop for a fixed time so that queued messages and timers get their turn.
    void settle (int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Polls the condition while running the message loop in 10 ms slices, because what it waits
    // for happens on this same thread. The condition is tried once more after the limit, so a
    // change made during the last slice still counts.
    bool waitFor (std::function<bool()> condition, int limitMs = 5000)
    {
        for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
             juce::Time::getMillisecondCounter() < end;)
        {
            if (condition())
                return true;
            settle (10);
        }
        return condition();
    }

    // A picker in a 256-wide column at the window's top-left, over a history in a fresh data folder.
    class HistoryPickerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            window.addAndMakeVisible (main);
            main.setBounds (window.getLocalBounds());
            AppServices::install (&main);
            main.addAndMakeVisible (column);
            column.setBounds (0, 0, 256, 400);
            main.sidePanel = &column;
            history.setName ("Test History");
            // Only 14 of the 27 places are filled, so chips 14 to 26 start out empty.
            history.setColors (someColours (14));
            picker = std::make_unique<SxLabelColorPickerWithColorHistory> ("stroke", "Stroke Color", &history, &bound, 0, false);
            picker->owner = &owner;
            column.addAndMakeVisible (*picker);
            picker->setBounds (0, 0, 256, 200);
            settle();
        }
        void TearDown() override
        {
            // The history outlives the picker, so its callback is cleared first and nothing can be
            // reported to a destroyed object.
            history.setChangedCallback (nullptr);
            picker.reset();
            AppServices::install (nullptr);
            juce::ModifierKeys::currentModifiers = {};
        }
        // The offset of 10 moves from a chip's corner to a point inside it. Column and picker both
        // sit at (0, 0), so picker coordinates serve as window coordinates here and in centreOf.
        void clickChip (int i) { window.click (SxLabelColorPickerWithColorHistory::chipPosition (i) + juce::Point<int> (10, 10)); }
        juce::Button& named (const char* name) { return *dynamic_cast<juce::Button*> (GuiTestSupport::findNamed (*picker, name)); }
        juce::Point<int> centreOf (const char* name) { return named (name).getBounds().getCentre(); }
        // Reads the settings file through a second history of the same name, so the result shows
        // what was saved and not what the fixture's history holds in memory.
        std::vector<PackedColor> storedColours() const
        {
            ColorHistory reader;
            reader.setName (history.getName());
            reader.load();
            return reader.getColors();
        }

        // Order matters in these members: config is built from scratch's folder, and both must
        // outlive the history, whose file lies below that folder.
        ScratchFolder scratch;
        ScopedVariable config { "XDG_CONFIG_HOME", scratch.getFolder().getFullPathName().toStdString() };
        GuiTestSupport::TestWindow window { 400, 420 };
        FakeMainComponent main;
        juce::Component column;
        ColorHistory history;
        PackedColor bound = packColor (255, 1, 2, 3);
        Owner owner;
        std::unique_ptr<SxLabelColorPickerWithColorHistory> picker;
    };
}

TEST_F (HistoryPickerTest, ChipClicksChooseAColourAndMoveTheRing)
{
    // Chips stand nine to a row, 24 apart across and 28 down, starting at (10, 90). Chip 13 is in
    // row 1, column 4: 10 + 4 * 24 = 106 and 90 + 28 = 118.
    EXPECT_EQ (SxLabelColorPickerWithColorHistory::chipPosition (13), juce::Point<int> (106, 118));
    EXPECT_EQ (SxLabelColorPickerWithColorHistory::chipPosition (26), juce::Point<int> (202, 146));

    clickChip (20);  // empty
    EXPECT_EQ (bound, packColor (255, 1, 2, 3));
    EXPECT_EQ (picker->marker->getAlpha(), 0.0f);
    EXPECT_FALSE (picker->removeButton->isEnabled());
    EXPECT_EQ (owner.told, 0);

    clickChip (13);
    EXPECT_EQ (bound, opaque (13));
    // The ring is drawn around the chip, so it sits one pixel up and left of the chip's own
    // position.
    EXPECT_EQ (picker->marker->getPosition(), juce::Point<int> (105, 117));
    EXPECT_EQ (picker->marker->getAlpha(), 1.0f);
    EXPECT_TRUE (picker->removeButton->isEnabled());
    EXPECT_EQ (owner.told, 1);

    // A colour from the colour button clears the selection.
    picker->colorChanged (nullptr, packColor (255, 9, 9, 9));
    EXPECT_EQ (picker->marker->getAlpha(), 0.0f);
    EXPECT_FALSE (picker->removeButton->isEnabled());
    EXPECT_EQ (owner.told, 2);
}

TEST_F (HistoryPickerTest, AddAndRemoveEditTheHistoryFile)
{
    bound = packColor (255, 250, 10, 10);
    // The field was written directly, so the picker is told to read it again before the add button
    // is used.
    picker->update();
    window.click (centreOf ("addColorButton"));
    // The history holds 14 entries and not a padded 27, so adding gives 15 with the new colour in
    // front.
    auto expected = someColours (14);
    expected.insert (expected.begin(), bound);
    EXPECT_EQ (history.getColors(), expected);
    EXPECT_EQ (picker->marker->getPosition(), juce::Point<int> (9, 89));
    EXPECT_TRUE (picker->removeButton->isEnabled());

    // Already present: nothing moves, yet the ring goes to the first chip.
    clickChip (5);
    window.click (centreOf ("addColorButton"));
    EXPECT_EQ (history.getColors(), expected);
    EXPECT_EQ (picker->marker->getPosition(), juce::Point<int> (9, 89));

    clickChip (2);
    window.click (centreOf ("removeColorButton"));
    expected.erase (expected.begin() + 2);
    // Removal keeps the length at 15 by putting an empty place at the end.
    expected.push_back (0);
    EXPECT_EQ (history.getColors(), expected);
    EXPECT_FALSE (picker->removeButton->isEnabled());
    EXPECT_EQ (picker->marker->getAlpha(), 0.0f);
    auto stored = storedColours();
    // Loading from the file yields 27 places, so the copy is cut to 15 entries before the
    // comparison.
    stored.resize (expected.size());
    EXPECT_EQ (stored, expected);
    EXPECT_EQ (picker->chips[2]->fillColour, colourFromPacked (expected[2]));
    EXPECT_EQ (picker->chips[14]->fillColour.getAlpha(), 0);
}

TEST_F (HistoryPickerTest, ResetAsksAndOnlyOkEmptiesTheHistory)
{
    // Cancel has to come first: the 14 colours must still be stored afterwards, and the OK round
    // then has something to empty.
    for (const char* answer : { "Cancel", "OK" })
    {
        window.click (centreOf ("resetToolButton"));
        juce::AlertWindow* box = nullptr;
        // The box opens some time after the click, so the condition both looks for it and stores
        // its pointer.
        ASSERT_TRUE (waitFor ([&] { return (box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));
        EXPECT_EQ (box->getName(), "Reset Color Palettes?");
        box->triggerButtonClick (answer);
        ASSERT_TRUE (waitFor ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        settle();
        if (juce::String (answer) == "Cancel")
        {
            // Index 13 is the last filled place, so finding it in the file shows that Cancel left
            // the stored list alone.
            EXPECT_EQ (storedColours()[13], opaque (13));
        }
    }
    EXPECT_EQ (history.getColors(), std::vector<PackedColor> (27, 0));
    EXPECT_EQ (storedColours(), std::vector<PackedColor> (27, 0));
    EXPECT_FALSE (picker->paletteLabel->isVisible());
}

TEST_F (HistoryPickerTest, TheResetBoxMayOutliveThePicker)
{
    window.click (centreOf ("resetToolButton"));
    juce::AlertWindow* box = nullptr;
    ASSERT_TRUE (waitFor ([&] { return (box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));
    history.setChangedCallback (nullptr);
    picker.reset();
    // The answer arrives when the picker that asked is already gone. It must neither touch the
    // picker nor empty the history.
    box->triggerButtonClick ("OK");
    ASSERT_TRUE (waitFor ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_EQ (history.getColors(), someColours (14));
}

TEST_F (HistoryPickerTest, PalettesListChooseAndDeleteByTheirOwnPaths)
{
    const auto folder = ColorPaletteFiles::getFolder();
    ColorHistory source;
    source.setName ("Source");
    for (int p = 0; p < 3; ++p)
    {
        // Palettes 0 and 1 get 5 and 6 colours; palette 2 gets 30, more than the 27 chips can
        // show.
        source.setColors (someColours (p == 2 ? 30 : 5 + p));
        ASSERT_TRUE (ColorPaletteFiles::write (folder, "Palette " + juce::String (p), source));
    }
    // An empty name is refused, and no file consisting of the bare extension is left behind.
    EXPECT_FALSE (ColorPaletteFiles::write (folder, "", source));
    EXPECT_FALSE (folder.getChildFile (".tpl").exists());

    clickChip (3);
    const auto pickerShot = column.createComponentSnapshot (column.getLocalBounds());
    window.click (centreOf ("loadButton"));
    auto* list = dynamic_cast<SxColorPaletteList*> (GuiTestSupport::findNamed (column, "SxColorPaletteList"));
    ASSERT_NE (list, nullptr);
    // Positions are only final once the list has reached x = 0, its animation has ended and timer
    // 50 has stopped.
    ASSERT_TRUE (waitFor ([&] { return list->getX() == 0 && ! list->animator.isAnimating() && ! list->isTimerRunning (50); }));
    ASSERT_EQ (list->thumbnails.size(), 3u);
    juce::Array<juce::Point<int>> places;
    for (auto* t : list->thumbnails)
        places.add (t->getPosition());
    // The places are compared without regard to order, so the test does not depend on which
    // palette comes first. There are two columns 118 apart and rows 133 apart.
    EXPECT_TRUE (places.contains ({ 13, 10 }) && places.contains ({ 131, 10 }) && places.contains ({ 13, 143 }));
    // Three thumbnails need two rows: 10 + 2 * 133 = 276.
    EXPECT_EQ (list->thumbnails[0]->getParentComponent()->getHeight(), 276);
    settle (100);
    // The picker with chip 3 chosen beside the list that slid in over it.
    juce::Image shot (juce::Image::ARGB, 2 * column.getWidth(), column.getHeight(), true);
    {
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (52, 52, 52));
        g.drawImageAt (pickerShot, 0, 0);
        g.drawImageAt (column.createComponentSnapshot (column.getLocalBounds()), column.getWidth(), 0);
    }
    writeReviewPng (shot, "colour-picker-palettes.png");

    // Another palette appears; deleting the badge of "Palette 1" still deletes Palette 1.
    ASSERT_TRUE (ColorPaletteFiles::write (folder, "Another", source));
    // The list still shows the three palettes it read earlier, while the folder now holds four. An
    // index looked up in a fresh scan could therefore name another file than the badge clicked.
    const int index = list->names.indexOf ("Palette 1");
    auto* badge = list->deleteButtons[index];
    const auto badgeAt = window.getLocalPoint (badge, badge->getLocalBounds().getCentre());
    window.click (badgeAt);
    EXPECT_FALSE (folder.getChildFile ("Palette 1.tpl").exists());
    EXPECT_FALSE (folder.getChildFile ("Palette 1.jpg").exists());
    EXPECT_TRUE (folder.getChildFile ("Palette 0.tpl").exists());
    EXPECT_TRUE (folder.getChildFile ("Another.tpl").exists());
    // Three again after the refresh: Palette 1 has gone and Another has come in.
    ASSERT_TRUE (waitFor ([&] { return list->thumbnails.size() == 3 && list->names.contains ("Another"); }));

    // Choosing the 30-colour palette shows its first 27.
    auto* thumbnail = list->thumbnails[(size_t) list->names.indexOf ("Palette 2")];
    window.click (window.getLocalPoint (thumbnail, juce::Point<int> (60, 60)));
    // All 30 colours enter the history; only the chips stop at 27, so chip 26 shows the last
    // visible one.
    EXPECT_EQ (history.getColors().size(), 30u);
    EXPECT_EQ (picker->chips[26]->fillColour, colourFromPacked (opaque (26)));
    EXPECT_EQ (picker->paletteLabel->getText(), "Color Palette : Palette 2");
    // Choosing a palette closes the list, which is destroyed later. The SafePointer turns null at
    // that moment, whereas list itself must not be used any more.
    juce::Component::SafePointer<juce::Component> gone (list);
    ASSERT_TRUE (waitFor ([&] { return gone == nullptr; }));
}

TEST_F (HistoryPickerTest, SavingNeedsANameAndAValueBoxClosesTheSelector)
{
    const auto folder = ColorPaletteFiles::getFolder();
    picker->namingDialogFinished ("", nullptr);
    EXPECT_FALSE (folder.exists());
    // With an empty name nothing is written and the owner is not told, yet the label is still set,
    // to its prefix alone.
    EXPECT_EQ (picker->paletteLabel->getText(), "Color Palette : ");
    EXPECT_EQ (owner.told, 0);

    picker->namingDialogFinished ("Mine", nullptr);
    EXPECT_TRUE (folder.getChildFile ("Mine.tpl").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Mine.jpg").existsAsFile());
    EXPECT_EQ (picker->paletteLabel->getText(), "Color Palette : Mine");
    EXPECT_EQ (owner.told, 1);

    window.click (picker->colourButton->getBounds().getCentre());
    ASSERT_NE (picker->colourButton->callOutBox, nullptr);
    // Calls the delegate as the selector would when its value editor opens. The call-out may close
    // later, hence the wait.
    picker->colourButton->selector->delegate->colourSelectorEditorShown (picker->colourButton->selector);
    EXPECT_TRUE (waitFor ([&] { return picker->colourButton->callOutBox == nullptr; }));
}

TEST_F (HistoryPickerTest, ThePalettePickerRunsItsOwnResetAndKeepsTheOtherButtons)
{
    // The fixture's own picker is detached and destroyed first, so that only the palette picker
    // works on this history and bound field.
    history.setChangedCallback (nullptr);
    picker.reset();
    auto palette = std::make_unique<VelimoraPaletteComponent> ("stylizedPalette", "Palette Color", &history, &bound, 0, false);
    column.addAndMakeVisible (*palette);
    palette->setBounds (0, 0, 256, 200);
    const auto resetAt = GuiTestSupport::findNamed (*palette, "resetToolButton")->getBounds().getCentre();

    window.click (resetAt);  // no action yet: nothing at all
    settle();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    int resets = 0;
    palette->resetAction = [&resets] { ++resets; };
    window.click (resetAt);
    settle();
    EXPECT_EQ (resets, 1);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (history.getColors(), someColours (14));

    window.click (SxLabelColorPickerWithColorHistory::chipPosition (4) + juce::Point<int> (10, 10));
    EXPECT_EQ (bound, opaque (4));
    // The palette picker is local and ends with this test, before TearDown runs, so the history
    // has to let go of it here.
    history.setChangedCallback (nullptr);
}

TEST (ColorPaletteFiles, ReadsDefaultsAndSurvivesDamage)
{
    EXPECT_EQ (readText ("not xml").size(), 0u);
    // Text that is not XML gives no colours at all, but a readable file without a count gives 27
    // opaque white ones.
    EXPECT_EQ (readText ("<plist><dict></dict></plist>"),
               std::vector<PackedColor> (27, packColor (255, 255, 255, 255)));
    const auto one = readText (
        "<plist><dict><key>totalColors</key><string>1</string><key>ColorRed0</key><string>258</string></dict></plist>");
    ASSERT_EQ (one.size(), 1u);
    // Only the low eight bits are kept, so 258 becomes 2, and the three missing channels default
    // to 255.
    EXPECT_EQ (one[0], packColor (255, 2, 255, 255));
    struct Case { const char* what; const char* text; };
    // The cases set only an upper limit on the result: whatever the text claims, such as two
    // billion entries, reading must return with at most 1024 colours.
    for (const auto& c : { Case { "truncated", "<plist><dict><key>totalColors</key><string>5" },
                           Case { "huge count", "<plist><dict><key>totalColors</key><string>2000000000</string></dict></plist>" },
                           Case { "odd pairs", "<plist><dict><key>totalColors</key><key>x</key><string>3</string></dict></plist>" },
                           Case { "negative", "<plist><dict><key>totalColors</key><string>-4</string></dict></plist>" },
                           Case { "bad utf-8", "<plist><dict><key>\xff\xfe</key><string>\xc3</string></dict></plist>" } })
        EXPECT_LE (readText (c.text).size(), 1024u) << c.what;
}

TEST (ColorPaletteFiles, WritesTheGoldenFileAndAGridPreview)
{
    ScratchFolder scratch;
    ScopedVariable config { "XDG_CONFIG_HOME", scratch.getFolder().getFullPathName().toStdString() };
    ColorHistory history;
    history.setColors (someColours (27));
    const auto folder = scratch.getFolder().getChildFile ("palettes");
    for (int round = 0; round < 2; ++round)  // saving again under the name replaces both files
    {
        ASSERT_TRUE (ColorPaletteFiles::write (folder, "Warm", history));
        juce::MemoryBlock written, golden;
        ASSERT_TRUE (folder.getChildFile ("Warm.tpl").loadFileAsData (written));
        ASSERT_TRUE (TestPaths::projectRoot().getChildFile ("tests/widgets/colour/golden/palette-27.tpl").loadFileAsData (golden));
        // The comparison is byte for byte, so a change in key order, spacing or line ends fails
        // here even if the colours still read back correctly.
        EXPECT_TRUE (written == golden);
        EXPECT_EQ (ColorPaletteFiles::read (folder.getChildFile ("Warm.tpl")), history.getColors());

        const auto preview = juce::ImageFileFormat::loadFrom (folder.getChildFile ("Warm.jpg"));
        ASSERT_EQ (preview.getWidth(), 200);
        ASSERT_EQ (preview.getHeight(), 200);
        for (int i = 0; i < 27; ++i)
        {
            const auto expected = colourFromPacked (opaque (i));
            // The preview has five cells to a row, each 40 by 33, and is sampled near the middle
            // of a cell. For i = 7 that is column 2, row 1: x = 100, y = 49.
            const auto seen = preview.getPixelAt ((i % 5) * 40 + 20, (i / 5) * 33 + 16);
            // JPEG is lossy, so a channel may differ by up to 12.
            EXPECT_NEAR (seen.getRed(), expected.getRed(), 12) << i;
            EXPECT_NEAR (seen.getGreen(), expected.getGreen(), 12) << i;
            EXPECT_NEAR (seen.getBlue(), expected.getBlue(), 12) << i;
        }
    }
    // The folder holds Warm.tpl and Warm.jpg, which together count as one palette.
    EXPECT_EQ (ColorPaletteFiles::scan (folder).size(), 1);
}
