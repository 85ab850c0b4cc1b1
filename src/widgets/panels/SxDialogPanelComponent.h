#pragma once

#include "widgets/panels/SxPanelComponent.h"

/** The base of the kit's dialogs: a titled panel with both flags off, and a flat title bar variant. */
class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent();

    /** A title bar made of the centre inset picture, across the top 27 units. */
    virtual void buildFlatTitleBar();
};
