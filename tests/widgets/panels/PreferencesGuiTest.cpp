/*
 * Checks that the preference panel shows what the settings file holds, writes each change back at
 * once, and hands its two buttons on to the main component. The fixture installs an app with a
 * real settings file in a temporary folder. The panel reads the settings while it is constructed,
 * so stored values have to be set before that. Changes are made by calling the handlers directly,
 * and the tests then compare the panel's fields, the app's state and the text of the saved file.
 */
#include "platform/GenericAppComponent.h"
#include "widgets/colour/SxLabelColorPicker.h"
#include "widgets/controls/SxCheckbox.h"
#include "widgets/core/PackedColor.h"
#include "widgets/panels/SxPreferenceComponent.h"

#include "support/GuiTestSupport.h"
#include "support/ReviewPng.h"

namespace
{
    // The generic frame with a user settings file in a temporary folder; counts its hooks.
    class SettingsApp : public GenericAppComponent
    {
    public:
        explicit SettingsApp (const juce::File& file)
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            // With a negative delay, a changed value is not written by a timer. Text found in the
            // file during a test therefore shows that the panel's change was saved explicitly.
            options.millisecondsBeforeSaving = -1;
            setSettingsFile (std::make_unique<juce::PropertiesFile> (file, options));
            // The app owns the file object; this plain pointer gives the tests access to it and is
            // valid while the app keeps it.
            settings = getSettingsFile();
        }
        void buttonClicked (juce::Button* button) override { buttons.add (button->getName()); }
        void rebuildDefaultPresets() override { ++rebuilds; }

        juce::PropertiesFile* settings = nullptr;
        juce::StringArray buttons;
        int rebuilds = 0;
    };

    class PreferencesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            setMainAppComponent (&app);
            app.setBounds (0, 0, 600, 500);
        }
        void TearDown() override
        {
            // The main component is cleared while the app still exists, so no global pointer to it
            // is left behind.
            setMainAppComponent (nullptr);
            folder.deleteRecursively();
        }

        // A click on a checkbox: it toggles, then reports.
        static void click (SxCheckbox* box)
        {
            box->buttonClicked (reinterpret_cast<juce::Button*> (box->imageButton));
        }

        juce::String savedText() const { return file.loadFileAsString(); }

        // createTempFile() picks an unused name and creates nothing on disk. The order of these
        // members matters: the file is built from the folder, and the app from the file.
        juce::File folder = juce::File::createTempFile ("prefs");
        juce::File file = folder.getChildFile ("settings.xml");
        SettingsApp app { file };
    };

    // Looks at direct children and returns the first match, or null when there is none.
    juce::Component* childNamed (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
            if (child->getName() == name)
                return child;
        return nullptr;
    }
}

TEST_F (PreferencesTest, EmptyFileGivesTheDefaults)
{
    SxPreferenceComponent prefs;
    EXPECT_TRUE (prefs.useImageLocationCheckbox->isChecked());
    EXPECT_FALSE (prefs.useSaveLocationCheckbox->isChecked());
    EXPECT_TRUE (prefs.showTooltipsCheckbox->isChecked());
    // The default is white with an alpha of 0, so it is fully transparent.
    EXPECT_EQ (colourFromPacked (prefs.backgroundColour), juce::Colour ((juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 0));
    EXPECT_FALSE (file.exists()); // reading writes nothing
}

TEST_F (PreferencesTest, StoredValuesAreShown)
{
    app.settings->setValue ("useImageLocation", false);
    app.settings->setValue ("showToolTips", false);
    app.settings->setValue ("backgroundColor.red", 10);
    app.settings->setValue ("backgroundColor.green", 20);
    app.settings->setValue ("backgroundColor.blue", 300); // out of range: clamped
    app.settings->setValue ("backgroundColor.alpha", 255);
    SxPreferenceComponent prefs;
    EXPECT_FALSE (prefs.useImageLocationCheckbox->isChecked());
    EXPECT_TRUE (prefs.useSaveLocationCheckbox->isChecked());
    EXPECT_FALSE (prefs.showTooltipsCheckbox->isChecked());
    // The stored blue of 300 is shown as 255. The three-argument colour is opaque, which matches
    // the stored alpha of 255.
    EXPECT_EQ (colourFromPacked (prefs.backgroundColour), juce::Colour (10, 20, 255));
}

TEST_F (PreferencesTest, SaveLocationIsARadioChoiceWrittenAndSaved)
{
    SxPreferenceComponent prefs;
    click (prefs.useSaveLocationCheckbox);
    EXPECT_TRUE (prefs.useSaveLocationCheckbox->isChecked());
    EXPECT_FALSE (prefs.useImageLocationCheckbox->isChecked());
    // A choice has to reach the two boxes, the app's own field and the file. In the file, false is
    // written as 0.
    EXPECT_FALSE (app.useImageLocation);
    EXPECT_TRUE (savedText().contains ("name=\"useImageLocation\" val=\"0\""));

    // Clicking the box that is already checked keeps it checked.
    click (prefs.useSaveLocationCheckbox);
    EXPECT_TRUE (prefs.useSaveLocationCheckbox->isChecked());
    EXPECT_FALSE (prefs.useImageLocationCheckbox->isChecked());

    click (prefs.useImageLocationCheckbox);
    EXPECT_TRUE (prefs.useImageLocationCheckbox->isChecked());
    EXPECT_FALSE (prefs.useSaveLocationCheckbox->isChecked());
    EXPECT_TRUE (app.useImageLocation);
    EXPECT_TRUE (savedText().contains ("name=\"useImageLocation\" val=\"1\""));
}

TEST_F (PreferencesTest, ColourKeysAreWrittenRedBlueGreenAlphaAndSaved)
{
    SxPreferenceComponent prefs;
    auto* row = dynamic_cast<SxLabelColorPicker*> (childNamed (prefs, "backgroundColorChip"));
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getBounds(), juce::Rectangle<int> (170, 52, 120, 35));
    // The row holds a pointer to the panel's field. A colour it stores therefore appears in the
    // panel without being copied across, and the row must not outlive the panel.
    EXPECT_EQ (row->boundColour, &prefs.backgroundColour);
    // A colour chosen in the chip: the row stores it, then tells the panel.
    const auto chosen = packedFromColour (juce::Colour ((juce::uint8) 12, (juce::uint8) 34, (juce::uint8) 56, (juce::uint8) 78));
    row->colorChanged (reinterpret_cast<juce::Component*> (row->picker), chosen);
    EXPECT_EQ (prefs.backgroundColour, chosen);

    const auto text = savedText();
    // Compares the places of the four keys in the saved text. indexOf() gives -1 for a missing
    // key, so a first position of at least 0 followed by rising ones also proves that all four
    // were written.
    const int red = text.indexOf ("backgroundColor.red\" val=\"12\"");
    const int blue = text.indexOf ("backgroundColor.blue\" val=\"56\"");
    const int green = text.indexOf ("backgroundColor.green\" val=\"34\"");
    const int alpha = text.indexOf ("backgroundColor.alpha\" val=\"78\"");
    EXPECT_GE (red, 0);
    EXPECT_GT (blue, red);
    EXPECT_GT (green, blue);
    EXPECT_GT (alpha, green);
}

