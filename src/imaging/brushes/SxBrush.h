#pragma once

#include "imaging/buffers/SxImageAlphaByte.h"

#include <cstdint>

// The round dab of hand-painted masks and brush cursors: a grey dab of a size, hardness and opacity,
// plus one copy of it resampled to another scale. Used by one thread at a time.
class SxBrush
{
public:
    // size: diameter in pixels; hardness 0..1: the fraction of the radius over which the dab fades
    // (1 fades from the centre, 0 is a hard edge); opacity 0..1: the value at full strength.
    SxBrush (float size, float hardness, float opacity) : size (size), hardness (hardness), opacity (opacity) {}
    virtual ~SxBrush() = default;

    SxBrush (const SxBrush&) = delete;
    SxBrush& operator= (const SxBrush&) = delete;

    // Rebuilds the dab: side max(trunc(size + 0.99), 1), centre (side / 2, side / 2); each pixel is
    // trunc(fall-off * 255) of its distance from the centre.
    virtual void buildDab();

    // The dab resampled (bilinear) to max(trunc(width * scale), 1) x max(trunc(height * scale), 1);
    // the dab itself at its own size. Builds the dab first when needed. The brush owns the result; it
    // stays valid until getScaledDab asks for another size, buildDab runs, or the brush goes away.
    virtual SxImageAlphaByte* getScaledDab (float scale);

    // The byte of the last dab getScaledDab returned at (trunc(x), trunc(y)); 0 outside it.
    virtual uint8_t sampleDab (float x, float y) const;

    // The dab as built (null before buildDab).
    SxImageAlphaByte* getDab() const noexcept { return dab.get(); }

    float getSize() const noexcept { return size; }
    float getHardness() const noexcept { return hardness; }
    float getOpacity() const noexcept { return opacity; }

protected:
    // Side of a new dab: max(trunc(size + 0.99), 1).
    int dabSide() const noexcept;

    // Builds a round dab of dabSide() pixels: opacity inside the inner radius r = R - hardness * R,
    // opacity * ring (s) between r and the rim R = size / 2 with s = (R - d) / (R - r) (1 at r, 0 at R),
    // 0 beyond; stored as trunc(value * 255). The scaled copy made from the old dab is dropped.
    void buildRoundDab (float (*ring) (float s));

    float size;
    float hardness;
    float opacity;

private:
    SxRef<SxImageAlphaByte> dab;
    SxRef<SxImageAlphaByte> scaledDab;
    const SxImageAlphaByte* lastScaled = nullptr;
};
