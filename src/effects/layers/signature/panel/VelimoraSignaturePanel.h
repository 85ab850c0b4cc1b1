#pragma once

#include "widgets/controls/SegmentControllerCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ColorComponent;
class SegmentController;
class SxColorButton;
class SxColorChipSelectionSlider;
class SxDrawCanvasDialogComponent;
class SxDrawOnCanvasComponent;
class SxLabelSegmentController;
class SxLayoutComponent;
class SxMainTabComponent;
class SxScrollerLookAndFeel;
class SxThreeImageButton;
class VelimoraSignatureLayer;

/** The signature layer's "Adjust" page: Stroke Size and Stroke Volume, the "Signature Style" switch,
    the Paint group (thumbnail of the drawn signature, "Edit", which opens the drawing dialog, and its
    colour) and, in front of it, the Type group (line spacing, alignment, the text editor, the shared
    font list, "Apply" and the colour). The page's components belong to the page; this object holds
    pointers to them, the drawing dialog and the segment relays, from getMainUI to panelsClosed. */
class VelimoraSignaturePanel
{
public:
    explicit VelimoraSignaturePanel (VelimoraSignatureLayer& layer);
    ~VelimoraSignaturePanel();

    void build (SxMainTabComponent& page);
    /** Takes the shared font list out of the page before the page is deleted. */
    void detachSharedControls();

    SxMainTabComponent* page = nullptr;
    SxLabelSegmentController* styleControl = nullptr;
    ColorComponent* typeGroup = nullptr;
    ColorComponent* paintGroup = nullptr;
    SxDrawOnCanvasComponent* thumbnail = nullptr;
    SxColorButton* thumbnailButton = nullptr;
    SxThreeImageButton* editButton = nullptr;
    SxThreeImageButton* applyButton = nullptr;
    juce::TextEditor* textEditor = nullptr;
    SxColorChipSelectionSlider* textColour = nullptr;
    SxColorChipSelectionSlider* paintColour = nullptr;
    SegmentController* lineSpacing = nullptr;
    SegmentController* alignment = nullptr;
    std::unique_ptr<SxDrawCanvasDialogComponent> drawDialog;

private:
    struct Relay : SegmentControllerCallback
    {
        std::function<void (int)> onChange;
        void segmentChanged (int index) override { if (onChange) onChange (index); }
    };

    VelimoraSignatureLayer& layer;
    Relay alignmentRelay, spacingRelay;
    std::unique_ptr<SxScrollerLookAndFeel> editorScrollLook;

    JUCE_DECLARE_NON_COPYABLE (VelimoraSignaturePanel)
};
