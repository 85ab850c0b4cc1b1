#pragma once

#include "imaging/geometry/SxPlacement.h"
#include "platform/document/GenericAppDocumentPaintCallback.h"
#include "tools/SxPlacementToolCallback.h"
#include "widgets/controls/SxCustomImageComponentCallback.h"
#include "widgets/core/SxComponent.h"
#include "widgets/panels/SxSlideInComponentCallback.h"

#include <functional>
#include <memory>

class SelectSourceDelegate;
class SxCustomImageComponent;
class SxImageRgbaBytes;
class SxPlacementTool;

/**
    The source wizard, in a slide-in panel titled "Source Wizard": "Load Custom Image" with an image
    well ("customImageComponent"); the chosen image is fitted into the photo and drawn over the
    document at 0.75 opacity, and the placement tool moves, scales and turns it while the wizard is
    open. Nothing goes back to the layers: the delegate only hears that an image was chosen. Apply and
    dismissal both clear the tool and the drawing; the panel deletes the wizard with the image.
*/
class SelectSourceWizard : public SxComponent,
                           public SxSlideInComponentCallback,
                           public GenericAppDocumentPaintCallback,
                           public SxCustomImageComponentCallback,
                           public SxPlacementToolCallback
{
public:
    explicit SelectSourceWizard (SelectSourceDelegate* delegate);
    ~SelectSourceWizard() override;

    /** Message thread, once: over host's width, with an image or none. */
    void open (juce::Component* host, const SxImageRgbaBytes* image);

    /** The photo the image is fitted into; the main component's working image unless a test sets it. */
    std::function<const SxImageRgbaBytes*()> workingPhoto;

    void slideInClosed (SxSlideInComponent* panel) override;
    void slideInDismissed (SxSlideInComponent* panel) override;
    void paintOnDocument (GenericAppDocument* view, juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool wantsImageLoaded() override { return true; }
    void customImageChosen (SxImageRgbaBytes* image, const juce::String& path) override;
    void customImageChooserCancelled() override {}
    void customImageCleared() override;

    void placementChanged (SxPlacementTool*, SxPlacement*, const SxPlacement&, bool) override {}
    std::vector<SxPlacement*> getPlacements (SxPlacementTool*) override;
    bool rendersWhileDragging (SxPlacementTool*) override { return true; }

    const SxImageRgbaBytes* getCustomImage() const noexcept { return customImage.get(); }
    /** False until an image is fitted into a photo. */
    bool isPlaced() const noexcept { return placed; }
    const SxPlacement& getPlacement() const noexcept { return placement; }
    SxPlacementTool* getPlacementTool() const noexcept { return placementTool.get(); }

private:
    void fitIntoPhoto();
    void stopEditing();

    SelectSourceDelegate* delegate;
    std::unique_ptr<SxImageRgbaBytes> customImage;
    juce::Image displayImage;
    SxPlacement placement;
    bool placed = false;
    std::unique_ptr<SxPlacementTool> placementTool;
    SxCustomImageComponent* imageWell = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SelectSourceWizard)
};

/** Creates a source wizard for the row and opens it over the effect control panel, without an image. */
bool openSourceWizard (SelectSourceDelegate& delegate);
