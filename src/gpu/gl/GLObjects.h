#pragma once

#include <cstdint>

// Creation and deletion of the GL objects the filter nodes own. The caller has the context current.

// A new 2-D texture with linear (or nearest) filtering and clamped edges, left unbound; storage comes
// later.
uint32_t createLinearClampedTexture();
uint32_t createNearestClampedTexture();

// Deletes the texture or framebuffer when the name is not 0 and sets the name to 0.
void deleteTextureObject (uint32_t& name);
void deleteFramebufferObject (uint32_t& name);
