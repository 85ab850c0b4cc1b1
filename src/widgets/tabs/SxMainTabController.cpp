/*
 * Stacks pages on top of each other and switches between them by opacity. With a strip linked,
 * adding a page also adds its tab there, so a page and its tab share an index. A selection can
 * start here or in the strip; each side updates the other, and the notify flag passed to the strip
 * ends the exchange.
 */
#include "widgets/tabs/SxMainTabController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/tabs/SxMainTabComponent.h"
#include "widgets/tabs/SxMainTabComponentCallback.h"
#include "widgets/tabs/SxTabSegmentController.h"

#include <algorithm>

SxMainTabController::SxMainTabController() : SxComponent (juce::String()) {}

SxMainTabController::~SxMainTabController()
{
    // The pages belong to their layer.
    removeAllChildren();
}

std::vector<SxMainTabComponent*> SxMainTabController::getPages() const
{
    std::vector<SxMainTabComponent*> list;
    for (auto& page : pages)
        list.push_back (page.getComponent());
    return list;
}

void SxMainTabController::clearPages()
{
    removeAllChildren();
    pages.clear();
    if (tabStrip != nullptr)
        tabStrip->clearTabs();
    // A leftover 0 would make the next selectPage for index 0 return early and leave the new first
    // page invisible.
    selectedIndex = -1;
}

void SxMainTabController::addPage (SxMainTabComponent* page)
{
    if (page == nullptr)
        return;
    pages.emplace_back (page);
    addAndMakeVisible (page);
    page->setName (page->getTabName());
    setBoundsExpression (*page, "0, 0, parent.width, parent.height");
    // A new page starts invisible; it appears when selectPage picks it, which the strip's
    // layoutTabs does for the first one.
    showPage ((int) pages.size() - 1, false);
    if (tabStrip != nullptr)
        tabStrip->addTab (page->takeTabButton());
}

void SxMainTabController::layoutTabs()
{
    if (tabStrip != nullptr)
        tabStrip->layoutTabs();
}

void SxMainTabController::selectPageComponent (SxMainTabComponent* page)
{
    const auto found = std::find (pages.begin(), pages.end(), page);
    if (found == pages.end())
        return;
    const int index = (int) (found - pages.begin());
    if (index != selectedIndex)
        selectPage (index, true);
}

void SxMainTabController::selectPage (int index, bool byUser)
{
    if (index == selectedIndex || index < 0 || index >= (int) pages.size())
        return;
    // The first false stops the strip from calling selectPage again; selectedIndex is not updated
    // yet, so the early return above would not end that loop.
    if (tabStrip != nullptr)
        tabStrip->setSelectedTab (index, false, true);
    if (selectedIndex >= 0 && selectedIndex < (int) pages.size())
        showPage (selectedIndex, false);
    showPage (index, true);
    selectedIndex = index;

    // The automatic choice in the strip's layoutTabs passes false, so it does not overwrite the
    // page the layer remembers.
    if (byUser && layer != nullptr)
        layer->setSelectedTabIndex (index);
    auto* page = pages[(size_t) index].getComponent();
    // Called last, so the callback already finds the new page shown and selectedIndex updated.
    if (page != nullptr && page->tabCallback != nullptr)
        page->tabCallback->tabPageSelected (page);
}

void SxMainTabController::showPage (int index, bool shown)
{
    // A page at opacity 0 still lies over the shown one: it must let the clicks through.
    auto* page = pages[(size_t) index].getComponent();
    if (page == nullptr)
        return;
    page->setAlpha (shown ? 1.0f : 0.0f);
    page->setInterceptsMouseClicks (shown, shown);
}
