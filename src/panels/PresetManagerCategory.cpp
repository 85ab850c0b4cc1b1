#include "panels/PresetManagerCategory.h"

#include "framework-adaptations/BoundsExpression.h"
#include "panels/PresetFolders.h"
#include "panels/PresetImageListCategory.h"
#include "panels/PresetManagerCallback.h"
#include "panels/PresetSegmentController.h"
#include "widgets/core/SxComponent.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/core/PackedColor.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/simple/SxLabel.h"

namespace
{
    constexpr int closedTimer = 200, openedTimer = 201;

}

PresetManagerCategory::PresetManagerCategory()
{
    setName ("styleBrowser");
}

PresetManagerCategory::~PresetManagerCategory()
{
    stopTimer (closedTimer);
    stopTimer (openedTimer);
    deleteAllChildren();
}

juce::Array<juce::File> PresetManagerCategory::getCategoryFolders() const
{
    auto folders = PresetFolders::visibleEntries (effectPresetsFolder, "*", juce::File::findDirectories);
    std::sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });
    return folders;
}

juce::File PresetManagerCategory::getCurrentPresetFolder() const
{
    const auto folders = getCategoryFolders();
    if (folders.isEmpty())
        return effectPresetsFolder;
    int index = 0;
    if (settings != nullptr)
    {
        const auto stored = settings->getValue ("LastPresetCategory").getLargeIntValue();
        if (stored >= 0 && stored < folders.size())
            index = (int) stored;
    }
    return folders[index];
}

void PresetManagerCategory::buildPanel()
{
    if (built)
    {
        if (presetList != nullptr)
            presetList->setFolder (getCurrentPresetFolder());
        return;
    }
    built = true;

    auto* background = new SxColorComponent();
    background->setColor (packedFromColour (juce::Colour (77, 77, 77)));
    background->setOpaque (true);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top + parent.height");

    auto* tabBar = new SxColorComponent();
    tabBar->setComponentID ("presetTabBarBackground");
    tabBar->setColor (packedFromColour (juce::Colour (58, 58, 58)));
    addAndMakeVisible (tabBar);
    setBoundsExpression (*tabBar, "0, 0, left + parent.width, top + " + juce::String (listTop));

    // The bar of preset folders; with a layer stack a "PRESETS" caption takes its place.
    auto* barParent = new SxComponent ({});
    barParent->setComponentID ("scrollerParent");
    addAndMakeVisible (barParent);
    setBoundsExpression (*barParent, "60, 0, left + parent.width-60-110, top + " + juce::String (listTop));
    categoryBar = new PresetSegmentController (true);
    categoryBar->setName ("presetSegmentController");
    categoryBar->callback = this;
    barParent->addAndMakeVisible (categoryBar);
    setBoundsExpression (*categoryBar, "0, 0, left + parent.width, top + parent.height");
    const auto tile = KitArtwork::load ("preset_tile_png");
    const auto pressedTile = KitArtwork::load ("preset_tile_pressed_png");
    for (auto& folder : getCategoryFolders())
        categoryBar->addSegment (tile, tile, pressedTile, folder.getFileName());
    categoryBar->layoutSegments();
    const auto current = getCategoryFolders().indexOf (getCurrentPresetFolder());
    if (current >= 0)
        categoryBar->setSelectedIndex (current);
    barParent->setVisible (! usesLayerStack);

    presetList = new PresetImageListCategory();
    presetList->callback = this;
    addAndMakeVisible (presetList);
    setBoundsExpression (*presetList, "0, " + juce::String (listTop) + ", left + parent.width, top + " + juce::String (listHeight));

    if (usesLayerStack)
    {
        auto* title = new SxLabel ({}, "PRESETS");
        title->setFont (juce::Font (15.0f));
        title->setJustificationType (juce::Justification::centred);
        title->setColour (juce::Label::textColourId, juce::Colour (160, 160, 160));
        title->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (title);
        setBoundsExpression (*title, "parent.width / 2 - 40, 0, left + 80, 30");
    }

    struct Spec { const char* name; const char* bounds; const char* tooltip; };
    const Spec buttons[] = {
        { "addPresetButton", "parent.width - 103, -8, left + 44, top + 44",
          "Save Preset. This saves the current settings to a file located in the 'Style Browser' and allows you to apply the settings to future projects." },
        { "removePresetButton", "parent.width - 55, -8, left + 44, top + 44",
          "Blue delete icons will appear on the preset thumbnails in the 'Style Browser'- use them to delete. If you delete a default preset (one that came with the app), go to the File menu in Preferences and choose 'Rebuild Default Presets'." },
    };
    for (auto& spec : buttons)
    {
        auto* button = new SxImageButton (spec.name);
        const bool add = juce::String (spec.name) == "addPresetButton";
        const auto normal = KitArtwork::load (add ? "layer_add_normal_png" : "layer_remove_normal_png");
        const auto pressed = KitArtwork::load (add ? "layer_add_pressed_png" : "layer_remove_pressed_png");
        button->setImages (false, true, true, normal, 1.0f, juce::Colours::transparentBlack, normal, 1.0f,
                           juce::Colours::transparentBlack, pressed, 1.0f, juce::Colours::transparentBlack, 0.0f);
        button->setTooltip (spec.tooltip);
        button->addListener (this);
        addAndMakeVisible (button);
        setBoundsExpression (*button, spec.bounds);
    }

    presetList->setFolder (getCurrentPresetFolder());
}

