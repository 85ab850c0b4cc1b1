#pragma once

#include "imaging/brushes/SxBrush.h"

// The crack dab of aged paint: like SxBrush but with a quadratic fall-off, ((R - d) / (R - r))^2, from
// the inner radius r to the rim R. Scaling and sampling are SxBrush's.
class SxCrackBrush : public SxBrush
{
public:
    using SxBrush::SxBrush;

    void buildDab() override;
};
