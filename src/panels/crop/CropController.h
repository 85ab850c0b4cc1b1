#pragma once

#include "imaging/geometry/SxGeometry.h"
#include "widgets/controls/SegmentControllerCallback.h"
#include "widgets/core/SxComponent.h"
#include "widgets/core/SxControlChangedCallback.h"

class CropInsideComponent;
class SxImageRgbaBytes;
class SxScrollingSegmentController;

/** The crop panel: the title "Crop", the editor, the aspect choice ("Custom", "Square") and Apply. It
    never changes the photo: Apply is reported to the owner, which reads the rectangle (getCropState) and
    cuts the photo. Escape takes the panel off the screen and reports a button named "cropCancel" to the
    owner in a later message. Set the source photo and owner, size it, then buildPanel. */
class CropController : public SxComponent,
                       public juce::Button::Listener,
                       public SxControlChangedCallback,
                       public SegmentControllerCallback
{
public:
    CropController();
    ~CropController() override;

    void buildPanel();
    /** The previous crop shown again: its aspect segment, mode, then the rectangle. */
    virtual void setCropState (const SxBox& proportions, int aspectMode);
    virtual SxBox getCropState (int& aspectMode) const;
    void buttonClicked (juce::Button* button) override;
    void segmentChanged (int index) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override {}

    juce::Button* getApplyButton() const noexcept { return applyButton; }
    CropInsideComponent* getEditor() const noexcept { return editor; }
    SxScrollingSegmentController* getAspectSegment() const noexcept { return aspectSegment; }

    SxControlChangedCallback* owner = nullptr;
    /** Not owned; it outlives the panel. */
    SxImageRgbaBytes* sourcePhoto = nullptr;

    static constexpr const char* cancelName = "cropCancel";

private:
    CropInsideComponent* editor = nullptr;
    juce::ImageButton* applyButton = nullptr;
    SxScrollingSegmentController* aspectSegment = nullptr;

    JUCE_DECLARE_NON_COPYABLE (CropController)
};
