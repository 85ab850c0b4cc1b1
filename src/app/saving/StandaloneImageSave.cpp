/*
 * Takes a render of the painting through the save sheet to the background writer. The render is
 * made before the sheet opens, so the saved picture is the one from the moment of the command.
 * Everything after the user's answer happens in the sheet's callback, which shares ownership of
 * the panel and the render and watches the application component, since that may be deleted
 * meanwhile.
 */
#include "app/saving/StandaloneImageSave.h"

#include "app/saving/BackgroundImageWrites.h"
#include "app/saving/ImageSavePanel.h"
#include "imaging/output/ImageFileSaver.h"
#include "imaging/pixels/PixelCompositing.h"
#include "platform/GenericAppComponent.h"

namespace
{
    const char* const lastDirectoryKey = "LastDirectoryForSave";

    juce::File presetFolder (GenericAppComponent& app, const StandaloneImageSave::Photo& photo)
    {
        juce::File folder;
        if (auto* settings = app.getSettingsFile())
        {
            const auto stored = settings->getValue (lastDirectoryKey);
            if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored))
                folder = juce::File (stored);
        }
        // Checked last, so the photo's folder wins over the stored one. With neither, the result
        // is an empty File and begin leaves the panel's folder unset.
        if (app.useImageLocation && photo.file != juce::File())
            folder = photo.file.getParentDirectory();
        return folder;
    }

    bool wantsFlattening (const juce::File& file, ImageFileType type)
    {
        const auto extension = file.getFileExtension();
        // Either sign is enough: "sky.jpg" typed while PNG is selected is flattened, and so is a
        // JPEG under another extension.
        return extension.equalsIgnoreCase (".jpg") || extension.equalsIgnoreCase (".jpeg") || type == ImageFileType::jpeg;
    }
}

void StandaloneImageSave::begin (GenericAppComponent& app, const Photo& photo)
{
    app.willSaveImage();
    auto render = SxRef<SxImageRgbaBytes>::adopt (app.renderForSave (1));
    if (! render || render->isEmpty())
        return;

    // Comes after the check of the render, so the early return leaves the tooltip window in place;
    // from here on the callback has to restore it.
    app.deleteTooltipWindow();

    auto panel = std::make_shared<ImageSavePanel>();
    const auto folder = presetFolder (app, photo);
    if (folder != juce::File())
        panel->setDirectoryURL (folder);
    panel->setNameFieldStringValue (photo.file.getFileName());

    juce::Component::SafePointer<GenericAppComponent> safeApp (&app);
    // Copies of the callback share this one holder, so moving the render out in the first call
    // leaves nothing for a second.
    auto state = std::make_shared<SxRef<SxImageRgbaBytes>> (std::move (render));
    panel->beginSheetModalForWindow (app.getTopLevelComponent(), [safeApp, panel, state, photo] (int result) mutable
    {
        auto picture = std::move (*state);
        if (result == 1 && panel->getURL() != juce::File() && picture)
        {
            const auto chosen = panel->getURL();
            if (safeApp != nullptr)
                if (auto* settings = safeApp->getSettingsFile())
                    settings->setValue (lastDirectoryKey, chosen.getParentDirectory().getFullPathName());

            auto properties = panel->getImageProperties();
            properties.dpiX = photo.dpiX;
            properties.dpiY = photo.dpiY;
            properties.exif = photo.exif;

            // A flattened picture is opaque, so hasAlpha stays false and the scan for transparency
            // is needed just for the other files.
            bool hasAlpha = false;
            if (wantsFlattening (chosen, properties.type))
                flattenOntoColor (*picture, packColor (255, 255, 255, 255));
            else
                hasAlpha = ImageFileSaver::hasTransparency (*picture);

            BackgroundImageWrites::start (std::move (picture), hasAlpha, std::move (properties), chosen);
        }
        // After a cancel this lets go of the render before the tooltip window is rebuilt, not at
        // the end of the callback.
        picture = {};
        if (safeApp != nullptr)
            safeApp->createTooltipWindow();
    });
}
