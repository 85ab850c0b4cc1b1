#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BrushPreviewProvider;
class SxBrushPreviewBox;
class SxColorComponent;

/** The preview a brush-size slider shows while it moves: the first value change opens a 150 x 150
    call-out (sideways, no arrow, not modal) beside the slider with the brush at that size on black;
    further changes resize the brush and restart a one-second timer; when it runs out the call-out
    closes. The next change opens a new one. */
class BrushSizePreview : public juce::MultiTimer
{
public:
    /** slider: the component the call-out points at. */
    explicit BrushSizePreview (juce::Component& slider);
    ~BrushSizePreview() override;

    /** For every value change, while dragging too; the size is value without its fraction. */
    void valueChanged (double value);
    /** 1000: closes the call-out. */
    void timerCallback (int timerId) override;
    /** A provider's preview when a provider is set, else the plain disc; owned by the caller. */
    virtual SxBrushPreviewBox* createPreviewBox (int size);
    /** Closes and deletes the call-out and the preview, if open. */
    void close();

    juce::Component* getCallOut() const noexcept { return callOut; }
    SxBrushPreviewBox* getPreviewBox() const noexcept { return previewBox; }
    SxColorComponent* getPreviewContainer() const noexcept { return previewContainer; }

    /** Set by the owner; not owned. */
    BrushPreviewProvider* previewProvider = nullptr;
    bool manualBrushPreview = false;
    bool paintOffPreview = false;

private:
    juce::Component& slider;
    juce::Component* callOut = nullptr;
    SxColorComponent* previewContainer = nullptr;
    SxBrushPreviewBox* previewBox = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BrushSizePreview)
};
