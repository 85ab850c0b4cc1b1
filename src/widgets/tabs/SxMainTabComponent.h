#pragma once

#include "widgets/layout/SxLayoutComponent.h"

class SxMainTabComponentCallback;
class SxSlider;
class SxTabSegmentButton;

/** One page of a layer's side panel: a scrolling control column (rows always inset) that carries its
    own tab (a house by default) and a name, which is also the text of the tab's bubble. Controls
    handed to the column or added straight to it are registered, and update() refreshes them in the
    order they were registered. */
class SxMainTabComponent : public SxLayoutComponent
{
public:
    /** flags and alternateLayout are kept for the layer that made the page. */
    SxMainTabComponent (int flags, bool alternateLayout);
    ~SxMainTabComponent() override;

    int getFlags() const noexcept { return flags; }
    bool usesAlternateLayout() const noexcept { return alternateLayout; }

    /** The owner told when this page becomes the shown page; not owned. */
    SxMainTabComponentCallback* tabCallback = nullptr;

    /** The component name, the tab's bubble text and the tab name all become name. */
    void setName (const juce::String& name) override;
    /** A new tab "SxHomeTabButton" half the size of normal, drawn with normal at 0.9, hover = normal
        and down = pressed at 1.0, selected for the selected look; the tab name becomes empty. */
    virtual void setTabImages (const juce::Image& normal, const juce::Image& pressed, const juce::Image& selected);
    /** A layer's "Adjust" page: the scrolling control column, the name and the kit's tab pictures
        "tab_<tabStem>_normal_png" and "tab_<tabStem>_selected_png" (pressed and selected). */
    void prepareAdjustPage (const char* tabStem = "adjust");

    /** Registers the control and appends it as a stretched row. */
    virtual void addMarkedControl (juce::Component* control);
    /** Registers the three controls and puts them in thirds of one row. */
    virtual void addControlTriple (juce::Component* a, juce::Component* b, juce::Component* c, bool keepOwnPlacement);
    /** The listed SxSlider whose component name is name, or nullptr. */
    virtual SxSlider* findSlider (const juce::String& name);

    const juce::String& getTabName() const noexcept { return tabName; }
    /** The page's tab while it is not handed over (or handed over and still alive), else nullptr. */
    SxTabSegmentButton* getTabButton() const noexcept;
    /** Hands the tab to a tab strip, which owns it from then on. When the strip has since deleted it,
        a new one with the same pictures and message is made. */
    SxTabSegmentButton* takeTabButton();

private:
    void makeTabButton();

    int flags;
    bool alternateLayout;
    juce::String tabName;
    juce::Image tabNormal, tabPressed, tabSelected;
    float tabNormalOpacity = 1.0f;
    juce::Component::SafePointer<SxTabSegmentButton> tabButton;
    bool tabButtonOwned = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxMainTabComponent)
};
