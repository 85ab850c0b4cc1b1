/*
 * Keeps a row of tabs and paints a highlight behind the selected one. Tabs are first collected
 * with addTab, then placed and given their first selection by layoutTabs; clearTabs must come
 * before another layout. A click shows a bubble, restyles the tabs and tells the owner, whose
 * selectPage calls setSelectedTab again with notifyOwner false when the page changes. The strip
 * owns its tabs and deletes them.
 */
#include "widgets/tabs/SxTabSegmentController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/PackedColor.h"
#include "widgets/tabs/SxMainTabController.h"
#include "widgets/tabs/SxTabSegmentButton.h"
#include "widgets/tabs/SxTabTextAnimationComponent.h"

SxTabSegmentController::SxTabSegmentController() : SxComponent (juce::String()) {}

SxTabSegmentController::~SxTabSegmentController()
{
    clearTabs();
}

SxTabSegmentButton* SxTabSegmentController::getTab (int index) const noexcept
{
    return index >= 0 && index < (int) tabs.size() ? tabs[(size_t) index] : nullptr;
}

void SxTabSegmentController::addTab (SxTabSegmentButton* tab)
{
    if (tab == nullptr)
        return;
    tab->addListener (this);
    // The name is the tab's index, which buttonClicked reads back.
    tab->setName (juce::String ((int) tabs.size()));
    tabs.push_back (tab);
}

void SxTabSegmentController::setSelectedTab (int index, bool notifyOwner, bool byUser)
{
    if (index < 0 || index >= (int) tabs.size())
        return;
    if (selectedTab != nullptr)
    {
        selectedTab->showNormalLook();
        selectedTab->setInterceptsMouseClicks (true, true);
    }
    selectedTab = tabs[(size_t) index];
    selectedTab->showSelectedLook();
    // The selected tab ignores the mouse, so it gets no clicks until another one is selected.
    selectedTab->setInterceptsMouseClicks (false, false);

    if (notifyOwner && owner != nullptr)
        owner->selectPage (index, byUser);
    repaint();
}

void SxTabSegmentController::buttonClicked (juce::Button* button)
{
    if (owner == nullptr || button == nullptr || button == selectedTab)
        return;
    const int index = button->getName().getIntValue();
    auto* tab = getTab (index);
    if (tab == nullptr || tab != button)
        return;

    // The bubble deletes itself (and its picture) when it has faded out.
    auto* bubble = new SxTabTextAnimationComponent();
    bubble->setText (tab->message);
    bubble->positionAbove (tab, -5);
    bubble->showBubble (300);
    lastBubble = bubble;

    setSelectedTab (index, true, true);
}

void SxTabSegmentController::clearTabs()
{
    for (auto* tab : tabs)
        delete tab;
    tabs.clear();
    selectedTab = nullptr;
    // The tabs deleted above have already left the holder; resetting it to nullptr lets layoutTabs
    // run again.
    if (holder != nullptr)
    {
        holder->removeAllChildren();
        delete holder;
        holder = nullptr;
    }
}

void SxTabSegmentController::layoutTabs()
{
    if (tabs.empty() || holder != nullptr)
        return;

    // The first tab's width stands for all of them. With 4 tabs, a 60-pixel picture and spacing
    // 10, total is 4 * (10 + 30) = 160, and a centred holder starts 80 left of the parent's
    // middle.
    const int unit = tabs.front()->pressedImage.getWidth() / 2;
    holder = new SxComponent (juce::String());
    addChildComponent (holder);
    const int total = (int) tabs.size() * (spacing + unit);
    if (centred != 0)
        setBoundsExpression (*holder, juce::String::formatted ("(parent.width / 2) - (%d), 0, left + %d, top + parent.height",
                                                               total / 2, total));
    else
        setBoundsExpression (*holder, juce::String::formatted ("0, 0, left + %d, top + parent.height", total));

    // Half a gap goes before the first tab: in that example the tabs start at 5, 45, 85 and 125,
    // and the last ends 5 short of 160.
    int x = spacing / 2;
    for (auto* tab : tabs)
    {
        holder->addAndMakeVisible (tab);
        tab->setTopLeftPosition (x, (int) ((float) (holder->getHeight() - tab->getHeight()) * 0.5f));
        x += tab->getWidth() + spacing;
        if (selectedTab == nullptr)
            selectedTab = tab;
    }
    // A single tab stays hidden, yet its page is still selected by the next call.
    holder->setVisible (tabs.size() >= 2);
    setSelectedTab (0, true, false);
}

void SxTabSegmentController::paint (juce::Graphics& g)
{
    if (selectedTab == nullptr || tabs.size() < 2 || holder == nullptr)
        return;
    g.setColour (colourFromPacked (highlightColour));
    // The highlight reaches half a gap beyond the tab on both sides: with spacing 10, a tab at 45
    // and 30 wide gets 40 to 80 within the holder.
    g.fillRect (selectedTab->getX() + holder->getX() - spacing / 2, 0, selectedTab->getWidth() + spacing,
                holder->getHeight());
}
