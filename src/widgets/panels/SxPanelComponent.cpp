/*
 * Assembles a framed panel from picture strips, insets and a dark fill, each placed by a bounds
 * expression relative to its parent. The constructor just records two flags; buildPanel creates
 * the children, back to front, inside one container, and calls buildTitleBar on the way. The title
 * label is a child of the panel itself, in front of the container. Children are raw pointers freed
 * in the destructor.
 */
#include "widgets/panels/SxPanelComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/panels/HorizontalTileComponent.h"
#include "widgets/simple/ColorComponent.h"
#include "widgets/simple/SxImageComponent.h"

namespace
{
    HorizontalTileComponent* makeTile (const char* left, const char* centre, const char* right)
    {
        return new HorizontalTileComponent (KitArtwork::load (left), KitArtwork::load (centre), KitArtwork::load (right));
    }

    // The child joins its parent first, as the expressions refer to the parent's size.
    void addPlaced (juce::Component& parent, juce::Component* child, const juce::String& expression)
    {
        parent.addAndMakeVisible (child);
        setBoundsExpression (*child, expression);
    }
}

SxPanelComponent::SxPanelComponent (bool noTitleBar, bool shorter)
    : SxComponent ({}), withoutTitleBar (noTitleBar), shorterContent (shorter)
{
}

SxPanelComponent::~SxPanelComponent()
{
    // "mainContainer" is a plain component: its artwork goes with it here.
    if (mainContainer != nullptr)
        mainContainer->deleteAllChildren();
    // Deletes the container and the title label. A JUCE component does not delete its own
    // children, which is why the container had to be emptied first.
    deleteAllChildren();
}

void SxPanelComponent::setTitle (const juce::String& text)
{
    // The text is stored even when no label exists, so a title set before buildPanel is picked up
    // by buildTitleBar.
    title = text;
    if (titleLabel != nullptr)
        titleLabel->setText (text, juce::sendNotification);
}

void SxPanelComponent::buildPanel()
{
    auto* container = new juce::Component ("mainContainer");
    mainContainer = container;
    addPlaced (*this, container, "0,0, left + parent.width, top + parent.height");

    buildTitleBar (container);

    auto* middle = makeTile ("panel_middle_left_png", "panel_middle_centre_png", "panel_middle_right_png");
    middle->setOpaque (true);
    // In a panel 300 high the middle runs from 27, or from 0 without a title bar, down to 273,
    // where the bottom strip begins.
    addPlaced (*container, middle,
               withoutTitleBar ? "0, 0, left + parent.width, top + parent.height - 27"
                               : "0, 27, left + parent.width, top + parent.height - 27 - 27");

    auto* bottom = makeTile ("panel_bottom_left_png", "panel_bottom_centre_png", "panel_bottom_right_png");
    bottom->setOpaque (true);
    addPlaced (*container, bottom, "0, parent.height - 27, left + parent.width, top+27");

    auto* topInset = new SxImageComponent ("topInsetImgComp");
    topInset->setImage (KitArtwork::load ("panel_inset_top_png"), juce::RectanglePlacement::stretchToFit);
    addPlaced (*container, topInset,
               withoutTitleBar ? "3, 23, left+parent.width - 6, top+27" : "3, 30, left+parent.width - 6, top+27");

    juce::String centreInsetPlace = "3, 27, left+parent.width - 6, top+parent.height - 27 - 27";
    juce::String fillPlace = "5, 27, left+parent.width - 10, top+parent.height - 27 - 27";
    if (withoutTitleBar)
    {
        centreInsetPlace = "3, 23, left+parent.width - 6, top+parent.height - 27";
        fillPlace = "5, 23, left+parent.width - 10, top+parent.height - 27";
    }
    // Tested last, so it replaces the places chosen for a panel without a title bar if both flags
    // are set. At a height of 300 the content then ends at 263, 10 above the bottom strip.
    if (shorterContent)
    {
        centreInsetPlace = "3, 27, left+parent.width - 6, top+parent.height - 27 - 27 - 10";
        fillPlace = "5, 27, left+parent.width - 10, top+parent.height - 27 - 27 - 10";
    }

    auto* centreInset = new SxImageComponent ("centerInsetImgComp");
    centreInset->setImage (KitArtwork::load ("panel_inset_centre_png"), juce::RectanglePlacement::stretchToFit);
    addPlaced (*container, centreInset, centreInsetPlace);

    auto* fill = new ColorComponent();
    fill->colour = juce::Colour (32, 32, 32);
    fill->setOpaque (true);
    // Added last, so it covers the inset beneath it. Being 5 in from each side against the inset's
    // 3, it leaves 2 pixels of inset visible left and right.
    addPlaced (*container, fill, fillPlace);
}

void SxPanelComponent::buildTitleBar (juce::Component* target)
{
    auto* tile = makeTile ("panel_title_left_png", "panel_title_centre_png", "panel_title_right_png");
    auto* label = new juce::Label ("SxPanelComponentTitleLabel", title);
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    // Set before the early return, so setTitle reaches the label even when it is not shown.
    titleLabel = label;
    if (withoutTitleBar || target == nullptr)
    {
        // With no place to show them, the tile and label have no parent to free them, so these
        // members take ownership.
        unusedTitleTile.reset (tile);
        unusedTitleLabel.reset (label);
        return;
    }
    addPlaced (*target, tile, "0, 0, left+parent.width, top+27");
    addAndMakeVisible (label);
    // The expression reads the label's width, so the size comes first: in a parent 400 wide, x is
    // 200 - 95 = 105.
    label->setSize (190, 23);
    setBoundsExpression (*label, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
}
