/*
 * Builds the preferences form in the constructor and writes each later change back to the settings
 * file as it arrives. Stored values are read with defaults, so the form also comes up when there
 * is no settings file. Checkboxes and the colour row report to controlChanged, which tells them
 * apart by pointer or name, stores the value, saves and repaints the main component. Buttons
 * report to buttonClicked, which only passes them on. The member backgroundColour links the colour
 * row to the four channel keys.
 */
#include "widgets/panels/SxPreferenceComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "core/services/AppServices.h"
#include "core/settings/StoredSettings.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/colour/SxColorPicker.h"
#include "widgets/colour/SxLabelColorPicker.h"
#include "widgets/controls/SxCheckbox.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/simple/SxColorComponent.h"

namespace
{
    juce::Label* makeLabel (const juce::String& name, const juce::String& text)
    {
        auto* label = new juce::Label (name, text);
        label->setFont (juce::Font (12.0f));
        label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        return label;
    }

    SxColorComponent* makeField (juce::Component& parent, const char* expression, juce::uint8 grey)
    {
        auto* field = new SxColorComponent();
        parent.addAndMakeVisible (field);
        setBoundsExpression (*field, expression);
        field->setColor (packedFromColour (juce::Colour (grey, grey, grey)));
        return field;
    }

    // The channel keys in the order they are written.
    const char* const colourKeys[] = { "backgroundColor.red", "backgroundColor.blue", "backgroundColor.green",
                                       "backgroundColor.alpha" };
}

SxPreferenceComponent::SxPreferenceComponent() : SxComponent (juce::String())
{
    auto* settings = AppServices::get().getSettingsFile();
    // A missing file and a missing key both give true, so a first run starts with the image
    // location chosen and tooltips on.
    auto readBool = [settings] (const char* key) { return settings == nullptr || StoredSettings::getBool (*settings, key, true); };

    // These two fields go in first and so lie behind the controls added after them. The inner one
    // runs from x = 4 to 4 + parent.width - 8, so in a parent 300 wide it spans 4 to 296 and
    // leaves a darker edge of 4 at the left, right and bottom.
    makeField (*this, "0, 0, left + parent.width, top + parent.height", 45);
    makeField (*this, "4, 0, left + parent.width - 8, top + parent.height - 4", 65);

    auto* saveInfo = makeLabel ("SxPreferenceComponentLabel", "Save Info:");
    saveInfo->setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (saveInfo);
    saveInfo->setSize (190, 23);
    setBoundsExpression (*saveInfo, "5, 30, left + 190, top + 23");

    // One stored flag drives both boxes: true checks the first, false the second.
    const bool useImageLocation = readBool ("useImageLocation");
    useImageLocationCheckbox = new SxCheckbox ("useImageLocationCheckbox", "Use Image Location", this);
    useImageLocationCheckbox->setBounds (25, 55, 180, 15);
    addAndMakeVisible (useImageLocationCheckbox);
    useSaveLocationCheckbox = new SxCheckbox ("useSaveLocationCheckbox", "Last Saved Location", this);
    useSaveLocationCheckbox->setBounds (25, 73, 180, 15);
    addAndMakeVisible (useSaveLocationCheckbox);
    (useImageLocation ? useImageLocationCheckbox : useSaveLocationCheckbox)->setChecked (true);

    showTooltipsCheckbox = new SxCheckbox ("showTooltips", "Show Tooltips", this);
    showTooltipsCheckbox->setBounds (25, 100, 180, 15);
    addAndMakeVisible (showTooltipsCheckbox);
    showTooltipsCheckbox->setChecked (readBool ("showToolTips"));

    // Clamps before narrowing to 8 bits: a stored 300 becomes 255, where a bare cast would wrap it
    // to 44.
    auto channel = [settings] (const char* key, int fallback)
    {
        const int value = settings != nullptr ? StoredSettings::getInt (*settings, key, fallback) : fallback;
        return (juce::uint8) juce::jlimit (0, 255, value);
    };
    // With nothing stored this is white with alpha 0, fully transparent. It is set before the row
    // below receives the member's address.
    backgroundColour = packedFromColour (juce::Colour (channel ("backgroundColor.red", 255),
                                                       channel ("backgroundColor.green", 255),
                                                       channel ("backgroundColor.blue", 255),
                                                       channel ("backgroundColor.alpha", 0)));

    colourRow = new SxLabelColorPicker ("backgroundColorChip", "Background Color", &backgroundColour, false, false);
    colourRow->picker->setAlphaEnabled (true);
    // Drops any positioner on the row, so the fixed bounds that follow are not recalculated from
    // an expression.
    colourRow->setPositioner (nullptr);
    colourRow->setBounds (170, 52, 120, 35);
    addAndMakeVisible (colourRow);
    colourRow->owner = this;
    colourRow->update();

    auto* rebuild = new juce::ImageButton();
    addAndMakeVisible (rebuild);
    rebuild->setSize (193, 31);
    rebuild->setName ("rebuildButton");
    // The normal and hover states share one picture and differ only in opacity, 0.9 against 1.0;
    // the pressed state has its own picture.
    const auto bar = KitArtwork::load ("rebuild_bar_png");
    rebuild->setImages (false, true, true, bar, 0.9f, {}, bar, 1.0f, {}, KitArtwork::load ("rebuild_bar_pressed_png"),
                        1.0f, {});
    // Centres the button: in a parent 393 wide, x is 196.5 - 96.5 = 100. Its bottom edge lies at
    // parent.height - 41, which leaves 8 units above the Done button at parent.height - 33.
    setBoundsExpression (*rebuild, "(parent.width / 2) - (width / 2), parent.height - 72, left + 193, top + 31");
    rebuild->setTooltip ("Click to rebuild the default presets, will not overwrite custom ones.");
    rebuild->addListener (this);
    auto* rebuildLabel = makeLabel ("rebuildLabel", "Rebuild Default Presets");
    rebuild->addAndMakeVisible (rebuildLabel);
    rebuildLabel->setSize (190, 23);
    rebuildLabel->setCentreRelative (0.5f, 0.45f);
    rebuildLabel->setJustificationType (juce::Justification::centred);
    // The label covers nearly the whole button, so it has to let clicks through or the button
    // would hardly receive any.
    rebuildLabel->setInterceptsMouseClicks (false, false);

    // buttonClicked recognises this button and the rebuild button by their names, so a renamed
    // button would do nothing until the comparison there is changed too.
    auto* done = new SxThreeImageButton ("savePreferenceDoneButton", "Done", 0);
    done->setSize (92, 23);
    addAndMakeVisible (done);
    setBoundsExpression (*done, "(parent.width / 2) - (width / 2), parent.height - 33, left + 92, top + 23");
    done->addListener (this);
}

