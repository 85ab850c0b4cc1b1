/*
 * Builds a crop panel out of child components laid out by bounds expressions and passes their
 * events on. Segment changes go to the editor as an aspect mode, button clicks go to the owner.
 * The rectangle and the mode live in the editor, so setCropState and getCropState forward to it
 * and have no effect until buildPanel has created it. Escape takes the panel away at once, while
 * the report to the owner waits in the message queue.
 */
#include "panels/crop/CropController.h"

#include "framework-adaptations/BoundsExpression.h"
#include "widgets/core/PackedColor.h"
#include "panels/crop/CropInsideComponent.h"
#include "widgets/segments/SxScrollingSegmentController.h"
#include "widgets/simple/ColorComponent.h"
#include "widgets/simple/SxColorComponent.h"

namespace
{
    const juce::Colour turquoise (79, 195, 212);

    // The Apply button's pictures at twice their drawn size: outlined (normal) or filled (pressed).
    juce::Image applyPicture (bool filled)
    {
        juce::Image image (juce::Image::ARGB, 194, 62, true);
        juce::Graphics g (image);
        // The outline is 4 pixels thick and centred on the edge, so it reaches 2 pixels outside
        // the area. The 3 pixel inset keeps it from being cut off at the image border.
        const auto area = image.getBounds().toFloat().reduced (3.0f);
        g.setColour (filled ? turquoise : juce::Colour (40, 40, 40));
        g.fillRoundedRectangle (area, 14.0f);
        g.setColour (turquoise);
        g.drawRoundedRectangle (area, 14.0f, 4.0f);
        return image;
    }

    // Tells the owner of an Escape once the key event has been handled.
    class CancelCropDialogMessage : public juce::CallbackMessage
    {
    public:
        CancelCropDialogMessage (SxControlChangedCallback* owner, CropController* panel) : owner (owner), panel (panel) {}
        void messageCallback() override
        {
            // The panel may be deleted between posting and delivery; the SafePointer is then null
            // and no cancel is reported.
            if (panel == nullptr || owner == nullptr)
                return;
            if (auto* apply = panel->getApplyButton())
            {
                // The same button stands for Apply and for cancel and differs only in its name, so
                // the name is changed before the owner is called.
                apply->setName (CropController::cancelName);
                owner->controlChanged (apply);
            }
        }

    private:
        SxControlChangedCallback* owner;
        juce::Component::SafePointer<CropController> panel;
    };
}

CropController::CropController() : SxComponent (juce::String()) {}

CropController::~CropController() = default;

void CropController::buildPanel()
{
    auto* background = new ColorComponent();
    background->colour = juce::Colour (32, 32, 32);
    addAndMakeVisible (background);
    setBoundsExpression (*background, "0, 0, left + parent.width, top+parent.height");

    auto* titleBar = new SxColorComponent();
    titleBar->setColor (packedFromColour (juce::Colour (72, 72, 72)));
    addAndMakeVisible (titleBar);
    setBoundsExpression (*titleBar, "0, 0, left + parent.width, top + 26");

    auto* title = new juce::Label ("presetEffectTitleLabel", "Crop");
    title->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    title->setFont (juce::Font (14.0f, juce::Font::plain));
    title->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (title);
    setBoundsExpression (*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");

    applyButton = new juce::ImageButton ("applyButton");
    const auto normal = applyPicture (false), pressed = applyPicture (true);
    applyButton->setImages (false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    applyButton->addListener (this);
    addAndMakeVisible (applyButton);
    setBoundsExpression (*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 31");
    auto* caption = new juce::Label ("cancelImageListLabel", "Apply");
    caption->setFont (juce::Font (12.0f));
    caption->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption->setJustificationType (juce::Justification::centred);
    // Without this the label would take the clicks meant for the button below it.
    caption->setInterceptsMouseClicks (false, false);
    caption->setSize (190, 23);
    applyButton->addAndMakeVisible (caption);
    caption->setCentreRelative (0.5f, 0.5f);

    aspectSegment = new SxScrollingSegmentController (0);
    aspectSegment->segmentWidth = 100;
    aspectSegment->callback = this;
    // The order matters: segmentChanged hands the index on as the aspect mode, so Custom must be 0
    // and Square 1, as in CropGeometry::AspectMode.
    aspectSegment->addSegment ("Custom");
    aspectSegment->addSegment ("Square");
    addAndMakeVisible (aspectSegment);
    setBoundsExpression (*aspectSegment, "0, parent.height - 76, left + parent.width, top + 27");
    aspectSegment->buildSegments();
    aspectSegment->setEnabled (true);

    editor = new CropInsideComponent();
    editor->setName ("cropEditor");
    addAndMakeVisible (editor);
    // In a panel 400 high the editor covers 27 to 321 and the segments start at 400 - 76 = 324, so
    // a change to one offset affects the other.
    setBoundsExpression (*editor, "4, 27, left+parent.width - 8, top + parent.height - (79 + 27)");
    editor->owner = this;

    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
    // fitImage reads the editor's size and, through its owner, the photo, so both must be set by
    // now.
    editor->fitImage();
}

void CropController::setCropState (const SxBox& proportions, int aspectMode)
{
    if (editor == nullptr)
        return;
    if (aspectSegment != nullptr)
        aspectSegment->setSelectedIndex (aspectMode);
    // A fixed-ratio mode replaces the rectangle with its default, so the saved rectangle has to be
    // set after the mode.
    editor->setAspectMode (aspectMode);
    editor->setCropRect (proportions);
}

SxBox CropController::getCropState (int& aspectMode) const
{
    // Without an editor, aspectMode is left as the caller set it.
    if (editor == nullptr)
        return {};
    aspectMode = editor->getAspectMode();
    return editor->getCropRect();
}

void CropController::buttonClicked (juce::Button* button)
{
    if (owner != nullptr && button != nullptr)
        owner->controlChanged (button);
}

void CropController::segmentChanged (int index)
{
    if (editor != nullptr)
        editor->setAspectMode (index);
}

bool CropController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    (new CancelCropDialogMessage (owner, this))->post();
    return true;
}
