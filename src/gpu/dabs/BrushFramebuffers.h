#pragma once

#include <cstdint>

class SxImageRgbaBytes;

// Moving pixels between colour images (bytes alpha, red, green, blue, straight colour) and the dab
// renderers' framebuffers (red, green, blue, alpha, colour multiplied by alpha). The two programs are
// made once per process on first use. The caller has the shared context current and holds renderLock;
// neither pass changes blending, so callers disable it first.
namespace BrushFramebuffers
{
    // Draws the image into the framebuffer (premultiplied, reordered); the framebuffer stays bound.
    void uploadImageToFramebuffer (uint32_t framebuffer, const SxImageRgbaBytes& image);

    // Draws texture into framebuffer through the read-back program and reads the whole viewport into
    // image (which has the framebuffer's size): colour divided by alpha, bytes alpha, red, green, blue.
    // Transparent pixels come back as zeros. Framebuffer 0 is bound afterwards.
    void readFramebufferToImage (uint32_t texture, SxImageRgbaBytes& image, uint32_t framebuffer);

    // The same through a temporary framebuffer of the image's size.
    void readTextureToImage (uint32_t texture, SxImageRgbaBytes& image);

    // A framebuffer with a new texture of the size as colour attachment 0 (RGBA bytes, linear,
    // clamp-to-edge). Both names are 0 when the framebuffer cannot be made.
    void createFramebuffer (int width, int height, uint32_t& framebuffer, uint32_t& texture);

    // A texture on the active unit holding the image's bytes as stored (linear, clamp-to-edge), left bound.
    uint32_t createImageTexture (const SxImageRgbaBytes& image);

    // Returns the GL error code, which clears the flag.
    uint32_t checkGlError();
}
