/*
 * Lets the user choose a source image and move it about over the document. Opening the wizard
 * builds the controls, registers it as the document's paint callback and makes its placement tool
 * the active one. A chosen image is copied and fitted into the working photo; the tool and the
 * painting then share one placement, so what the tool changes is what gets drawn. Both depend on
 * the placed flag, which stays false without an image or a photo. Closing and dismissal share one
 * path, which withdraws the tool and the paint callback.
 */
#include "auto/wizards/SelectSourceWizard.h"

#include "auto/wizards/SourceFitting.h"
#include "core/services/AppServices.h"
#include "framework-adaptations/BoundsExpression.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/base/SelectSourceDelegate.h"
#include "layers/base/LayerCallback.h"
#include "platform/document/GenericAppDocument.h"
#include "tools/SxPlacementTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/controls/SxCustomImageComponent.h"
#include "widgets/panels/SxSlideInComponentDocumentActive.h"
#include "widgets/simple/SxLabel.h"

namespace
{
    GenericAppDocument* documentView()
    {
        // Null when there is no document view or it has another type, so callers test the result.
        return dynamic_cast<GenericAppDocument*> (AppServices::get().getDocumentViewComponent());
    }

    // Holds no pointer to the wizard and looks the view up on delivery, so it can arrive after the
    // wizard is gone.
    class RepaintDocumentCallback : public juce::CallbackMessage
    {
    public:
        void messageCallback() override
        {
            if (auto* view = documentView())
                view->repaint();
        }
    };
}

SelectSourceWizard::SelectSourceWizard (SelectSourceDelegate* d) : SxComponent ("SelectSourceWizard"), delegate (d)
{
    setWantsKeyboardFocus (true);
    // Looked up afresh on each call, so a photo opened after the wizard is still found.
    workingPhoto = [] () -> const SxImageRgbaBytes*
    {
        auto* layers = dynamic_cast<LayerCallback*> (AppServices::get().getMainComponent());
        return layers != nullptr ? layers->getWorkingImage() : nullptr;
    };
}

SelectSourceWizard::~SelectSourceWizard()
{
    stopEditing();
    // The tool is destroyed with the members right after this body, so it must not remain the
    // application's active tool.
    if (placementTool != nullptr && AppServices::get().getActiveTool() == placementTool.get())
        AppServices::get().clearActiveTool();
}

void SelectSourceWizard::open (juce::Component* host, const SxImageRgbaBytes* image)
{
    // A copy, so the caller's image need not outlive this call. A null or empty image leaves the
    // wizard without one.
    if (image != nullptr && ! image->isEmpty())
        customImage = std::make_unique<SxImageRgbaBytes> (*image);
    if (auto* view = documentView())
        view->setPaintCallback (this);
    // The host's width is written into the expression as a number, so later resizing of the host
    // does not change it. A host 300 wide gives "0, 0, 300, parent.height"; without a host the
    // width is 253.
    setBoundsExpression (*this, "0, 0, " + juce::String (host != nullptr ? host->getWidth() : 253) + ", parent.height");

    auto* row = new SxComponent ("sourceImageRow");
    addAndMakeVisible (row);
    setBoundsExpression (*row, "0, 0, left + parent.width, top + 60");
    imageWell = new SxCustomImageComponent ("customImageComponent", "Source Image");
    imageWell->listeners.add (this);
    row->addAndMakeVisible (imageWell);
    // In a row 253 wide the well spans 193 to 243, which leaves a margin of 10 on the right and 3
    // after the label's end at 190.
    setBoundsExpression (*imageWell, "parent.width - 60, 0, left + 50, top + 49");
    auto* label = new SxLabel ("imageLabel", "Load Custom Image");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredRight);
    row->addAndMakeVisible (label);
    setBoundsExpression (*label, "0, 15, left + 190, top + 20");

    auto& app = AppServices::get();
    app.setActiveTool (nullptr);
    placementTool = std::make_unique<SxPlacementTool> ("placementTool");
    placementTool->callback = this;
    placementTool->getButton().setTooltip ("Use this to move around your source image.");
    placementTool->attachToDocumentView();
    app.setActiveTool (placementTool.get());
    if (customImage != nullptr)
        fitIntoPhoto();

    auto* slideIn = new SxSlideInComponentDocumentActive ("maskSlideinComponent", this);
    slideIn->build ("Source Wizard", this, "Apply", true);
}

