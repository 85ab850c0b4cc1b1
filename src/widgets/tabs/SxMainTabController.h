#pragma once

#include "widgets/core/SxComponent.h"

#include <vector>

class SxMainTabComponent;
class SxTabSegmentController;

/** The stack of the selected layer's pages in the side panel. All pages stay children in place; the
    shown one has opacity 1, the others 0 (and let clicks through). The layer owns its pages; the
    controller only shows them, and remembers the user's choice in the layer. */
class SxMainTabController : public SxComponent,
                            public juce::MultiTimer
{
public:
    /** Whose pages are shown (the selected layer): remembers the page the user chose. */
    class PageOwner
    {
    public:
        virtual void setSelectedTabIndex (int index) = 0;

    protected:
        ~PageOwner() = default;
    };

    SxMainTabController();
    ~SxMainTabController() override;

    void timerCallback (int) override {}

    /** Removes (does not delete) every page, clears the linked strip's tabs; nothing selected. */
    virtual void clearPages();
    /** Appends and shows the page at opacity 0, filling the controller, named after its tab name;
        hands its tab to the linked strip. */
    virtual void addPage (SxMainTabComponent* page);
    /** The linked strip's layoutTabs. */
    virtual void layoutTabs();
    /** selectPage (its index, true) unless it is the selected page or not one of the pages. */
    virtual void selectPageComponent (SxMainTabComponent* page);
    /** Shows page index (nothing for the selected one or an index outside the pages), marks its tab,
        records the index in the layer when byUser, and tells the page's tab callback. */
    virtual void selectPage (int index, bool byUser);
    /** Empty; a subclass hook. */
    virtual void pageHook() {}

    int getSelectedIndex() const noexcept { return selectedIndex; }
    /** The pages in order; one its layer has deleted since shows as nullptr. */
    std::vector<SxMainTabComponent*> getPages() const;

    /** The layer whose pages are shown; not owned. */
    PageOwner* layer = nullptr;
    /** The tab strip, linked by the main component; not owned. */
    SxTabSegmentController* tabStrip = nullptr;

private:
    void showPage (int index, bool shown);

    int selectedIndex = -1;
    // The layer may delete its pages before the controller is cleared.
    std::vector<juce::Component::SafePointer<SxMainTabComponent>> pages;

    JUCE_DECLARE_NON_COPYABLE (SxMainTabController)
};
