/*
 * Builds on the panel base and adds one strip as an alternative title bar, using a single picture
 * for all three slices.
 */
#include "widgets/panels/SxDialogPanelComponent.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/KitArtwork.h"
#include "widgets/panels/HorizontalTileComponent.h"

SxDialogPanelComponent::SxDialogPanelComponent() : SxPanelComponent (false, false) {}

void SxDialogPanelComponent::buildFlatTitleBar()
{
    const auto inset = KitArtwork::load ("panel_inset_centre_png");
    auto* tile = new HorizontalTileComponent (inset, inset, inset);
    // No pointer is kept; the base destructor deletes it as a child.
    addAndMakeVisible (tile);
    setBoundsExpression (*tile, "0, 0, left+parent.width, top+27");
}
