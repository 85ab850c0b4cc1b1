#pragma once

#include <juce_core/juce_core.h>

// The atlases of the touch styles, each a colour atlas (grey = how a dab mixes its two colours, alpha =
// coverage), its normal map "<name>_n" (same size, same tips) and its tip index "<name>_Atlas":
//   "Pointillism_Brushes": "Pointillism-1" round, "-2" oval and "-3" comma-shaped single touches of a
//     small round brush, opaque, with a slight rim of thicker paint;
//   "Velimora_2_Brushes": "CircularDabs-1" thick domed round blobs with a bristle swirl on top, and
//     "PetalStroke-1" filbert strokes that swell and taper to a point; the knife styles' "PaletteKnife-1"
//     knife marks and "Flat-1" flat-brush strokes (KnifeTips.h).
// Seeded: two runs write the same bytes. With a contact sheet file, each atlas's tips are drawn there
// lit as paint on a canvas ground.
void writeTouchAtlases (const juce::File& outputFolder, const juce::File& contactSheet);
