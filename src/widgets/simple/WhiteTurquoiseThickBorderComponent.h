#pragma once

#include "widgets/simple/WhiteTurquoiseBorderComponent.h"

/** The white and turquoise frames with 2-pixel lines. */
class WhiteTurquoiseThickBorderComponent : public WhiteTurquoiseBorderComponent
{
public:
    WhiteTurquoiseThickBorderComponent();
};
