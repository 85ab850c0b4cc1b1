/*
 * Runs the preset browser inside a test window over folders written to a scratch directory, and
 * checks what it lists, what a click asks for and where it slides. Folder, callback and photo
 * query are set before buildPanel(), which makes the list and the category bar from them. Clicks
 * are sent through the window and come back through the callback. Slides move only while the
 * message loop runs, so that test polls it.
 */
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "panels/PresetImageListCategory.h"
#include "panels/PresetManagerCallback.h"
#include "panels/PresetManagerCategory.h"
#include "panels/PresetSegmentController.h"
#include "widgets/buttons/SxImageButton.h"

#include "support/GuiTestSupport.h"
#include "support/PhotoFiles.h"
#include "support/ScratchFolder.h"

// The style browser's first build: the presets of the first preset folder in natural order with their
// pictures, a click asking for the preset, and the slides.
namespace
{
    // Keeps bare file names, so a test can compare both the order and the number of the load
    // requests.
    struct Loads : PresetManagerCallback
    {
        juce::StringArray loaded;
        void loadPresetFile (const juce::File& file) override { loaded.add (file.getFileName()); }
    };
}

TEST (PresetBrowser, ListsPresetsInNaturalOrderWithTheirPictures)
{
    ScratchFolder scratch;
    const auto presets = scratch.getFolder().getChildFile ("EffectPresets");
    const auto first = presets.getChildFile ("Alla Prima"), second = presets.getChildFile ("Impasto");
    first.createDirectory();
    second.createDirectory();
    // Plain text order would put "Preset 10" before "preset 2", and the lower-case name after
    // both; natural order compares 1, 2, 10. Both preset extensions count, while the text file and
    // the hidden preset must drop out.
    for (auto* name : { "Preset 10.pre", "preset 2.pre", "Preset 1.preset", "notes.txt", ".hidden.pre" })
        first.getChildFile (name).replaceWithText ("x");
    // Lies in the second folder, so the count of 3 further down also shows that only the first
    // folder is listed.
    second.getChildFile ("Other.pre").replaceWithText ("x");
    PhotoFiles::writePng (first.getChildFile ("preset 2.jpg"), 40, 30);   // a PNG under a .jpg name still decodes
    first.getChildFile ("Preset 10.jpg").replaceWithText ("not a picture");

    const auto listed = PresetImageListCategory::listPresets (first);
    juce::StringArray names;
    for (auto& f : listed)
        names.add (f.getFileName());
    EXPECT_EQ (names, juce::StringArray ({ "Preset 1.preset", "preset 2.pre", "Preset 10.pre" }));
    EXPECT_TRUE (PresetImageListCategory::loadThumbnail (listed[1]).isValid());
    EXPECT_EQ (PresetImageListCategory::loadThumbnail (listed[1]).getWidth(), 40);
    EXPECT_FALSE (PresetImageListCategory::loadThumbnail (listed[2]).isValid());   // damaged picture: none
    EXPECT_FALSE (PresetImageListCategory::loadThumbnail (listed[0]).isValid());   // no picture

    GuiTestSupport::TestWindow window (800, 200);
    Loads loads;
    bool photo = false;
    PresetManagerCategory browser;
    browser.callback = &loads;
    browser.effectPresetsFolder = presets;
    // The local is captured by reference, so setting it later changes the answer at the next click
    // without building the panel again.
    browser.hasWorkingImage = [&photo] { return photo; };
    window.addAndMakeVisible (browser);
    browser.setBounds (0, 0, 800, 155);
    browser.buildPanel();
    ASSERT_NE (browser.getPresetList(), nullptr);
    EXPECT_EQ (browser.getCurrentPresetFolder(), first);
    EXPECT_EQ (browser.getPresetList()->getPresets().size(), 3);

    // A click on the second tile: nothing without a photo, the preset with one.
    auto* tile = browser.getPresetList()->findTile ("preset 2.pre");
    ASSERT_NE (tile, nullptr);
    // Worked out once for both clicks, so only the photo flag differs between them.
    const auto at = window.getLocalPoint (tile, tile->getLocalBounds().getCentre());
    window.click (at);
    EXPECT_TRUE (loads.loaded.isEmpty());
    photo = true;
    window.click (at);
    EXPECT_EQ (loads.loaded, juce::StringArray ({ "preset 2.pre" }));
}

TEST (PresetBrowser, TheCategoryBarSwitchesFolders)
{
    ScratchFolder scratch;
    const auto presets = scratch.getFolder().getChildFile ("EffectPresets");
    // Made out of order on purpose: a comparison by case would put "Impasto" before "alla prima".
    for (auto* folder : { "Impasto", "alla prima", ".hidden" })
        presets.getChildFile (folder).createDirectory();
    presets.getChildFile ("Impasto/Thick.pre").replaceWithText ("x");

    GuiTestSupport::TestWindow window (800, 200);
    PresetManagerCategory browser;
    browser.usesLayerStack = false;
    browser.effectPresetsFolder = presets;
    window.addAndMakeVisible (browser);
    browser.setBounds (0, 0, 800, 185);
    browser.buildPanel();
    // Folders by path ignoring case, hidden ones left out.
    ASSERT_EQ (browser.getCategoryFolders().size(), 2);
    EXPECT_EQ (browser.getCategoryFolders()[0].getFileName(), "alla prima");
    auto* bar = browser.getCategoryBar();
    ASSERT_NE (bar, nullptr);
    ASSERT_EQ (bar->getNumSegments(), 2);
    // The first folder, "alla prima", is the one shown after the build and holds no presets; the
    // list fills only when segment 1 is clicked.
    EXPECT_TRUE (browser.getPresetList()->getPresets().isEmpty());
    auto* entry = bar->getSegment (1);
    // Gives the bar time to be painted before the click, as image buttons test clicks against the
    // pictures they drew.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    window.click (window.getLocalPoint (entry, entry->getLocalBounds().getCentre()));
    ASSERT_EQ (browser.getPresetList()->getPresets().size(), 1);
    EXPECT_EQ (browser.getPresetList()->getPresets()[0].getFileName(), "Thick.pre");
}

TEST (PresetBrowser, SlidesOpenAndClosed)
{
    GuiTestSupport::TestWindow window (800, 400);
    juce::Component parent;
    window.addAndMakeVisible (parent);
    parent.setBounds (0, 0, 800, 400);
    PresetManagerCategory browser;
    parent.addAndMakeVisible (browser);
    // Starts just below the parent's 400 pixels, out of sight. Open means 155 higher, at y = 245.
    browser.setBounds (0, 400, 800, 155);
    browser.buildPanel();
    browser.slideOpen();
    browser.slideOpen();   // while animating: nothing more
    // The wait ends at the target or after two seconds, whichever comes first; the check after the
    // loop tells the two apart.
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (juce::Time::getMillisecondCounter() < end && browser.getY() != 400 - 155)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (browser.getY(), 400 - 155);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);   // the slide's end settles
    // Compares the whole rectangle, since a slide must change y alone and leave x, width and
    // height as they were.
    EXPECT_EQ (browser.getBounds(), juce::Rectangle<int> (0, 400 - 155, 800, 155));
    browser.slideClose();
    const auto end2 = juce::Time::getMillisecondCounter() + 2000;
    while (juce::Time::getMillisecondCounter() < end2 && browser.getY() != 400)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (browser.getY(), 400);
}
