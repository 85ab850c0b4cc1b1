/*
 * Gives the crack brush its squared fall-off: halfway through the fade the dab has a quarter of
 * its opacity.
 */
#include "imaging/brushes/SxCrackBrush.h"

void SxCrackBrush::buildDab()
{
    buildRoundDab ([] (float t) { return t * t; });
}
