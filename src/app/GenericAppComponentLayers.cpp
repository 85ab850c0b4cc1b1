/*
 * Sets up and takes down the main component, shows the activity overlay and routes the keyboard. A
 * key press must pass the photo and modal checks, then goes to the layer from
 * getKeyReceivingLayer, and then to the active tool if that is selected and no render is running.
 * The space bar is split over two handlers: keyPressed only consumes it, while keyStateChanged
 * switches to the pan tool and back, with the former tool kept in file-wide variables. Without a
 * layer manager no layer receives keys.
 */
#include "app/GenericAppComponentLayers.h"

#include "app/undo/SxUndo.h"
#include "framework-adaptations/ApplicationQuit.h"
#include "framework-adaptations/BoundsExpression.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "layers/stack/LayerManager.h"
#include "online/SxProShareController.h"
#include "online/news/SxNewsController.h"
#include "online/notify/SxAdvertisementClass.h"
#include "online/SxProShareSendToAppController.h"
#include "tools/SxPanTool.h"
#include "platform/document/GenericAppDocument.h"
#include "widgets/activity/SxActivityContainer.h"
#include "widgets/animation/EaseComponentAnimator.h"
#include "panels/crop/CropController.h"
#include "widgets/lookandfeel/SxMainLookAndFeel.h"

namespace
{
    // The tool the space bar replaced with the pan tool, and whether that switch is in effect.
    SxTool* spaceBarPreviousTool = nullptr;
    bool spaceBarPanActive = false;

    // Without a view to ask about, any modal component counts as blocking. With one, a modal
    // component that lets events through to the view does not.
    bool modalBlocksView (GenericAppDocument* view)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && (view == nullptr || ! modal->canModalEventBeSentToComponent (view));
    }
}

GenericAppComponentLayers::GenericAppComponentLayers()
    : undoHistory (std::make_unique<SxUndo>())
{
    setMainAppComponent (this);
    mainLookAndFeel = std::make_unique<SxMainLookAndFeel>();
    setLookAndFeel (mainLookAndFeel.get());
    juce::LookAndFeel::setDefaultLookAndFeel (mainLookAndFeel.get());
    // The true also delivers the mouse events of nested children to this component.
    addMouseListener (this, true);
    // Keys that no child takes reach the main component (the space bar's pan, the layers' keys).
    setWantsKeyboardFocus (true);
}

// Takes things apart from the outside in: panels and online controllers, then tools and window
// parts, then the threads, and the layers last because the others may still refer to them.
GenericAppComponentLayers::~GenericAppComponentLayers()
{
    removePreferencesPanel();
    endCrop();
    preferencesAnimator.reset();
    // The share call-out before the panel it shows; the Send To search is waited for.
    shareCallOut.reset();
    shareController.reset();
    sendToController.reset();
    notificationController.reset();
    newsController.reset();
    // The window's parts go before the layers whose pages and tools they show.
    clearActiveTool();
    parts.owned.clear();
    parts.panTool.reset();
    stopPreviewThread();
    endRenderThreadOnDestruction();
    hideActivityOverlay();
    removeMouseListener (this);
    // The framework keeps only a plain pointer to the default. It is cleared if it is still this
    // object, and left alone if someone has set another since.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == mainLookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    // Must come before the member is destroyed, or the component would keep a dangling pointer.
    setLookAndFeel (nullptr);
    layerManager.reset();
}

void GenericAppComponentLayers::createLayerModel()
{
    layerManager = std::make_unique<LayerManager>();
    layerManager->setCallback (this);
}

void GenericAppComponentLayers::placeDocumentView (GenericAppDocument& view)
{
    // The right and bottom edges are given from the left and top ones, so a parent of 1200 by 800
    // yields a view of 900 by 650.
    setBoundsExpression (view, "30, 34, left+parent.width - 300, top+parent.height - 150");
}

