#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "platform/document/GenericAppDocument.h"
#include "platform/system/AlertSound.h"
#include "support/FakeAppServices.h"

#include <juce_data_structures/juce_data_structures.h>

// A plain component in place of the main component, for the kit's tests: no application is installed.
// It answers AppServices with the modal rules the main component keeps (a kind-1 panel lets the alert
// sound play, a kind-0 one keeps it silent, the last dismissal allows it again), and holds a settings
// file, a document view, a side panel and the buttons and presets it was asked about.
class FakeMainComponent : public juce::Component,
                          public FakeAppServices
{
public:
    FakeMainComponent() { mainComponent = this; }

    void showModalPanel (juce::Component* panel, int kind) override
    {
        alertSoundAllowed = kind == 1;
        FakeAppServices::showModalPanel (panel, kind);
    }
    void dismissModalPanel (juce::Component* panel) override
    {
        FakeAppServices::dismissModalPanel (panel);
        alertSoundAllowed = juce::Component::getNumCurrentlyModalComponents() == 0;
    }
    void playAlertSound() override
    {
        if (alertSoundAllowed)
            AlertSound::play();
    }
    bool isQuitInProgress() const override { return quitInProgress; }

    juce::PropertiesFile* getSettingsFile() const override { return settings.get(); }
    juce::Component* getSidePanelComponent() const override { return sidePanel; }
    juce::Component* getPageControllerComponent() const override { return pageController; }
    void mainComponentButtonClicked (juce::Button* button) override { buttons.add (button != nullptr ? button->getName() : juce::String()); }
    void rebuildDefaultPresets() override { ++presetRebuilds; }

    // The document view, as the main component reaches it.
    void setDocumentView (GenericAppDocument* view) { document = view; documentView = view; }
    void setDocumentMouseIntercept (GenericAppDocumentMouseInterceptCallback* hook) override
    {
        if (document != nullptr)
            document->setMouseIntercept (hook);
    }
    bool isOnDocumentPicture (juce::Point<float> viewPoint) const override
    {
        const auto* image = document != nullptr ? document->getDisplayImage() : nullptr;
        if (image == nullptr)
            return false;
        const auto p = document->viewToImage (viewPoint);
        return p.x >= 0.0f && p.y >= 0.0f && p.x < (float) image->getWidth() && p.y < (float) image->getHeight();
    }
    uint32_t getDocumentPixelColourAt (float x, float y) const override
    {
        return document != nullptr ? document->getPixelColourAt (x, y) : 0;
    }
    float getDocumentZoom() const override { return document != nullptr ? document->getZoom() : 1.0f; }
    void showTooltips (bool show) override { tooltipsShown = show; }
    void setUseImageLocation (bool useIt) override { useImageLocation = useIt; }

    GenericAppDocument* document = nullptr;
    bool alertSoundAllowed = false;
    bool quitInProgress = false;
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::Component* sidePanel = nullptr;
    juce::Component* pageController = nullptr;
    juce::StringArray buttons;
    int presetRebuilds = 0;
    bool tooltipsShown = false;
    bool useImageLocation = true;
};
