/*
 * Shows a temporary brush preview that each value change opens or updates and a timer closes.
 * valueChanged builds the container, preview box and call-out on demand, then restarts the
 * countdown; close deletes them and clears the pointers, which brings the object back to its
 * initial state. The destructor goes through the same close.
 */
#include "widgets/brushes/BrushSizePreview.h"

#include "framework-adaptations/BoundsExpression.h"
#include "core/services/AppServices.h"
#include "widgets/brushes/SxBrushTexturePreviewBox.h"
#include "widgets/core/KitCallOuts.h"
#include "widgets/simple/SxColorComponent.h"

BrushSizePreview::BrushSizePreview (juce::Component& sliderToPointAt) : slider (sliderToPointAt) {}

BrushSizePreview::~BrushSizePreview()
{
    stopTimer (1000);
    close();
}

SxBrushPreviewBox* BrushSizePreview::createPreviewBox (int size)
{
    if (previewProvider != nullptr)
        return new SxBrushTexturePreviewBox (size, previewProvider, manualBrushPreview, paintOffPreview);
    return new SxBrushPreviewBox (size);
}

void BrushSizePreview::valueChanged (double value)
{
    const int size = (int) value;
    if (callOut == nullptr)
    {
        auto* factory = KitCallOuts::getFactory();
        auto* app = AppServices::get().getMainComponent();
        if (factory != nullptr && app != nullptr)
        {
            previewContainer = new SxColorComponent();
            setBoundsExpression (*previewContainer, "0,0, 150, 150");
            previewContainer->setColor (0x000000FFu);
            if (previewBox == nullptr)
            {
                previewBox = createPreviewBox (size);
                setBoundsExpression (*previewBox, "0,0, 150, 150");
            }
            // A box from createPreviewBox may already be a child of the main component; adding it
            // here moves it into the container.
            previewContainer->addAndMakeVisible (previewBox);

            KitCallOuts::Request request;
            request.content = previewContainer;
            // The call-out's parent is the main component, so the slider's area is converted to
            // that component's coordinates.
            request.target = app->getLocalArea (&slider, slider.getLocalBounds());
            request.parent = app;
            request.horizontal = true;
            request.arrowSize = 0.0f;
            callOut = factory->open (request);
        }
    }
    if (previewBox != nullptr)
    {
        previewBox->setPreviewSize (size);
        previewBox->repaint();
    }
    // Starting a timer that is already running restarts its countdown, so the second counts from
    // the last change.
    startTimer (1000, 1000);
}

void BrushSizePreview::timerCallback (int timerId)
{
    // Timers repeat until stopped; this makes it a single shot.
    stopTimer (timerId);
    if (timerId == 1000)
        close();
}

void BrushSizePreview::close()
{
    if (callOut != nullptr)
    {
        if (auto* factory = KitCallOuts::getFactory())
            factory->close (callOut);
        delete callOut;
    }
    // The container deletes the preview with it.
    delete previewContainer;
    // Cleared pointers make a second close harmless and let the next valueChanged build a new
    // preview.
    callOut = nullptr;
    previewContainer = nullptr;
    previewBox = nullptr;
}
