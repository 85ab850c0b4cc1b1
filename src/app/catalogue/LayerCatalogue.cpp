/*
 * Files layer prototypes into categories and sub-categories with the help of two indices. Adding a
 * category or sub-category moves its index to the new entry, and addLayer files prototypes
 * wherever the indices point, so the order of the building calls decides the grouping. The lookups
 * walk the same lists in insertion order and return the stored raw pointers.
 */
#include "app/catalogue/LayerCatalogue.h"

#include "layers/base/Layer.h"

void LayerCatalogue::addCategory (const juce::String& name, const juce::Image& icon)
{
    LayerCategory category;
    category.name = name;
    category.icon = icon;
    categories.push_back (std::move (category));
    // The sub-category index is left unchanged here. Call endSubCategory before adding a category
    // after one with sub-categories, because addLayer applies that index to the current category's
    // own sub-category list.
    currentCategory = (int) categories.size() - 1;
}

void LayerCatalogue::addSubCategory (const juce::String& name)
{
    // A sub-category needs an owner, so the call is ignored while there is no category.
    if (categories.empty())
        return;
    auto& owner = categories[(size_t) currentCategory];
    LayerCategory sub;
    sub.name = name;
    owner.subCategories.push_back (std::move (sub));
    currentSubCategory = (int) owner.subCategories.size() - 1;
}

void LayerCatalogue::addLayer (Layer* prototype)
{
    if (categories.empty() || prototype == nullptr)
        return;
    auto& category = categories[(size_t) currentCategory];
    if (currentSubCategory >= 0)
        category.subCategories[(size_t) currentSubCategory].layers.push_back (prototype);
    else
        category.layers.push_back (prototype);
}

juce::StringArray LayerCatalogue::getNames() const
{
    juce::StringArray names;
    for (auto& category : categories)
        names.add (category.name);
    return names;
}

juce::Array<juce::Image> LayerCatalogue::getIcons() const
{
    juce::Array<juce::Image> icons;
    for (auto& category : categories)
        icons.add (category.icon);
    return icons;
}

int LayerCatalogue::findCategory (const juce::String& name) const
{
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].name == name)
            return (int) i;
    // Not found looks the same as a match on the first category, and in an empty catalogue 0 is
    // not a valid index, so callers must check isEmpty where that matters.
    return 0;
}

Layer* LayerCatalogue::getCurrentPrototype (int index) const
{
    // setCurrentCategory stores its index unchecked, and the initial 0 points at nothing while the
    // list is empty, so the range is tested here.
    if (currentCategory < 0 || currentCategory >= (int) categories.size())
        return nullptr;
    const auto& layers = categories[(size_t) currentCategory].layers;
    return index >= 0 && index < (int) layers.size() ? layers[(size_t) index] : nullptr;
}

std::vector<Layer*> LayerCatalogue::getTopLevelPrototypes() const
{
    std::vector<Layer*> all;
    for (auto& category : categories)
        all.insert (all.end(), category.layers.begin(), category.layers.end());
    return all;
}

std::vector<Layer*> LayerCatalogue::getAllPrototypes() const
{
    std::vector<Layer*> all;
    for (auto& category : categories)
    {
        // For a category with own layers a, b and a sub-category holding c, followed by a category
        // with d, the result is a, b, c, d. findPrototypeByDisplayName relies on this order when
        // display names repeat.
        all.insert (all.end(), category.layers.begin(), category.layers.end());
        for (auto& sub : category.subCategories)
            all.insert (all.end(), sub.layers.begin(), sub.layers.end());
    }
    return all;
}

Layer* LayerCatalogue::findPrototypeByDisplayName (const juce::String& displayName) const
{
    for (auto* layer : getAllPrototypes())
        if (layer->getDisplayName() == displayName)
            return layer;
    return nullptr;
}

const LayerCategory* LayerCatalogue::findSubCategory (const juce::String& name) const
{
    for (auto& category : categories)
        for (auto& sub : category.subCategories)
            if (sub.name == name)
                return &sub;
    return nullptr;
}
