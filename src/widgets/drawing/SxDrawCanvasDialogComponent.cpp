/*
 * Builds a drawing box in the main component, fills it with a title, a pad and three buttons, and
 * acts on the buttons by name. The box and pad are held by SafePointers, since the main
 * component's tree owns them and they can go away on their own; each use therefore checks them
 * first. Closing forgets both pointers at once, but deletes the box in a later message.
 */
#include "widgets/drawing/SxDrawCanvasDialogComponent.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "widgets/buttons/SxThreeImageButton.h"
#include "widgets/simple/SxInputCloseComponent.h"
#include "widgets/simple/SxRoundedComponent.h"

namespace
{
    // Looks at direct children only, since the bounds expression in open names siblings of the
    // box.
    bool hasChildWithId (const juce::Component& parent, const char* id)
    {
        for (auto* child : parent.getChildren())
            if (child->getComponentID() == id)
                return true;
        return false;
    }
}

SxDrawCanvasDialogComponent::SxDrawCanvasDialogComponent (const juce::String& name, SxDrawCanvasDialogCallback* owner)
    : SxComponent (name), callback (owner)
{
}

SxDrawCanvasDialogComponent::~SxDrawCanvasDialogComponent()
{
    // The box lives on in the main component; it must not call back into a dialog that is gone.
    if (auto* p = pad.getComponent())
    {
        // The pad lets go of the canvas before it is deleted with the box. After closeBox both
        // pointers are null, so a box waiting for its queued deletion is left to that message.
        p->setCanvasImage (nullptr);
        if (auto* b = box.getComponent())
            delete b;
    }
}

void SxDrawCanvasDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void SxDrawCanvasDialogComponent::open (juce::Component*, const SxStrokeList& strokes, SxImageAlphaByte* canvas,
                                        const juce::String& title)
{
    auto* main = AppServices::get().getMainComponent();
    // Without a main component there is nothing to hold the box, so nothing is built and an
    // earlier box is left alone.
    if (main == nullptr)
        return;
    // At most one box is current. Deleting the old one also deletes its pad, which nulls the pad
    // pointer until the new pad is assigned below.
    if (auto* old = box.getComponent())
        delete old;

    auto* newBox = new SxInputCloseComponent ("sxDrawCanvasDialogComponent");
    newBox->setComponentID ("sxDrawCanvasDialogComponent");
    box = newBox;
    main->addAndMakeVisible (newBox);
    newBox->toFront (true);
    // The expression refers to both siblings, so it is used only when both exist; otherwise the
    // box is centred. With effectControlComponent.left at 1000 and presetControlComponent.top at
    // 700, the box goes to 500 - 400 = 100 and 350 - 198 = 152.
    if (hasChildWithId (*main, "effectControlComponent") && hasChildWithId (*main, "presetControlComponent"))
        setBoundsExpression (*newBox, "((effectControlComponent.left) / 2) - (800 / 2), ((presetControlComponent.top) / 2) - (396 / 2), left + 800, top + 396");
    else
        newBox->setBounds (main->getLocalBounds().withSizeKeepingCentre (800, 396));

    auto* rounded = new SxRoundedComponent ("sxDrawCanvasDialogComponentBoxRounded", true, false, true, false, 4.5f);
    newBox->addAndMakeVisible (rounded);
    setBoundsExpression (*rounded, "0, 0, left + parent.width, top + parent.height");

    auto* label = new juce::Label ("editorLabel", title);
    label->setFont (juce::Font (16.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    newBox->addAndMakeVisible (label);
    setBoundsExpression (*label, "((parent.width) / 2) - (100 / 2), 30, left + 100, top + 25");

    auto* newPad = new SxDrawOnCanvasComponent ("signatureDrawnComponent", this);
    newPad->setComponentID ("signatureDrawnComponent");
    pad = newPad;
    newBox->addAndMakeVisible (newPad);
    // In the 800-pixel box the pad runs from 50 to 750 and from 70 to 320, which is the 700 x 250
    // of the pad's drawing space. A change to these numbers changes the scale between pad and
    // canvas.
    setBoundsExpression (*newPad, "50, 70, parent.width - 50, top + 250");
    // The pad has no canvas yet, so this only stores the strokes; setCanvasImage then builds the
    // display once. Neither call inks the strokes.
    newPad->setStrokes (strokes);
    newPad->setCanvasImage (canvas);

    struct ButtonRow { const char* name; const char* text; int style; int x; };
    // handleControl matches on these names, so each one must be unique and equal to the constant
    // tested there.
    const ButtonRow rows[] = {
        { applyButtonName, "Apply", 1, 550 },
        { cancelButtonName, "Cancel", 0, 458 },
        { clearButtonName, "Clear", 0, 258 },
    };
    for (const auto& row : rows)
    {
        auto* button = new SxThreeImageButton (row.name, row.text, row.style);
        button->setComponentID (row.name);
        button->setTooltip ("Updates the text on-document.");
        button->addListener (this);
        newBox->addAndMakeVisible (button);
        button->setBounds (row.x, 330, 72, 26);
    }
}

void SxDrawCanvasDialogComponent::setBrushSize (float size)
{
    // Without an open box the size is dropped. Each open creates a pad with its own default brush,
    // so the size has to be set again afterwards.
    if (auto* p = pad.getComponent())
        p->setBrushSize (size);
}

void SxDrawCanvasDialogComponent::handleControl (juce::Component* control)
{
    // closeBox nulls the pad at once, so a second click before the queued deletion ends here.
    auto* p = pad.getComponent();
    if (control == nullptr || p == nullptr)
        return;
    const auto name = control->getName();
    if (name == clearButtonName)
    {
        p->clear();
    }
    else if (name == cancelButtonName)
    {
        // Detaching must come before clear, which would otherwise whiten the owner's canvas as
        // well as empty the strokes.
        p->setCanvasImage (nullptr);
        p->clear();
        closeBox();
    }
    else if (name == applyButtonName)
    {
        p->setCanvasImage (nullptr);
        // Detaching the canvas leaves the strokes alone, so they can still be copied here. The
        // reference given to the owner is valid only during the call.
        const SxStrokeList strokes (p->getStrokes());
        if (callback != nullptr)
            callback->drawingApplied (this, strokes);
        closeBox();
    }
}

void SxDrawCanvasDialogComponent::closeBox()
{
    // Closed after the click that asked for it has finished with its button.
    juce::Component::SafePointer<SxInputCloseComponent> closing (box.getComponent());
    // With both pointers cleared now, an open that comes before the queued message builds a new
    // box and does not touch the closing one.
    box = nullptr;
    pad = nullptr;
    // Only the SafePointer is captured, not the dialog, so the dialog may be deleted first. If the
    // box has gone by then, the message does nothing.
    juce::MessageManager::callAsync ([closing]
    {
        if (auto* b = closing.getComponent())
        {
            if (auto* services = AppServices::installed())
                services->dismissModalPanel (b);
            else
                b->exitModalState (0);
            delete b;
        }
    });
}
