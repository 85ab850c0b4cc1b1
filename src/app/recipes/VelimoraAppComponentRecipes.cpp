// The painting actions of the top bar: the status overlay first, the work 50 ms later on a timer; and
// the regeneration of the stack's stale automatic masks.
#include "app/VelimoraAppComponent.h"

#include "app/recipes/VelimoraRecipeRegenWindow.h"
#include "layers/stack/LayerManager.h"

void VelimoraAppComponent::randomize()
{
    stopTimer (freshSeedMixTimer);
    if (isApplyingHostResult())
    {
        randomizePainting();
        return;
    }
    stopTimer (savedSeedMixTimer);
    showActivityOverlay ("Rendering...", true, true);
    startTimer (randomizeTimer, paintingActionDelayMs);
}

bool VelimoraAppComponent::canMixRecipes()
{
    return getFullSizePhoto() != nullptr && getWorkingSizePhoto() != nullptr && getLayerManager() != nullptr;
}

void VelimoraAppComponent::rerenderPaintingRecipe()
{
    stopTimer (freshSeedMixTimer);
    if (! canMixRecipes())
        return;
    stopTimer (randomizeTimer);
    stopTimer (savedSeedMixTimer);
    stopRandomizeHints();
    showActivityOverlay ("Rendering recipe...", true, true);
    startTimer (savedSeedMixTimer, paintingActionDelayMs);
}

void VelimoraAppComponent::newPaintingFromRecipe()
{
    if (! canMixRecipes())
        return;
    stopTimer (randomizeTimer);
    stopTimer (savedSeedMixTimer);
    stopTimer (freshSeedMixTimer);
    stopRandomizeHints();
    showActivityOverlay ("Creating new painting...", true, true);
    startTimer (freshSeedMixTimer, paintingActionDelayMs);
}

bool VelimoraAppComponent::handlePaintingTimer (int timerId)
{
    if (timerId != randomizeTimer && timerId != savedSeedMixTimer && timerId != freshSeedMixTimer)
        return false;
    stopTimer (timerId);
    if (timerId == randomizeTimer)
        randomizePainting();
    else
        mixPaintingRecipes (timerId == freshSeedMixTimer);
    return true;
}

void VelimoraAppComponent::randomizePainting()
{
    GenericAppComponentLayers::randomize();
}

void VelimoraAppComponent::mixPaintingRecipes (bool freshSeeds)
{
    (void) freshSeeds;
}

AutoMaskSource VelimoraAppComponent::getAutoMaskSource()
{
    AutoMaskSource source;
    source.photo = getWorkingSizePhoto() != nullptr ? getWorkingSizePhoto() : getFullSizePhoto();
    source.layers = getLayerManager();
    source.subject = photoSubject;
    return source;
}

void VelimoraAppComponent::regeneratePaintingRecipe()
{
    std::vector<Layer*> layers;
    bool needsSaliency = false;
    if (! collectAutoMaskLayers (getAutoMaskSource(), layers, needsSaliency))
        return;
    hideActivityOverlay();
    runRecipeRegenWindow();
}

void VelimoraAppComponent::regenerateRecipeIfIdle()
{
    if (! isApplyingHostResult())
        regeneratePaintingRecipe();
}

void VelimoraAppComponent::runRecipeRegenWindow()
{
    VelimoraRecipeRegenWindow window (*this);
    window.runThread (VelimoraRecipeRegenWindow::threadPriority);
    ++recipeRegenerations;
}
