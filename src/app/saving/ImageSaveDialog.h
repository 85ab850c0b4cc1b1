#pragma once

#include "app/saving/ImageSavePanel.h"

// The framework dialog of an ImageSavePanel: a file browser in save mode over the panel's folder and name,
// and below it the accessory (253 x 90): "Format" with the format pop-up, "Quality" with the slider and its
// "Least" and "Best"/"Lossless" labels, then "Cancel" and "Save". It runs window-modal and asynchronously;
// an existing file is replaced only after the user agreed.
class ImageSaveDialog : public ImageSavePanel::Presenter
{
public:
    void show (ImageSavePanel& panel, juce::Component* window, std::function<void (int)> done) override;

    // The dialog's content, public for the dialog's own tests.
    class Content;
};
