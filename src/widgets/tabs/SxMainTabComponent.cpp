/*
 * Holds a page's controls and manages the tab that stands for the page in a strip. Controls added
 * here are registered first and then passed to the layout controller, which also finds sliders by
 * name. The page builds its own tab and tracks it with a SafePointer and an ownership flag, which
 * decide who deletes it: the page before takeTabButton, the strip after.
 */
#include "widgets/tabs/SxMainTabComponent.h"

#include "widgets/core/KitArtwork.h"
#include "widgets/layout/SxLayoutController.h"
#include "widgets/tabs/SxTabSegmentButton.h"

SxMainTabComponent::SxMainTabComponent (int pageFlags, bool alternate)
    : SxLayoutComponent (false, true), flags (pageFlags), alternateLayout (alternate)
{
    tabNormal = KitArtwork::load ("tab_house_normal_png");
    tabPressed = KitArtwork::load ("tab_house_selected_png");
    tabSelected = tabPressed;
    makeTabButton();
}

SxMainTabComponent::~SxMainTabComponent()
{
    // A tab that was handed over belongs to the strip and is left alone here.
    if (tabButtonOwned)
        delete tabButton.getComponent();
    deleteAllChildren();
}

void SxMainTabComponent::prepareAdjustPage (const char* tabStem)
{
    buildScroller (5, 3);
    setName ("Adjust");
    const juce::String stem = juce::String ("tab_") + tabStem;
    const auto selected = KitArtwork::load ((stem + "_selected_png").toRawUTF8());
    // setTabImages empties the tab name again, so the component is still called "Adjust"
    // afterwards but the new tab has no message; a bubble text needs a later setName.
    setTabImages (KitArtwork::load ((stem + "_normal_png").toRawUTF8()), selected, selected);
    buildScroller (-2, 3);
}

void SxMainTabComponent::addMarkedControl (juce::Component* control)
{
    // The second kind of mark: the row is laid out like an unmarked one.
    registerControl (control);
    getLayoutController()->addControl (control);
}

void SxMainTabComponent::addControlTriple (juce::Component* a, juce::Component* b, juce::Component* c,
                                           bool keepOwnPlacement)
{
    registerControl (a);
    registerControl (b);
    registerControl (c);
    getLayoutController()->addControlTriple (a, b, c, keepOwnPlacement);
}

SxSlider* SxMainTabComponent::findSlider (const juce::String& name)
{
    return getLayoutController()->findSliderByName (name);
}

void SxMainTabComponent::setName (const juce::String& name)
{
    SxLayoutComponent::setName (name);
    tabName = name;
    if (auto* tab = tabButton.getComponent())
        tab->message = name;
}

void SxMainTabComponent::setTabImages (const juce::Image& normal, const juce::Image& pressed,
                                       const juce::Image& selected)
{
    tabNormal = normal;
    tabPressed = pressed;
    tabSelected = selected;
    tabNormalOpacity = 0.9f;
    tabName = {};
    makeTabButton();
}

SxTabSegmentButton* SxMainTabComponent::getTabButton() const noexcept
{
    return tabButton.getComponent();
}

SxTabSegmentButton* SxMainTabComponent::takeTabButton()
{
    // The pointer turns null when the strip deletes the tab, for example in clearTabs, so a page
    // added again gets a new one.
    if (tabButton == nullptr)
        makeTabButton();
    tabButtonOwned = false;
    return tabButton.getComponent();
}

void SxMainTabComponent::makeTabButton()
{
    // After a hand-over the flag is false, so a rebuild leaves the strip's tab in place and the
    // page tracks the new one from then on.
    if (tabButtonOwned)
        delete tabButton.getComponent();

    auto* tab = new SxTabSegmentButton ("SxHomeTabButton");
    tab->normalImage = tabNormal;
    tab->pressedImage = tabPressed;
    tab->selectedImage = tabSelected;
    tab->message = tabName;
    // A 60 by 40 picture gives a 30 by 20 tab; the first false passed to setImages below keeps
    // that size instead of resizing the button to the picture.
    tab->setSize (tabNormal.getWidth() / 2, tabNormal.getHeight() / 2);
    tab->setImages (false, true, true, tabNormal, tabNormalOpacity, {}, tabNormal, 1.0f, {}, tabPressed, 1.0f, {});
    tabButton = tab;
    tabButtonOwned = true;
}
