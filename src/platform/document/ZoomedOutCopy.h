#pragma once

#include "imaging/geometry/SxGeometry.h"

#include <juce_graphics/juce_graphics.h>

// What the document view draws for a picture shown smaller than its pixels: a copy of the framework
// image averaged by area to the size it takes on the screen. Drawing a large picture bilinearly at a
// fraction of its size skips most of its pixels, so fine detail (a canvas weave, brush hairs) aliases
// into a moire mesh that shimmers as it changes; the average keeps the tone of what it covers.
//
// One copy is kept, for one source and one size (one zoom). It is made when first asked for and, while
// the source and size stay, only the part under a changed box of the source is averaged again. The
// caller serialises the calls (the view holds the message-manager lock).
class ZoomedOutCopy
{
public:
    /** The copy of source (a premultiplied ARGB framework image) at width x height, made when missing,
        out of date or of another source or size. An invalid image when the size is not smaller than the
        source's either way, or the source's pixels cannot be read as plain rows. */
    const juce::Image& get (const juce::Image& source, int width, int height);

    /** Pixels of source inside box changed: averages again the part of the copy that box reaches, when
        the copy is of this source. The unset or all-zero box marks the whole copy out of date (it is
        made again when next asked for). */
    void sourceChanged (const juce::Image& source, const SxBox& box);

    /** The source changed everywhere: the copy is made again when next asked for. */
    void invalidate() noexcept { upToDate = false; }

    /** Drops the copy and its memory. */
    void release();

private:
    bool isCopyOf (const juce::Image& source) const noexcept;

    juce::Image copy;
    const juce::ImagePixelData* sourcePixels = nullptr;
    int sourceWidth = 0, sourceHeight = 0;
    bool upToDate = false;
};
