#pragma once

#include "layers/base/LayerCenterItem.h"

/** The name of an FX row: a dark label without pill; FX names are not editable. */
class SubLayerCenterItem : public LayerCenterItem
{
public:
    using LayerCenterItem::LayerCenterItem;
    void buildLabel() override;
};
