#pragma once

#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"
#include "widgets/drawing/SxDrawCanvasDialogCallback.h"
#include "widgets/drawing/SxDrawOnCanvasComponent.h"
#include "widgets/simple/SxInputCloseComponent.h"

class SxImageAlphaByte;

class SxThreeImageButton;

/**
    The drawing dialog: open builds an 800 x 396 modal box over the main component with a title, a
    700 x 250 drawing pad on the owner's canvas and the buttons "Clear" (canvas white, pad strokes
    emptied), "Cancel" (canvas detached, box closed; the ink stays in the canvas, the owner is told
    nothing) and "Apply" (canvas detached, the owner gets a copy of the strokes, box closed). A click
    released outside the box closes it and tells the owner nothing. Created once by its owner and
    reused: each open builds a new box, which deletes its children when it closes.
*/
class SxDrawCanvasDialogComponent : public SxComponent,
                                    public juce::Button::Listener,
                                    public SxControlChangedCallback,
                                    public SxDrawOnCanvasComponentCallback
{
public:
    SxDrawCanvasDialogComponent (const juce::String& name, SxDrawCanvasDialogCallback* callback);
    ~SxDrawCanvasDialogComponent() override;

    /** By the control's name: the Clear, Cancel and Apply buttons; anything else is ignored. */
    virtual void handleControl (juce::Component* control);
    /** Forwards to the pad; call it after open. */
    virtual void setBrushSize (float size);
    /** Builds and shows the box (the anchor is not used). The pad shows the canvas as it is. */
    virtual void open (juce::Component* anchor, const SxStrokeList& strokes, SxImageAlphaByte* canvas, const juce::String& title);

    /** The open box, or nullptr once it closed. */
    SxInputCloseComponent* getBox() const noexcept { return box.getComponent(); }
    SxDrawOnCanvasComponent* getPad() const noexcept { return pad.getComponent(); }

    void buttonClicked (juce::Button* button) override { handleControl (button); }
    void controlChanged (juce::Component* source) override { handleControl (source); }
    void paint (juce::Graphics& g) override;

    static constexpr const char* applyButtonName = "SxDrawCanvasDialogComponentApplyButton";
    static constexpr const char* cancelButtonName = "SxDrawCanvasDialogComponentCancelButton";
    static constexpr const char* clearButtonName = "SxDrawCanvasDialogComponentClearButton";

private:
    void closeBox();

    SxDrawCanvasDialogCallback* callback = nullptr;
    juce::Component::SafePointer<SxInputCloseComponent> box;
    juce::Component::SafePointer<SxDrawOnCanvasComponent> pad;

    JUCE_DECLARE_NON_COPYABLE (SxDrawCanvasDialogComponent)
};
