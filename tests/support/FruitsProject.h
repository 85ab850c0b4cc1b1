#pragma once

#include "app/VelimoraAppComponent.h"
#include "layers/stack/LayerRegistry.h"
#include "support/TestPaths.h"

#include <functional>

// Writes a project of the fixture photo fruits.jpg (copied into the folder) as the main component saves
// one, with the layers `addLayers` puts on it, for a test that hands the project to the application.
// False when `addLayers` fails or the project is not written.
inline bool writeFruitsProject (const juce::File& project, const juce::File& folder,
                                const std::function<bool (VelimoraAppComponent&)>& addLayers)
{
    // The main component with nothing in the background: no renders, no preset rebuild, no subject search.
    struct QuietProduct : VelimoraAppComponent
    {
        void requestRender() override {}
        void rebuildBuiltInPresets (bool) override {}
        PhotoSubjectResult detectSubject (const SxImageRgbaBytes&) override { return {}; }
    };

    clearLayerPrototypes();
    QuietProduct main;
    main.startUpSupport();
    main.previewRendersSuppressed = true;
    const auto photo = folder.getChildFile ("fruits.jpg");
    TestPaths::fixturePhoto ("fruits.jpg").copyFileTo (photo);
    main.openImage (photo, false);
    const bool written = addLayers (main) && main.writeProject (project);
    clearLayerPrototypes();
    return written;
}
