#pragma once

// Registers the brush-stroke layer kinds as layer prototypes, each under its stored class name
// ("VelimoraEffect", "Impressionism", "ImpressionEffect", "GardenVelimoraEffect"). Called once by the
// main component at start-up, on the message thread.
void registerStrokeEffectPrototypes();
