/*
 * Passes line thickness 2 to the base class, which does the painting.
 */
#include "widgets/simple/WhiteTurquoiseThickBorderComponent.h"

WhiteTurquoiseThickBorderComponent::WhiteTurquoiseThickBorderComponent() : WhiteTurquoiseBorderComponent (2) {}
