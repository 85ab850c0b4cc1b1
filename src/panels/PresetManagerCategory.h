#pragma once

#include "panels/PresetImageListCallback.h"
#include "panels/PresetSegmentControllerCallback.h"
#include "widgets/animation/EaseComponentAnimator.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetImageListCategory;
class PresetManagerCallback;
class PresetSegmentController;

/** The style browser along the bottom of the main window: a "PRESETS" strip over a row of preset
    thumbnails of one folder of the effect presets (the first preset folder, or the one stored as
    "LastPresetCategory"), with the add and remove preset buttons. A click on a thumbnail asks the main
    component to load that preset. The browser slides up into view (slideOpen) and down out of it
    (slideClose), storing "PresetManagerOpened". First build: no preset groups and no projects. */
class PresetManagerCategory : public juce::Component,
                              public PresetImageListCallback,
                              public juce::Button::Listener,
                              public juce::MultiTimer,
                              public PresetSegmentControllerCallback
{
public:
    PresetManagerCategory();
    ~PresetManagerCategory() override;

    /** Builds the children once; later calls show the current folder again. */
    void buildPanel();
    /** The top preset folders: the non-hidden sub-folders of the effect presets, by path ignoring case. */
    juce::Array<juce::File> getCategoryFolders() const;
    /** The folder the list shows. */
    juce::File getCurrentPresetFolder() const;

    void slideOpen();
    void slideClose();
    bool isAnimating() { return animator.isAnimating (this); }

    void presetChosen (const juce::File& preset) override;
    void presetDeleted (const juce::File& preset) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void setEnabled (bool enabled);

    /** A folder of the category bar was chosen: the list shows it and it is remembered. */
    void segmentChanged (int index, PresetSegmentController* bar, juce::Button* entry) override;

    PresetImageListCategory* getPresetList() const noexcept { return presetList; }
    PresetSegmentController* getCategoryBar() const noexcept { return categoryBar; }

    /** Set by the main component right after construction; none of them owned. */
    PresetManagerCallback* callback = nullptr;
    juce::PropertiesFile* settings = nullptr;
    juce::File effectPresetsFolder;
    bool usesLayerStack = true;
    /** Whether a photo is open; a thumbnail click without one does nothing. */
    std::function<bool()> hasWorkingImage;

    static constexpr int listTop = 28, listHeight = 128;

private:
    void storeOpened (bool opened);

    EaseComponentAnimator animator;
    PresetImageListCategory* presetList = nullptr;
    PresetSegmentController* categoryBar = nullptr;
    bool built = false;
    int slideHeight = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetManagerCategory)
};
