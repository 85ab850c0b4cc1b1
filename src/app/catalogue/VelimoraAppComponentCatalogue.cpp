/*
 * Walks the layer table once, filling the layer registries and the catalogue, and passes two
 * wizard requests on to free functions. Each row's layer is created, registered as a layer or
 * sub-layer, moved into a store that outlives the component, and then listed if the row has a
 * place. Registries and catalogue get raw pointers, so the store is what keeps them valid.
 */
#include "app/VelimoraAppComponent.h"

#include "app/catalogue/LayerPrototypeTable.h"
#include "auto/wizards/SelectSourceWizard.h"
#include "auto/wizards/SelectiveMaskWizard.h"
#include "layers/base/SubLayer.h"
#include "layers/stack/LayerRegistry.h"
#include "core/system/DevLog.h"

#include <mutex>

namespace
{
    // The registries never delete their prototypes: they live here until the process ends.
    std::vector<std::unique_ptr<Layer>>& prototypeStore()
    {
        // Growing the vector moves only the unique_ptrs, never the layers, so pointers already
        // registered stay valid.
        static std::vector<std::unique_ptr<Layer>> store;
        return store;
    }
}

bool VelimoraAppComponent::openSelectiveMaskWizard (SelectiveMaskDelegate& delegate, juce::Component* page,
                                                    const SxImageRgbaBytes* photo, const SelectMaskData& mask,
                                                    const SelectMaskRecipe& recipe)
{
    // The leading :: selects the free function; without it the member would call itself.
    return ::openSelectiveMaskWizard (delegate, page, photo, mask, recipe);
}

bool VelimoraAppComponent::openSourceWizard (SelectSourceDelegate& delegate) { return ::openSourceWizard (delegate); }

void VelimoraAppComponent::registerLayerPrototypes()
{
    GenericAppComponentLayers::registerLayerPrototypes();

    using namespace LayerPrototypeTable;
    addCategory (autoPaintName, makeCategoryIcon());

    juce::StringArray skipped;
    Place open = Place::notListed;
    for (const auto& row : rows())
    {
        // Sub-categories open at their first row and end where the next place begins.
        if (row.place != open && (open == Place::velimoraPro || open == Place::impasto))
            endSubCategory();
        if (row.place != open && (row.place == Place::velimoraPro || row.place == Place::impasto))
            addSubCategory (row.place == Place::velimoraPro ? velimoraProName : impastoName);
        if (row.place != Place::notListed)
            open = row.place;

        auto layer = create (row.className);
        if (layer == nullptr)
        {
            skipped.add (row.className);
            continue;
        }
        // Taken before the move below, which leaves layer null while the catalogue still needs the
        // pointer.
        auto* prototype = layer.get();
        if (row.registry == Registry::subLayers)
        {
            auto* fx = dynamic_cast<SubLayer*> (prototype);
            // The layer is destroyed here, neither registered nor stored.
            if (fx == nullptr)
                continue;
            registerSubLayerPrototype (fx);
        }
        else
        {
            registerLayerPrototype (prototype);
        }
        prototypeStore().push_back (std::move (layer));
        if (row.place != Place::notListed)
            addCatalogueLayer (prototype);
    }
    endSubCategory();

    // Static, so a second registration in the same process does not log again.
    static std::once_flag logged;
    if (! skipped.isEmpty())
        std::call_once (logged, [&] { DevLog::write ("Layers", "layer kinds not built yet: " + skipped.joinIntoString (", ")); });
}
