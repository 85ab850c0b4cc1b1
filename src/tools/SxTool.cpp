/*
 * Holds what the canvas tools share and gives empty defaults for the events they may override. The
 * button and the option panel are created on first request and then kept until the tool goes.
 * Helpers that need the view test documentView first, so they can be called before one is
 * attached. A press should pass through beginPress, isSingleDrag and endPress in that order, with
 * gestureActive carrying the state between them.
 */
#include "tools/SxTool.h"

#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxToolCallback.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/core/SxComponent.h"

SxTool::SxTool() = default;

SxTool::SxTool (const juce::String& toolName) : name (toolName) {}

// Looks at the pointers directly, because getButton and getOptionPanel would create a missing
// piece during destruction.
SxTool::~SxTool()
{
    // The button and the panel may still sit in a holder that outlives the tool.
    for (juce::Component* piece : { static_cast<juce::Component*> (button.get()),
                                    static_cast<juce::Component*> (optionPanel.get()) })
        if (piece != nullptr)
            if (auto* holder = piece->getParentComponent())
                holder->removeChildComponent (piece);
}

void SxTool::setSelected (bool shouldBeSelected)
{
    // The flag must change before applyPictures, which reads it; the row is told last, when the
    // button already shows the new state.
    selected = shouldBeSelected;
    applyPictures();
    if (toolRowCallback != nullptr)
        toolRowCallback->toolSelectionChanged (this, selected);
}

SxImageButton& SxTool::getButton()
{
    if (button == nullptr)
    {
        button = std::make_unique<SxImageButton> (name);
        // A click only makes a request and leaves the selected flag alone; that changes when
        // setSelected is called. The handler holds a plain this, which works because the tool owns
        // the button.
        button->onClick = [this] { AppServices::get().setActiveTool (this); };
    }
    return *button;
}

void SxTool::setButtonPictures (const juce::Image& normal, const juce::Image& over, const juce::Image& down)
{
    normalImage = normal;
    overImage = over;
    downImage = down;
    applyPictures();
}

void SxTool::applyPictures()
{
    // Until pictures are given this returns early, which also keeps setSelected from creating a
    // button nobody has asked for.
    if (downImage.isNull() && normalImage.isNull())
        return;
    const auto& n = selected ? downImage : normalImage;
    const auto& o = selected ? downImage : overImage;
    // The three flags mean: do not resize the button to the picture, rescale the picture with the
    // button, keep its proportions. The final 0.0f is the alpha threshold for hits, so transparent
    // pixels are clickable too.
    getButton().setImages (false, true, true, n, 1.0f, juce::Colours::transparentBlack, o, 1.0f,
                           juce::Colours::transparentBlack, downImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

SxComponent& SxTool::getOptionPanel()
{
    if (optionPanel == nullptr)
    {
        optionPanel = std::make_unique<SxComponent> ("toolUIComponent");
        setBoundsExpression (*optionPanel, "0, 0, left + parent.width, top + parent.height");
    }
    return *optionPanel;
}

void SxTool::attachToDocumentView()
{
    // The cast yields nullptr for a missing component or one of another type, and that replaces
    // any earlier view.
    documentView = dynamic_cast<GenericAppDocument*> (AppServices::get().getDocumentViewComponent());
}

void SxTool::setDocumentOverlay (const SxTool* tool, SxImageRgbaBytes* image)
{
    auto* view = tool != nullptr ? tool->documentView : nullptr;
    if (view == nullptr)
        view = dynamic_cast<GenericAppDocument*> (AppServices::get().getDocumentViewComponent());
    if (view != nullptr)
        view->setOverlayImage (image, nullptr);
}

void SxTool::updateCursor() {}

void SxTool::repaintDocument()
{
    if (documentView != nullptr)
        documentView->repaint();
}

void SxTool::repaintDocumentArea (juce::Rectangle<int> area)
{
    if (documentView != nullptr)
        documentView->repaint (area);
}

void SxTool::timerCallback (int) {}

void SxTool::paintUnderlay (juce::Graphics&) {}

void SxTool::paintOverlay (juce::Graphics&, const SxBox&) {}

void SxTool::mouseDown (const juce::MouseEvent&) {}
void SxTool::mouseDrag (const juce::MouseEvent&) {}
void SxTool::mouseUp (const juce::MouseEvent&) {}
void SxTool::mouseMove (const juce::MouseEvent&) {}
void SxTool::mouseEnter (const juce::MouseEvent&) {}
void SxTool::mouseExit (const juce::MouseEvent&) {}

bool SxTool::keyPressed (const juce::KeyPress&)
{
    return false;
}

void SxTool::keyStateChanged (bool) {}

SxVertex SxTool::toView (const SxVertex& imagePoint) const
{
    return documentView != nullptr ? documentView->imageToView (imagePoint) : imagePoint;
}

SxVertex SxTool::toImage (const SxVertex& viewPoint) const
{
    return documentView != nullptr ? documentView->viewToImage (viewPoint) : viewPoint;
}

float SxTool::viewZoom() const
{
    return documentView != nullptr ? documentView->getZoom() : 1.0f;
}

int SxTool::pointersDown() const
{
    return documentView != nullptr ? (int) documentView->getActiveMouseEvents().size() : 0;
}

// With two fingers, the first press counts 1 and returns true; the second counts 2, sets
// gestureActive and returns false. When one finger lifts, endPress still counts 1 and keeps the
// flag, so isSingleDrag refuses the remaining finger. The last release clears it, and the next
// press starts afresh.
bool SxTool::beginPress()
{
    const int down = pointersDown();
    if (down == 2)
        gestureActive = true;
    return down <= 1 && ! gestureActive;
}

bool SxTool::isSingleDrag() const
{
    return pointersDown() == 1 && ! gestureActive;
}

bool SxTool::endPress()
{
    if (pointersDown() != 0)
        return false;
    // Read before the flag is cleared, so that the release ending a gesture still reports false.
    const bool single = ! gestureActive;
    gestureActive = false;
    return single;
}