TEST_F (PreferencesTest, TooltipsOffDeletesTheWindowOnCreatesOne)
{
    SxPreferenceComponent prefs;
    app.createTooltipWindow();
    ASSERT_NE (app.getTooltipWindow(), nullptr);

    click (prefs.showTooltipsCheckbox);
    EXPECT_EQ (app.getTooltipWindow(), nullptr);
    // The fallback passed here is true, so a result of false can only come from a stored value.
    EXPECT_FALSE (app.settings->getBoolValue ("showToolTips", true));
    EXPECT_TRUE (savedText().contains ("name=\"showToolTips\" val=\"0\""));
    app.createTooltipWindow(); // switched off: none is made
    EXPECT_EQ (app.getTooltipWindow(), nullptr);

    click (prefs.showTooltipsCheckbox);
    EXPECT_NE (app.getTooltipWindow(), nullptr);
    // The second click made a new window; it is deleted here, before the app is torn down.
    app.deleteTooltipWindow();
}

TEST_F (PreferencesTest, DoneAndRebuildGoToTheMainComponentAndThePanelIsDrawn)
{
    auto prefs = std::make_unique<SxPreferenceComponent>();
    app.addAndMakeVisible (*prefs);
    prefs->setBounds (0, 0, 300, 250);
    auto* done = dynamic_cast<juce::Button*> (childNamed (*prefs, "savePreferenceDoneButton"));
    auto* rebuild = dynamic_cast<juce::Button*> (childNamed (*prefs, "rebuildButton"));
    ASSERT_NE (done, nullptr);
    ASSERT_NE (rebuild, nullptr);
    // The button is centred, 104 + 92 + 104 = 300, and ends at 240, which is 10 above the bottom
    // edge.
    EXPECT_EQ (done->getBounds(), juce::Rectangle<int> (104, 217, 92, 23));
    EXPECT_EQ (rebuild->getBounds(), juce::Rectangle<int> (53, 178, 193, 31));

    prefs->buttonClicked (done);
    prefs->buttonClicked (rebuild);
    // Both buttons go through the same handler, but only Done is passed on by name. Rebuild calls
    // rebuildDefaultPresets() instead, so the list holds one entry.
    EXPECT_EQ (app.buttons, juce::StringArray ({ "savePreferenceDoneButton" }));
    EXPECT_EQ (app.rebuilds, 1);

    // The scale of 2 turns the 300 x 250 panel into a picture of 600 x 500.
    EXPECT_TRUE (writeReviewPng (prefs->createComponentSnapshot (prefs->getLocalBounds(), true, 2.0f),
                                 "preferences-panel.png"));
    // The app does not own its children; the panel is taken off it here and then deleted by its
    // unique_ptr.
    app.removeChildComponent (prefs.get());
}
