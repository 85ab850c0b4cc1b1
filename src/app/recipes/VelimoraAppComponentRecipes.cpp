// The painting actions of the top bar: the status overlay first, the work 50 ms later on a timer; and
// the regeneration of the stack's stale automatic masks.
#include "app/VelimoraAppComponent.h"

#include "app/recipes/VelimoraRecipeRegenWindow.h"
#include "app/render/RenderThread.h"
#include "auto/randomize/RandomizePainting.h"
#include "auto/recipes/RecipeMixing.h"
#include "imaging/random/RandomFloatSource.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"

namespace
{
    // Searches depth first and returns the first match. A component with the right name that takes
    // no tooltip is not a match, but its children are still searched.
    juce::SettableTooltipClient* findTooltipClient (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (child))
                    return client;
            if (auto* found = findTooltipClient (*child, name))
                return found;
        }
        return nullptr;
    }

    // Randomize Painting's and the recipe mixes' view of the main component: its stack, its layer
    // operations, the status overlay and the top bar.
    class ComponentPaintingHost final : public RecipeMixHost
    {
    public:
        explicit ComponentPaintingHost (VelimoraAppComponent& component) : main (component) {}

        LayerManager* getPaintingStack() override { return main.getLayerManager(); }

        Layer* addPaintingLayer (const Layer& layer) override
        {
            // addLayer inserts a new instance of the kind and leaves the argument to its owner.
            return main.addLayer (const_cast<Layer*> (&layer), false);
        }

        void clearPainting() override
        {
            auto* stack = main.getLayerManager();
            main.setActiveTool (nullptr);
            // Starts at 1 because layer 0 is the photo, which stays in the stack.
            for (int i = 1; i < stack->getNumLayers(); ++i)
                stack->getLayer (i)->panelsClosed();
            // The view is switched to the working photo before the layers go, so it does not keep
            // showing a render made from them.
            main.showImageInDocument (main.getWorkingSizePhoto());
            stack->removeEffectLayers (false, true);
        }

        void paintingFinished (Layer* selected) override
        {
            // Without a selected layer the selection and the controls stay as they are, but the
            // undo step and the new render still happen.
            auto* stack = main.getLayerManager();
            if (selected != nullptr)
                stack->selectLayer (selected, true);
            main.refreshLayerPanel();
            if (selected != nullptr && selected != stack->getLayer (0))
                main.showLayerControls (selected);
            main.pushUndo();
            stack->markAllNeedRender();
            main.requestRender();
        }

        const SxImageRgbaBytes* getMixPhoto() override
        {
            // The working-size photo is handed out only while a full-size photo exists as well.
            return main.getFullSizePhoto() != nullptr ? main.getWorkingSizePhoto() : nullptr;
        }
        LayerCallback* getMixLayerCallback() override { return &main; }
        void showMixStatus (const juce::String& text, bool busy) override
        {
            main.lastMixStatus = text;
            main.showActivityOverlay (text, busy, true);
        }
        void hideMixStatus() override { main.hideActivityOverlay(); }
        void setMixTooltip (const juce::String& buttonName, const juce::String& text) override
        {
            // A button that is not found is passed over silently.
            if (auto* button = findTooltipClient (main, buttonName))
                button->setTooltip (text);
        }
        void regenerateMixMasks() override { main.regeneratePaintingRecipe(); }

    private:
        VelimoraAppComponent& main;
    };
}

void VelimoraAppComponent::randomize()
{
    stopTimer (freshSeedMixTimer);
    // While a host result is being applied the painting is made within this call, without overlay
    // or delay. Otherwise the delay gives the message loop time to paint the overlay. Starting the
    // timer again restarts its countdown, so quick repeated clicks give one painting.
    if (isApplyingHostResult())
    {
        randomizePainting();
        return;
    }
    stopTimer (savedSeedMixTimer);
    showActivityOverlay ("Rendering...", true, true);
    startTimer (randomizeTimer, paintingActionDelayMs);
}

// Mixing needs both sizes of the photo and a layer stack.
bool VelimoraAppComponent::canMixRecipes()
{
    return getFullSizePhoto() != nullptr && getWorkingSizePhoto() != nullptr && getLayerManager() != nullptr;
}

