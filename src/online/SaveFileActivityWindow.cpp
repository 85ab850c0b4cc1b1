/*
 * Runs SendToFile::write and keeps its results as members; the picture is held by reference and
 * must outlive the run.
 */
#include "online/SaveFileActivityWindow.h"

#include "online/SendToFile.h"

SaveFileActivityWindow::SaveFileActivityWindow (const SxImageRgbaBytes& image, const juce::File& target, const juce::String& name)
    : ThreadedActivityWindow ("Saving...", 10000), render (image), folder (target), baseName (name)
{
}

void SaveFileActivityWindow::run()
{
    writtenFile = SendToFile::write (render, folder, baseName, error);
}
