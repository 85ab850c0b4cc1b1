#pragma once

#include "panels/PresetImageListCallback.h"
#include "panels/PresetSegmentControllerCallback.h"
#include "panels/browser/PresetBrowserExpansion.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "widgets/layout/SxScrollerCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class PresetImageListCategory;
class PresetManagerCallback;
class PresetSegmentController;
class SxScroller;

/** The style browser: a strip along the bottom of the main window with a bar of categories over a row
    of preset thumbnails, buttons to save and delete presets, and, when the main component offers more
    than one application, an application bar. Here a category is an effect of the current application
    and its presets live in a folder named after the effect's type; PresetManagerCategory shows preset
    folders instead. A category or application whose button must first scroll to the middle is reported
    once the scroll has ended (timers 350 and 351). The browser slides up into view and down out of it,
    and with a dock and its tab (addExpandTab) it widens upwards into several rows of thumbnails. */
class PresetManager : public juce::Component,
                      public PresetImageListCallback,
                      public PresetSegmentControllerCallback,
                      public juce::Button::Listener,
                      public juce::MultiTimer,
                      public SxScrollerCallback
{
public:
    PresetManager();
    ~PresetManager() override;

    /** An effect of the current application: its display name and its type (its presets' folder). */
    struct Category
    {
        juce::String displayName, typeName;
    };

    /** The first call builds the children; later calls refresh the list. */
    virtual void buildPanel();
    /** The bar again from the categories (after the main component switched applications). */
    virtual void buildCategoryBar();
    /** The folder the list shows. */
    virtual juce::File getCurrentPresetFolder() const;
    /** A thumbnail was clicked (and not held back by the expansion): loads it when a photo is open. */
    virtual void loadPreset (const juce::File& file);
    /** Shows the index-th category in the bar and the list. */
    virtual void selectCategory (int index);
    /** The bars, the preset buttons and the Change App button take clicks only while enabled. */
    virtual void setEnabled (bool enabled);

    virtual juce::StringArray getCategoryNames() const;
    void selectCategoryByName (const juce::String& name);
    /** Selects an application in the application bar (none without one) and rebuilds the bar. */
    void selectApp (int index);
    /** More than one application and a host kind that shows them. */
    bool showsAppChoice() const;
    /** The Change App menu's answer: 0 (dismissed) does nothing, r chooses application r - 1. */
    void appMenuFinished (int result);
    juce::File getEffectPresetsFolder() const { return effectPresetsFolder; }
    juce::File getLayerPresetsFolder() const { return effectPresetsFolder.getSiblingFile ("Layer_Presets"); }

    void storeRenderedPreview (const juce::String& presetPath, const juce::Image& image);
    /** Drops the rendered preview of a preset (it was written anew). */
    void forgetRenderedPreview (const juce::String& presetPath);
    void clearPresetList();

    void slideOpen();
    void slideClose();
    bool isAnimating() { return animator.isAnimating (getPanelComponent()); }

    /** Adds the dock that keeps the browser's resting place and the tab that widens it (once, with a
        parent); the owner then lays out and slides the dock (getPanelComponent). */
    void addExpandTab();
    /** The dock when there is one, else the browser. */
    juce::Component* getPanelComponent();
    void raiseExpandTab() { expansion.raiseExpandTab(); }
    /** Another panel became modal: a widened browser narrows at once. */
    void collapseForPanel (juce::Component* panel) { expansion.collapseForPanel (panel); }
    PresetBrowserExpansion& getExpansion() noexcept { return expansion; }

    void presetChosen (const juce::File& preset) override;
    void presetDeleted (const juce::File& preset) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback (int timerId) override;
    void resized() override;
    void segmentChanged (int index, PresetSegmentController* bar, juce::Button* entry) override;
    /** The category bar's scroller moved: the arrows follow. */
    void scrollerVisibleAreaChanged (SxScroller* scroller, const juce::Rectangle<int>& area) override;

    PresetImageListCategory* getPresetList() const noexcept { return presetList; }
    PresetSegmentController* getCategoryBar() const noexcept { return categoryBar; }
    PresetSegmentController* getAppBar() const noexcept { return appBar; }
    SxScroller* getPresetScroller() const noexcept { return presetScroller; }
    SxScroller* getAppScroller() const noexcept { return appScroller; }
    juce::PopupMenu* getAppMenu() const noexcept { return appMenu.get(); }

    /** Set by the main component right after construction; none of them owned. */
    PresetManagerCallback* callback = nullptr;
    juce::PropertiesFile* settings = nullptr;
    juce::File effectPresetsFolder;
    bool usesLayerStack = true;
    /** What the browser asks of the main component beyond its callback. */
    std::function<bool()> hasWorkingImage;
    std::function<void()> showSavePresetDialog;
    std::function<bool (int)> isHostMode;
    std::function<std::vector<Category>()> currentCategories;

    static constexpr int listTop = 28, listHeight = 128;
    static constexpr int scrollWaitMs = 400;
    enum TimerIds { closedTimer = 200, openedTimer = 201, categoryChosenTimer = 350, appChosenTimer = 351 };

protected:
    /** The parts both browsers share: background (with the application strip when asked), tab bar,
        the bar's scroller and arrows, the list, the add and remove buttons. */
    void buildFrame (const juce::String& scrollerParentBounds, bool withAppStrip);
    /** The Change App button at "50, 3" (disabled until setEnabled); this class handles its click. */
    juce::Button* addChangeAppButton();
    /** The category bar (old one deleted) with one entry per name, in the holder. */
    void fillCategoryBar (const juce::StringArray& names, bool sizeToText);
    void updateArrowButtons();
    /** Scrolls a bar so the entry's centre comes to the middle; false when it was there already. */
    bool centreEntry (SxScroller& scroller, PresetSegmentController& bar, int index);
    bool hostMode (int kind) const { return isHostMode && isHostMode (kind); }
    void layoutOneRowScroller (SxScroller& scroller, juce::Component& parent, int contentWidth);

    EaseComponentAnimator animator;
    PresetBrowserExpansion expansion { *this };
    PresetImageListCategory* presetList = nullptr;
    PresetSegmentController* categoryBar = nullptr;
    juce::Component* mainInside = nullptr;
    juce::Component* scrollerParent = nullptr;
    SxScroller* presetScroller = nullptr;
    juce::Component* barHolder = nullptr;
    juce::Button* leftArrow = nullptr;
    juce::Button* rightArrow = nullptr;
    juce::Component* appBarParent = nullptr;
    SxScroller* appScroller = nullptr;
    PresetSegmentController* appBar = nullptr;
    juce::Button* changeAppButton = nullptr;
    bool built = false;
    bool enabled = true;

private:
    void storeOpened (bool opened);
    void buildAppBar();

    int slideHeight = 0;
    int pendingCategory = 0, pendingApp = 0;
    std::unique_ptr<juce::PopupMenu> appMenu;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};
