#pragma once

#include <juce_graphics/juce_graphics.h>

// The style browser's owner (the main component): told what the user does in the browser and asked
// for the applications (the layer categories) its bars show. Every operation has a neutral default.
class PresetManagerCallback
{
public:
    virtual ~PresetManagerCallback() = default;

    /** A render for display or for saving is running. */
    virtual bool isBusy() { return false; }
    /** A thumbnail was clicked while a photo is open. */
    virtual void loadPresetFile (const juce::File& file) { (void) file; }
    /** A preset was deleted in the list. */
    virtual void presetListChanged() {}
    /** "randomizeEffectButton" was clicked. */
    virtual void randomizeEffect() {}
    /** An entry of the category bar was chosen (an index into the current application's effects). */
    virtual void effectChosen (int index) { (void) index; }
    /** One image and one display name per application (layer category), in list order. */
    virtual juce::Array<juce::Image> getAppImages() { return {}; }
    virtual juce::StringArray getAppNames() { return {}; }
    virtual void appChosenByName (const juce::String& name, int effectIndex, bool select)
    {
        (void) name; (void) effectIndex; (void) select;
    }
    virtual void appChosenByIndex (int index, int effectIndex, bool select) { (void) index; (void) effectIndex; (void) select; }
    /** The list now shows another folder; the values are the browser's and may be ignored. */
    virtual void presetFolderChanged (int category, int group, bool flag) { (void) category; (void) group; (void) flag; }
};