void VelimoraAppComponent::rerenderPaintingRecipe()
{
    stopTimer (freshSeedMixTimer);
    if (! canMixRecipes())
        return;
    // The pending actions are cancelled before the new one is set, so the last request wins.
    stopTimer (randomizeTimer);
    stopTimer (savedSeedMixTimer);
    stopRandomizeHints();
    showActivityOverlay ("Rendering recipe...", true, true);
    startTimer (savedSeedMixTimer, paintingActionDelayMs);
}

void VelimoraAppComponent::newPaintingFromRecipe()
{
    // Checked before any timer is stopped: a request that cannot run leaves a pending action
    // alone.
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
    // False tells the caller that the timer belongs to something else.
    if (timerId != randomizeTimer && timerId != savedSeedMixTimer && timerId != freshSeedMixTimer)
        return false;
    // These timers repeat until stopped. The stop comes before the work because the work may start
    // the same timer again to wait for a render, and a later stop would cancel that retry.
    stopTimer (timerId);
    if (timerId == randomizeTimer)
        randomizePainting();
    else
        mixPaintingRecipes (timerId == freshSeedMixTimer);
    return true;
}

void VelimoraAppComponent::randomizePainting()
{
    // The stack is replaced only between renders.
    if (RenderThread::getCurrent() != nullptr)
    {
        // Tries again after the same delay, until no preview render is current.
        startTimer (randomizeTimer, paintingActionDelayMs);
        return;
    }
    ComponentPaintingHost host (*this);
    // The leading colons select the free function; without them the name would find this member.
    // When it reports failure, the overlay put up by randomize is taken down here.
    if (! ::randomizePainting (host, getAutoMaskSource(), photoStyle, paintingStyle, RandomFloatSource::system()))
        hideActivityOverlay();
    else
        ++randomPaintings;
}

void VelimoraAppComponent::mixPaintingRecipes (bool freshSeeds)
{
    // The stack is replaced only between renders.
    if (RenderThread::getCurrent() != nullptr)
    {
        // The retry uses the timer that stands for the same freshSeeds value, since
        // handlePaintingTimer derives the value from the timer's id.
        startTimer (freshSeeds ? freshSeedMixTimer : savedSeedMixTimer, paintingActionDelayMs);
        return;
    }
    ComponentPaintingHost host (*this);
    FrameworkRecipeDraws draws (recipeRandom);
    // The mix works on a copy of the last indices. They are written back only on success, so a
    // failed mix leaves the remembered choice as it was.
    RecipeMixMemory memory { lastVariationIndex, lastCombinationIndex };
    if (::mixPaintingRecipes (host, freshSeeds, draws, RandomFloatSource::system(), memory))
    {
        lastVariationIndex = memory.lastVariationIndex;
        lastCombinationIndex = memory.lastCombinationIndex;
        ++recipeMixes;
    }
}

AutoMaskSource VelimoraAppComponent::getAutoMaskSource()
{
    AutoMaskSource source;
    // The working size is preferred; the full-size photo stands in when there is none, and the
    // pointer is null when both are missing.
    source.photo = getWorkingSizePhoto() != nullptr ? getWorkingSizePhoto() : getFullSizePhoto();
    source.layers = getLayerManager();
    source.subject = photoSubject;
    return source;
}

void VelimoraAppComponent::regeneratePaintingRecipe()
{
    // The two results are not used here: the call only answers whether any layer needs a mask. The
    // window reads its own source when it is built.
    std::vector<Layer*> layers;
    bool needsSaliency = false;
    if (! collectAutoMaskLayers (getAutoMaskSource(), layers, needsSaliency))
        return;
    hideActivityOverlay();
    runRecipeRegenWindow();
}

void VelimoraAppComponent::regenerateRecipeIfIdle()
{
    // While a host result is being applied the request is dropped, not put off.
    if (! isApplyingHostResult())
        regeneratePaintingRecipe();
}

void VelimoraAppComponent::runRecipeRegenWindow()
{
    // The worker writes the layers' masks: a preview still rendering them ends first, and none starts from
    // the window's message loop meanwhile (the callers ask for the render once the masks are made).
    finishPreviewRender();
    {
        // The window is declared after the setter and so is destroyed first: previews stay
        // suppressed until it is gone, then the earlier value returns.
        const juce::ScopedValueSetter<bool> noPreviews (previewRendersSuppressed, true);
        VelimoraRecipeRegenWindow window (*this);
        window.runThread (VelimoraRecipeRegenWindow::threadPriority);
    }
    ++recipeRegenerations;
}