void SelectSourceWizard::fitIntoPhoto()
{
    // Before a photo is open there is nothing to fit into: the image waits, unplaced and undrawn.
    const auto* photo = workingPhoto ? workingPhoto() : nullptr;
    // Decided again for each image: one chosen while no photo is open also ends the placement of
    // the one before.
    placed = customImage != nullptr && photo != nullptr && ! photo->isEmpty();
    if (! placed)
        return;
    // Replaces the earlier placement, so a new image starts from the fit and not from where the
    // last one was moved.
    placement = placementForFit (fitSourceImage (customImage->getWidth(), customImage->getHeight(), photo->getWidth(), photo->getHeight()));
    customImage->toImage (displayImage);
}

void SelectSourceWizard::customImageChosen (SxImageRgbaBytes* image, const juce::String& path)
{
    // No image and no path means the well was emptied. No image but a path leaves the current
    // image and its placement untouched.
    if (image == nullptr || image->isEmpty())
    {
        if (path.isEmpty())
            customImageCleared();
        return;
    }
    customImage = std::make_unique<SxImageRgbaBytes> (*image);
    // Dropped first because fitIntoPhoto returns early without a photo and would leave the
    // previous picture here.
    displayImage = {};
    fitIntoPhoto();
    // Told after the fit, so a delegate that queries the wizard sees the new image and placement.
    if (delegate != nullptr)
        delegate->sourceImageChosen();
    if (auto* view = documentView())
        view->repaint();
}

void SelectSourceWizard::customImageCleared()
{
    customImage.reset();
    displayImage = {};
    placed = false;
    if (auto* view = documentView())
        view->repaint();
}

std::vector<SxPlacement*> SelectSourceWizard::getPlacements (SxPlacementTool*)
{
    if (! placed)
        return {};
    // Points into the wizard itself: the tool's changes reach paintOnDocument without being copied
    // back, and the pointer lasts only as long as the wizard.
    return { &placement };
}

void SelectSourceWizard::paintOnDocument (GenericAppDocument* view, juce::Graphics& g)
{
    if (view == nullptr || customImage == nullptr || ! placed || ! displayImage.isValid())
        return;
    g.setOpacity (0.75f);
    g.drawImageTransformed (displayImage, view->getPlacementTransform (placement, *customImage));
}

bool SelectSourceWizard::keyPressed (const juce::KeyPress& key)
{
    // Only plain Escape is taken; with a modifier the key is passed on.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    // This only detaches the wizard. slideInClosed reads the missing parent as the sign that the
    // wizard has to delete itself.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    return true;
}

// Clears the tool and the callback only if they are still this wizard's own, so it can run both on
// closing and again in the destructor.
void SelectSourceWizard::stopEditing()
{
    auto& app = AppServices::get();
    if (placementTool != nullptr && app.getActiveTool() == placementTool.get())
        app.setActiveTool (nullptr);
    if (auto* view = documentView(); view != nullptr && view->getPaintCallback() == this)
        view->setPaintCallback (nullptr);
}

void SelectSourceWizard::slideInClosed (SxSlideInComponent*)
{
    AppServices::get().setActiveTool (nullptr);
    stopEditing();
    (new RepaintDocumentCallback())->post();
    if (getParentComponent() == nullptr)
    {
        // Deletion waits for a later message because the panel's callback is still running. If
        // something else deletes the wizard first, the pointer becomes null and the delete does
        // nothing.
        juce::Component::SafePointer<SelectSourceWizard> self (this);
        juce::MessageManager::callAsync ([self] { delete self.getComponent(); });
    }
}

void SelectSourceWizard::slideInDismissed (SxSlideInComponent* panel)
{
    slideInClosed (panel);
}

bool openSourceWizard (SelectSourceDelegate& delegate)
{
    auto& app = AppServices::get();
    app.setActiveTool (nullptr);
    juce::Component* host = nullptr;
    // Depth first, testing each child before its descendants. It is a std::function captured by
    // reference so that the lambda can call itself; null means no such panel was found.
    std::function<juce::Component* (juce::Component&)> find = [&find] (juce::Component& c) -> juce::Component*
    {
        for (auto* child : c.getChildren())
            if (child->getName() == "effectControlComponent")
                return child;
            else if (auto* found = find (*child))
                return found;
        return nullptr;
    };
    if (auto* main = app.getMainComponent())
        host = find (*main);
    auto* wizard = new SelectSourceWizard (&delegate);
    wizard->open (host, nullptr);
    return true;
}
