// The generic main component's part of opening photos: the image chooser and file drops.
#include "platform/GenericAppComponent.h"

#include "imaging/input/PhotoInput.h"
#include "platform/PhotoDropFilter.h"

juce::File GenericAppComponent::chooseImageToOpen()
{
    const auto path = chooseImageFile();
    // An empty path becomes the default File, the value openImageChooser() compares against to
    // recognise that nothing was chosen.
    return path.isEmpty() ? juce::File() : juce::File (path);
}

void GenericAppComponent::openImageChooser()
{
    const auto file = chooseImageToOpen();
    // existsAsFile() also turns away a folder or a path that no longer exists, so the ImagePath
    // setting keeps its earlier value.
    if (file == juce::File() || ! file.existsAsFile())
        return;
    openImage (file, false);
    // A cancelled chooser leaves the document's identity alone.
    if (useImageLocation && settingsFile != nullptr)
        settingsFile->setValue ("ImagePath", file.getFullPathName());
}

bool GenericAppComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (isHostMode (1) || files.isEmpty())
        return false;
    return PhotoDropFilter::anyAccepted (files, getProjectExtension());
}

void GenericAppComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    // The modal component is notified only while modalPanelKind is non-zero; the image is opened
    // afterwards in either case.
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modalPanelKind != 0)
        modal->inputAttemptWhenModal();
    openImage (juce::File (files[0]), false);
}