void PresetManagerCategory::setEnabled (bool enabled)
{
    juce::Component::setEnabled (enabled);
    if (categoryBar != nullptr)
        categoryBar->setEnabled (enabled);
}

void PresetManagerCategory::segmentChanged (int index, PresetSegmentController*, juce::Button*)
{
    const auto folders = getCategoryFolders();
    if (index < 0 || index >= folders.size() || presetList == nullptr)
        return;
    if (settings != nullptr)
        settings->setValue ("LastPresetCategory", index);
    presetList->setFolder (folders[index]);
    if (callback != nullptr)
        callback->presetFolderChanged (index, 0, true);
}

void PresetManagerCategory::presetChosen (const juce::File& preset)
{
    if (callback != nullptr && hasWorkingImage && hasWorkingImage())
        callback->loadPresetFile (preset);
}

void PresetManagerCategory::presetDeleted (const juce::File&)
{
    if (callback != nullptr)
        callback->presetListChanged();
}

void PresetManagerCategory::buttonClicked (juce::Button* button)
{
    // Saving and deleting presets come with the preset files.
    juce::ignoreUnused (button);
}

void PresetManagerCategory::slideOpen()
{
    if (isAnimating())
        return;
    setPositioner (nullptr);
    slideHeight = getHeight();
    animator.animateComponent (this, getBounds().translated (0, -(getHeight() + 1)), 1.0f, 150, false, 1, 0.5, 0.5);
    startTimer (openedTimer, 150);
}

void PresetManagerCategory::slideClose()
{
    if (isAnimating())
        return;
    setPositioner (nullptr);
    slideHeight = getHeight();
    animator.animateComponent (this, getBounds().translated (0, getHeight() + 1), 1.0f, 150, false, 0, 0.5, 0.5);
    startTimer (closedTimer, 150);
}

void PresetManagerCategory::storeOpened (bool opened)
{
    if (settings == nullptr)
        return;
    settings->setValue ("PresetManagerOpened", opened);
    settings->saveIfNeeded();
}

void PresetManagerCategory::timerCallback (int timerId)
{
    stopTimer (timerId);
    // The height before the slide: the animation's last step may not have landed yet.
    const auto h = juce::String (slideHeight);
    if (timerId == openedTimer || timerId == closedTimer)
        animator.cancelAnimation (this, false);
    if (timerId == openedTimer)
    {
        setBoundsExpression (*this, "0, parent.height - " + h + ", left + parent.width, top + " + h);
        storeOpened (true);
    }
    else if (timerId == closedTimer)
    {
        setBoundsExpression (*this, "0, parent.height, left + parent.width, top + " + h);
        storeOpened (false);
    }
}
