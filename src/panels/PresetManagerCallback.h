#pragma once

#include <juce_graphics/juce_graphics.h>

// The style browser's owner (the main component): told what the user does in the browser and asked for
// the layer categories its segment bar shows.
class PresetManagerCallback
{
public:
    virtual ~PresetManagerCallback() = default;

    virtual bool isBusy() { return false; }
    virtual void loadPresetFile (const juce::File& file) { (void) file; }
    virtual void presetListChanged() {}
    virtual void randomizeEffect() {}
    virtual void categorySegmentChosen (int index) { (void) index; }
    virtual juce::Array<juce::Image> getCategoryIcons() { return {}; }
    /** The layer categories' names (not the style categories of the built-in presets). */
    virtual juce::StringArray getCategoryNames() { return {}; }
    virtual void selectCategoryByName (const juce::String& name) { (void) name; }
    virtual void selectCategory (int index) { (void) index; }
    virtual void presetFolderChanged() {}
};
