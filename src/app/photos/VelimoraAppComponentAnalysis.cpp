#include "app/VelimoraAppComponent.h"

#include "effects/surface/CanvasEffectV2.h"
#include "imaging/fields/PhotoFields.h"
#include "layers/stack/LayerManager.h"

PhotoSubjectResult VelimoraAppComponent::detectSubject (const SxImageRgbaBytes& photo)
{
    return detectPhotoSubject (photo.getData(), photo.getWidth(), photo.getHeight(), photo.getWidth() * 4);
}

void VelimoraAppComponent::analysePhoto (bool reset)
{
    if (reset)
        paintingStyle = 0;
    photoSubject.clear();
    auto* full = getFullSizePhoto();
    if (full != nullptr && full->getWidth() > 0 && full->getHeight() > 0)
        photoSubject = detectSubject (*full);
    if (reset)
        photoStyle = full != nullptr ? juce::jlimit (0, 5, photoSubject.category) : 0;
    showStylesInMenus();

    // The fields are built in the background while the first preview (photo and canvas, which read
    // none) renders; a brush layer's render waits for them. A render keeps the grids it took.
    if (full != nullptr)
        analysePhotoFieldsInBackground (SxRef<SxImageRgbaBytes>::retain (full));
}

void VelimoraAppComponent::applyStartupLayerSettings (bool isReset)
{
    analysePhoto (! isReset);
    GenericAppComponentLayers::applyStartupLayerSettings (isReset);
}

void VelimoraAppComponent::projectImageLoaded()
{
    analysePhoto (true);
}

void VelimoraAppComponent::addDefaultLayer()
{
    {
        CanvasEffectV2 canvas;
        showCatalogueLayer (&canvas, true);
    }
    if (auto* manager = getLayerManager())
        manager->markAllNeedRender();
    requestRender();
}