// The show flag counts only in the call that creates the overlay: false creates it unattached and
// returns, and later calls update it whatever the flag says.
void GenericAppComponentLayers::showActivityOverlay (const juce::String& message, bool busy, bool show)
{
    if (activityOverlay == nullptr)
    {
        activityOverlay = std::make_unique<SxActivityContainer>();
        if (show && getDocumentView() != nullptr)
        {
            getDocumentView()->addAndMakeVisible (*activityOverlay);
            activityOverlay->toFront (false);
        }
        if (! show)
            return;
    }

    // Centring is relative to a parent, which is missing if the overlay was created hidden or
    // without a document view.
    if (activityOverlay->getParentComponent() != nullptr)
        activityOverlay->setCentreRelative (0.5f, 0.5f);
    activityOverlay->setTitle (message);
    if (busy)
    {
        activityOverlay->setFinished (false);
        activityOverlay->startSpinner();
    }
    else
        activityOverlay->setFinished (true);
}

void GenericAppComponentLayers::hideActivityOverlay()
{
    if (activityOverlay == nullptr)
        return;
    // Detached first, so the view no longer shows the overlay while its children are being
    // deleted.
    if (auto* parent = activityOverlay->getParentComponent())
        parent->removeChildComponent (activityOverlay.get());
    activityOverlay->deleteAllChildren();
    activityOverlay.reset();
}

float GenericAppComponentLayers::getRenderScale()
{
    return getImageScaleFactor();
}

void GenericAppComponentLayers::controlChanged (juce::Component* source)
{
    if (auto* button = dynamic_cast<juce::Button*> (source))
        buttonClicked (button);
}

void GenericAppComponentLayers::quitApplication()
{
    ApplicationQuit::quit();
}

bool GenericAppComponentLayers::hasFullSizePhoto()
{
    auto* photo = getFullSizePhoto();
    // One nonzero side is enough to count as a photo.
    return photo != nullptr && (photo->getWidth() != 0 || photo->getHeight() != 0);
}

Layer* GenericAppComponentLayers::getKeyReceivingLayer() const
{
    if (layerManager == nullptr)
        return nullptr;
    return usesLayerStack() ? layerManager->getSelectedLayer() : layerManager->getFirstEffectLayer();
}

bool GenericAppComponentLayers::isSpaceBarDown() const
{
    return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey);
}

bool GenericAppComponentLayers::keyPressed (const juce::KeyPress& key)
{
    if (! isPhotoLoaded() || modalBlocksView (getDocumentView()))
        return false;
    // Consumed here so that neither layer nor tool sees it; the switch to the pan tool happens in
    // keyStateChanged.
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return true;
    auto* layer = getKeyReceivingLayer();
    if (layer == nullptr)
        return false;
    // The layer goes first, and the tool gets only what the layer declines.
    if (layer->keyPressed (key))
        return true;
    auto* tool = getActiveTool();
    if (tool != nullptr && tool->isSelected() && ! renderInProgress())
        return tool->keyPressed (key);
    return false;
}

bool GenericAppComponentLayers::keyStateChanged (bool isKeyDown)
{
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;
    // Returning true consumes the change, so it is not passed on while there is no photo or the
    // controls are off.
    if (! isPhotoLoaded() || ! controlsEnabled)
        return true;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // In a text editor the space bar has to type a space, so it does not start panning there.
    if (isSpaceBarDown() && dynamic_cast<juce::TextEditor*> (focused) == nullptr)
    {
        auto* pan = getPanTool();
        // Without a pan tool there is nothing to switch to.
        if (pan == nullptr || getActiveTool() == pan)
            return true;
        // Stored before the switch overwrites it. The check above ends repeated calls while the
        // bar is held, which would otherwise store the pan tool as its own predecessor.
        spaceBarPreviousTool = getActiveTool();
        setActiveTool (pan);
        spaceBarPanActive = true;
        return true;
    }
    // Reached once the bar is up, or when a text editor has taken the focus; the former tool then
    // returns.
    if (spaceBarPanActive && spaceBarPreviousTool != nullptr)
    {
        setActiveTool (spaceBarPreviousTool);
        spaceBarPreviousTool = nullptr;
        spaceBarPanActive = false;
        return true;
    }

    if (getKeyReceivingLayer() == nullptr)
        return false;
    auto* tool = getActiveTool();
    if (tool != nullptr && tool->isSelected() && ! renderInProgress())
        tool->keyStateChanged (isKeyDown);
    // The tool's answer is not used: with a receiving layer the change counts as handled.
    return true;
}
