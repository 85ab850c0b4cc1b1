#pragma once

class ColorHistory;

// The colour history that the stylized-colour layer's palette pickers share: "VelimoraStudio Color
// History", created and loaded from its settings file on the first call, the same object afterwards,
// never freed. Message thread.
ColorHistory& getSharedColorHistory();
