#pragma once

#include "effects/stroke/VelimoraEffect.h"
#include "gpu/dabs/renderers/SpriteRenderer2ColorBrush.h"
#include "gpu/dabs/sprites/SpriteSheet.h"

#include <memory>

// The GL objects of a brush-stroke layer (brush sheets, dab renderer). They are created inside renders,
// with the shared context current, and must be deleted the same way. They live from one render to the
// next because hand painting draws with them in between.
struct VelimoraEffect::GpuObjects
{
    std::unique_ptr<SpriteSheet> brushSheet;
    std::unique_ptr<SpriteSheet> secondSheet;
    std::unique_ptr<SpriteRenderer2ColorBrush> renderer;
};
