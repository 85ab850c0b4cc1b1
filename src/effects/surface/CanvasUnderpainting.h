#pragma once

#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/geometry/SxGeometry.h"

#include <array>
#include <cstdint>

class SxImageAlphaByte;
class SxImageRgbaBytes;

/** The underpainting of a painted canvas edge: a ground colour blended with the painting by one of ten
    modes, mixed into the canvas surface where the edge paint is broken. The modes' labels are the
    names the panel shows; their arithmetic is their own (mode 3 "Screen" is an overlay applied three
    times, mode 1 "Soft Light" a burn). */
namespace CanvasUnderpainting
{
    /** The labels of modes 1..10, in id order. */
    extern const char* const modeLabels[10];

    /** Bytes alpha, red, green, blue. */
    using Pixel = std::array<uint8_t, 4>;

    /** x laid over y with weight w (0..255): w 0 keeps y, 255 gives x opaque, otherwise the colours
        mixed by w against y's alpha reduced by w. */
    Pixel layOver (const uint8_t* x, const Pixel& y, int w) noexcept;

    /** The ground (its own alpha too) blended with one painting pixel by the mode (1..10). */
    Pixel blend (int mode, PackedColor ground, const uint8_t* stackPixel) noexcept;

    struct Inputs
    {
        const SxImageRgbaBytes* stack = nullptr;
        const SxImageAlphaByte* edgeComposite = nullptr;
        const SxImageAlphaByte* broken = nullptr;
        PackedColor ground = 0;
        float strength = 0.0f;
        int mode = 5;
    };

    /** Where the edge mask is below 255 and broken paint p > 0, each colour channel of the target moves
        towards the blended ground by p * strength / 255; the target's alpha stays. Rows in parallel;
        rect is clipped to the target and the masks. */
    void apply (SxImageRgbaBytes& target, const Inputs& in, SxBox rect);
}
