#pragma once

#include "widgets/core/SxComponent.h"

/** The plain brush preview: a white disc of diameter previewSize x 0.9 - 2, centred on whole-number
    halves, on a transparent box. It ignores the mouse. Made as a child of the main component until its
    user moves it. */
class SxBrushPreviewBox : public SxComponent
{
public:
    explicit SxBrushPreviewBox (int size);

    void paint (juce::Graphics&) override;
    /** Stores the size; the caller repaints. */
    virtual void setPreviewSize (int size);
    int getPreviewSize() const noexcept { return previewSize; }

protected:
    void paintDisc (juce::Graphics&);

    int previewSize;
};
