#pragma once

#include "app/catalogue/LayerCategory.h"

// The main component's list of layer categories, filled once at start-up and read by the menus and the
// style browser. Building appends categories, sub-categories and prototypes; afterwards only the current
// category changes.
class LayerCatalogue
{
public:
    /** Appends a category with no layers and no sub-categories; it becomes the current category. */
    void addCategory (const juce::String& name, const juce::Image& icon);
    /** Appends a sub-category (empty icon) to the current category; it becomes the current one. */
    void addSubCategory (const juce::String& name);
    void endSubCategory() noexcept { currentSubCategory = -1; }
    /** Appends the prototype to the current sub-category, else to the current category. With no
        category yet, the caller adds one first (addCatalogueLayer of the main component). */
    void addLayer (Layer* prototype);

    const std::vector<LayerCategory>& getCategories() const noexcept { return categories; }
    bool isEmpty() const noexcept { return categories.empty(); }
    int getNumCategories() const noexcept { return (int) categories.size(); }
    int getCurrentCategory() const noexcept { return currentCategory; }
    /** The current category, or nullptr while there is none. */
    const LayerCategory* getCurrentCategoryEntry() const noexcept
    {
        return currentCategory >= 0 && currentCategory < (int) categories.size() ? &categories[(size_t) currentCategory] : nullptr;
    }
    void setCurrentCategory (int index) noexcept { currentCategory = index; }
    int getCurrentSubCategory() const noexcept { return currentSubCategory; }

    juce::StringArray getNames() const;
    juce::Array<juce::Image> getIcons() const;
    /** Index of the first category with that name, or 0. */
    int findCategory (const juce::String& name) const;
    /** The index-th prototype of the current category's own list, or nullptr. */
    Layer* getCurrentPrototype (int index) const;
    /** Every prototype of the top-level lists (categories' own lists), in order. */
    std::vector<Layer*> getTopLevelPrototypes() const;
    /** Every prototype, categories' own lists and then their sub-categories', in order. */
    std::vector<Layer*> getAllPrototypes() const;
    /** The first prototype whose display name equals the text: for each category its own list first,
        then its sub-categories'; nullptr when none. */
    Layer* findPrototypeByDisplayName (const juce::String& displayName) const;
    /** The first sub-category of that name (categories in order), or nullptr. */
    const LayerCategory* findSubCategory (const juce::String& name) const;

private:
    std::vector<LayerCategory> categories;
    int currentCategory = 0;
    int currentSubCategory = -1;
};
