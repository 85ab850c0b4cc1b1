// The product's top bar: the two style menus that steer Randomize Painting, and the icon buttons moved
// into 32 x 30 slots to make room for them.
#include "app/VelimoraAppComponent.h"

#include "app/window/RandomizeStyleMenu.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxMainMenuButton.h"
#include "widgets/buttons/SxNotifyButton.h"
#include "widgets/combos/SxComboBox.h"
#include "widgets/simple/SxColorComponent.h"

namespace
{
    // These must match the lengths of the name lists: past its end a StringArray gives an empty
    // string, so a larger count would add nameless items.
    constexpr int photoStyleCount = 6, paintingStyleCount = 7;

    // The icon in the middle of its 32 x 30 slot.
    void placeInSlot (juce::Component* button, const juce::String& expression)
    {
        if (button == nullptr)
            return;
        setBoundsExpression (*button, expression);
        // Half of 32 by 30, in the button's own coordinates, so an expression passed in must
        // describe a slot of exactly that size.
        for (auto* child : button->getChildren())
            child->setCentrePosition (16, 15);
    }
}

VelimoraAppComponent::VelimoraAppComponent() = default;

VelimoraAppComponent::~VelimoraAppComponent()
{
    // The bubbles point at buttons of this window, so a tour still running is taken down first.
    if (runningTour != nullptr)
        delete runningTour.getComponent();
    // The menus hold this object as their callback and are destroyed while it is still whole.
    photoStyleMenu.reset();
    paintingStyleMenu.reset();
}

// Builds the window through the base class, then adds the menus and lays the top bar out again.
// The base class has to come first, so that the positions set here replace the earlier ones and
// the menus lie in front of what it added.
void VelimoraAppComponent::buildUserInterface()
{
    GenericAppComponentLayers::buildUserInterface();

    photoStyleMenu = std::make_unique<RandomizeStyleMenu> ("photoStyleMenu", "Photo Style:", this);
    paintingStyleMenu = std::make_unique<RandomizeStyleMenu> ("paintingStyleMenu", "Painting Style:", this);
    for (int i = 0; i < photoStyleCount; ++i)
        photoStyleMenu->addItem (RandomizeStyleMenu::photoStyleNames()[i], i + 1);
    for (int i = 0; i < paintingStyleCount; ++i)
        paintingStyleMenu->addItem (RandomizeStyleMenu::paintingStyleNames()[i], i + 1);
    // An index outside 0 .. 6 would ask the menu for an id that has no item.
    paintingStyle = juce::jlimit (0, paintingStyleCount - 1, paintingStyle);
    photoStyleMenu->comboBox->setTooltip ("Suggested for each new photo. Change the category to guide the next Randomize Painting.");
    paintingStyleMenu->comboBox->setTooltip ("Guides the next Randomize Painting. Standard uses the usual recipes. Resets when a new photo is loaded.");
    for (auto* menu : { photoStyleMenu.get(), paintingStyleMenu.get() })
    {
        addAndMakeVisible (menu);
        menu->toFront (false);
    }
    // Only now do the items exist that the selected ids refer to.
    showStylesInMenus();

    // Right-hand group, measured from the right edge: news starts at 676, Randomize at 636, Photo
    // Style at 476, Painting Style at 312, info at 82 and products at 42. The gaps are 8 or 10
    // pixels (636 - 150 = 486, then 476), so widening one item means shifting its neighbours.
    const auto& parts = getWindowParts();
    if (parts.randomizeButton != nullptr)
        setBoundsExpression (*parts.randomizeButton, "parent.width - 636, 5, left + 150, top + 24");
    setBoundsExpression (*photoStyleMenu, "parent.width - 476, 5, left + 156, top + 24");
    setBoundsExpression (*paintingStyleMenu, "parent.width - 312, 5, left + 222, top + 24");

    // Offsets step by 33, a 32 pixel slot and a 1 pixel gap. In a 1024 pixel window the last slot
    // ends at 345, just before the news button at 348; a 1424 pixel window shifts the whole row
    // 200 to the right.
    const std::pair<juce::Component*, int> slots[] = {
        { parts.cropButton, 148 }, { parts.zoomInButton, 181 }, { parts.undoButton, 214 },
        { parts.redoButton, 247 }, { parts.zoomOutButton, 280 }, { parts.originalButton, 313 },
    };
    for (const auto& [button, n] : slots)
        placeInSlot (button, "(parent.width - 1024) / 2 + " + juce::String (n) + ", 1, left + 32, top + 30");
    placeInSlot (parts.newsButton, "parent.width - 676, 1, left + 32, top + 30");
    placeInSlot (parts.infoButton, "parent.width - 82, 1, left + 32, top + 30");
    placeInSlot (parts.productsButton, "parent.width - 42, 1, left + 32, top + 30");
    layoutRandomizeHints();

    // The same rule as in enableDocumentControls, applied here because the menus did not exist
    // before this call.
    const bool enabled = controlsEnabled && hasWorkingImage();
    photoStyleMenu->setEnabled (enabled);
    paintingStyleMenu->setEnabled (enabled);
}

// Besides the tooltips this places the tool bar's content directly under the top bar. The bar's
// height goes into the expression as a plain number, so a new height takes effect only when this
// runs again. The right edge works out to effectControlComponent.left.
void VelimoraAppComponent::updateTooltips()
{
    GenericAppComponentLayers::updateTooltips();
    const auto& parts = getWindowParts();
    if (parts.toolBarContent != nullptr && parts.topBar != nullptr)
        setBoundsExpression (*parts.toolBarContent, "10, " + juce::String (parts.topBar->getHeight())
                                                        + ", left + effectControlComponent.left - left, top+30");
}

void VelimoraAppComponent::enableDocumentControls()
{
    GenericAppComponentLayers::enableDocumentControls();
    // Read after the base class has run, so the menus follow the state it leaves; without a photo
    // they stay off.
    const bool enabled = controlsEnabled && hasWorkingImage();
    for (auto* menu : { photoStyleMenu.get(), paintingStyleMenu.get() })
        if (menu != nullptr)
            menu->setEnabled (enabled);
}

void VelimoraAppComponent::disableDocumentControls()
{
    GenericAppComponentLayers::disableDocumentControls();
    // The menus are null until buildUserInterface has made them, so earlier calls pass over them.
    for (auto* menu : { photoStyleMenu.get(), paintingStyleMenu.get() })
        if (menu != nullptr)
            menu->setEnabled (false);
}

// Stores the chosen style and starts no painting.
void VelimoraAppComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr)
        return;
    if (photoStyleMenu != nullptr && box == photoStyleMenu->comboBox)
        photoStyle = RandomizeStyleMenu::photoStyleForId (box->getSelectedId());
    else if (paintingStyleMenu != nullptr && box == paintingStyleMenu->comboBox)
    {
        paintingStyle = RandomizeStyleMenu::paintingStyleForId (box->getSelectedId());
        // Puts the menu back in step with the stored style: with nothing selected the id is 0,
        // which gives style 0, and the menu then shows id 1. Without a notification, so this does
        // not call itself again.
        box->setSelectedId (paintingStyle + 1, juce::dontSendNotification);
    }
}

// The way back from style to menu id, style + 1. No notification goes out, so showing a style is
// not taken for a choice by the user.
void VelimoraAppComponent::showStylesInMenus()
{
    if (photoStyleMenu != nullptr)
        photoStyleMenu->comboBox->setSelectedId (photoStyle + 1, juce::dontSendNotification);
    if (paintingStyleMenu != nullptr)
        paintingStyleMenu->comboBox->setSelectedId (paintingStyle + 1, juce::dontSendNotification);
}
