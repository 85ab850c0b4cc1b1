#pragma once

#include "widgets/brushes/SxBrushPreviewBox.h"

class BrushPreviewProvider;

/** A brush preview drawn by a provider (the real brush), unscaled at the top left; the white disc when
    the provider draws nothing. */
class SxBrushTexturePreviewBox : public SxBrushPreviewBox
{
public:
    SxBrushTexturePreviewBox (int size, BrushPreviewProvider* provider, bool manualBrushPreview, bool paintOffPreview);

    void paint (juce::Graphics&) override;

    BrushPreviewProvider* previewProvider;
    bool manualBrushPreview;
    bool paintOffPreview;
};