// A JUCE component does not delete its children, so the label inside the image button is freed
// here, while the button still exists.
SxPreferenceComponent::~SxPreferenceComponent()
{
    // The rebuild button's label is its child; the button is ours.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::ImageButton*> (child))
            button->deleteAllChildren();
}

// Done has nothing to save, because controlChanged has already written each change. A button with
// another name is ignored.
void SxPreferenceComponent::buttonClicked (juce::Button* button)
{
    auto& services = AppServices::get();
    if (button == nullptr)
        return;
    if (button->getName() == "savePreferenceDoneButton")
        services.mainComponentButtonClicked (button);
    else if (button->getName() == "rebuildButton")
        services.rebuildDefaultPresets();
}

// A null source returns before anything is written. Every other source reaches the save and the
// repaint at the end, even one that matches no branch.
void SxPreferenceComponent::controlChanged (juce::Component* source)
{
    auto& services = AppServices::get();
    auto* settings = services.getSettingsFile();
    if (source == nullptr)
        return;

    if (source->getName() == "showTooltips")
    {
        if (settings != nullptr)
            settings->setValue ("showToolTips", showTooltipsCheckbox->isChecked());
        // The value is read back from the settings just written. Without a file the checkbox
        // itself decides, so the switch still takes effect.
        const bool show = settings != nullptr ? StoredSettings::getBool (*settings, "showToolTips", true)
                                              : showTooltipsCheckbox->isChecked();
        services.showTooltips (show);
    }
    else if (source == useImageLocationCheckbox || source == useSaveLocationCheckbox)
    {
        // A radio choice: the clicked box stays checked, even when it was checked already.
        const bool imageLocation = source == useImageLocationCheckbox;
        // Both boxes are set, since a click may have toggled the one that was already chosen. Only
        // useImageLocation is stored; the other box is its opposite.
        useImageLocationCheckbox->setChecked (imageLocation);
        useSaveLocationCheckbox->setChecked (! imageLocation);
        services.setUseImageLocation (imageLocation);
        if (settings != nullptr)
            settings->setValue ("useImageLocation", imageLocation);
    }
    else if (source->getName() == "backgroundColorChip")
    {
        const auto colour = colourFromPacked (backgroundColour);
        // Red, blue, green, alpha: this order must match colourKeys entry by entry, or a channel
        // would be stored under another one's key.
        const int values[] = { colour.getRed(), colour.getBlue(), colour.getGreen(), colour.getAlpha() };
        if (settings != nullptr)
            for (int i = 0; i < 4; ++i)
                settings->setValue (colourKeys[i], values[i]);
    }

    // The branches above only change values in memory; this writes them to disk, and only if
    // something differs from the last save.
    if (settings != nullptr)
        settings->saveIfNeeded();
    if (auto* main = services.getMainComponent())
        main->repaint();
}
