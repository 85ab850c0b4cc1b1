#pragma once

#include "widgets/core/SxComponent.h"

#include <vector>

class SxMainTabController;
class SxTabSegmentButton;
class SxTabTextAnimationComponent;

/** The strip of image tabs above the side panel's pages, with a dark highlight under the selected tab.
    A click on another tab shows its name in a bubble above it and selects its page in the linked page
    controller. The strip owns its tabs. */
class SxTabSegmentController : public SxComponent,
                               public juce::Button::Listener
{
public:
    SxTabSegmentController();
    ~SxTabSegmentController() override;

    /** Listens to the tab, names it after its index ("0", "1", ...) and takes it; shown after layoutTabs. */
    virtual void addTab (SxTabSegmentButton* tab);
    /** Selects the tab at index (nothing beyond the last): the old one gets its normal look and takes
        clicks again, the new one shows its selected picture and takes none. With notifyOwner the
        linked page controller selects that page (recording it in the layer when byUser). */
    virtual void setSelectedTab (int index, bool notifyOwner, bool byUser);
    /** A click on a tab that is not selected: its bubble, then setSelectedTab (index, true, true). */
    void buttonClicked (juce::Button* tab) override;
    /** Deletes every tab and the holder. */
    virtual void clearTabs();
    /** Places the tabs in a new holder (once; nothing without tabs or with a holder), spacing apart,
        the first at spacing / 2; the holder shows only with two tabs or more. Selects tab 0. */
    virtual void layoutTabs();

    void paint (juce::Graphics&) override;

    int getNumTabs() const noexcept { return (int) tabs.size(); }
    SxTabSegmentButton* getTab (int index) const noexcept;
    SxTabSegmentButton* getSelectedTab() const noexcept { return selectedTab; }
    SxComponent* getHolder() const noexcept { return holder; }

    juce::uint8 centred = 1;
    int spacing = 14;
    uint32_t highlightColour = 0x343434FFu;
    /** The page controller, linked by the main component; not owned. */
    SxMainTabController* owner = nullptr;
    /** The bubble of the latest click while it exists (it deletes itself). */
    juce::Component::SafePointer<SxTabTextAnimationComponent> lastBubble;

private:
    SxComponent* holder = nullptr;
    SxTabSegmentButton* selectedTab = nullptr;
    std::vector<SxTabSegmentButton*> tabs;

    JUCE_DECLARE_NON_COPYABLE (SxTabSegmentController)
};
