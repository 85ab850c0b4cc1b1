#pragma once

#include "widgets/core/SxComponent.h"

#include <cstdint>

/** A field of one colour. The colour is a packed value whose bytes in memory are alpha, red, green,
    blue (0xBBGGRRAA read as a little-endian integer: 0xFFFFFFFF is opaque white). */
class SxColorComponent : public SxComponent
{
public:
    SxColorComponent();

    /** Stores the colour only; the caller repaints. */
    virtual void setColor (uint32_t packedColor);

    void paint (juce::Graphics&) override;

    uint32_t color = 0xFFFFFFFFu;
};
