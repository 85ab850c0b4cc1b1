/*
 * Keeps two things with different lifetimes: a font list that stays once filled, and a combo box
 * that can be destroyed once and is then not made again. ensureLoaded fills both and may be called
 * repeatedly; the other functions only read, except release. The released flag is what stops a
 * late call from making a new box during shutdown.
 */
#include "effects/layers/signature/SignatureFonts.h"

#include "widgets/combos/SxComboBox.h"

#include <memory>
#include <vector>

namespace
{
    std::vector<juce::Font>& fontList()
    {
        static std::vector<juce::Font> fonts;
        return fonts;
    }

    bool released = false;

    // The shared combo box, deleted with the framework's other shut-down objects, before the message
    // manager goes.
    struct BoxHolder : juce::DeletedAtShutdown
    {
        std::unique_ptr<SxComboBox> box;
        ~BoxHolder() override;
    };
    BoxHolder* holder = nullptr;

    BoxHolder::~BoxHolder()
    {
        // The box may still sit in a panel, so it leaves its parent before it is deleted.
        if (box != nullptr)
            if (auto* parent = box->getParentComponent())
                parent->removeChildComponent (box.get());
        box.reset();
        holder = nullptr;
        released = true;
    }
}

namespace SignatureFonts
{
    void ensureLoaded()
    {
        auto& fonts = fontList();
        // A filled list is not scanned again, so indices and the pointers given out by entry stay
        // valid.
        if (fonts.empty())
        {
            for (const auto& name : juce::Font::findAllTypefaceNames())
            {
                const auto styles = juce::Font::findAllTypefaceStyles (name);
                const juce::String style = styles.contains ("Regular") ? juce::String ("Regular") : styles[0];
                fonts.emplace_back (name, style, 14.0f);
            }
        }
        // Tested apart from the list: a call without a message manager fills only the fonts, and a
        // later one can still add the box.
        if (holder == nullptr && ! released && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        {
            holder = new BoxHolder();
            holder->box = std::make_unique<SxComboBox> ("VelimoraSignatureLayerTextFontComboBox", 250, true);
            holder->box->setComponentID ("VelimoraSignatureLayerTextFontComboBox");
            // Ids start at 1 because a JUCE combo box keeps 0 for "nothing selected"; entry 0 has
            // id 1.
            int id = 1;
            for (const auto& font : fonts)
                holder->box->addItem (font.getTypefaceName(), id++);
        }
    }

    int count() { return (int) fontList().size(); }

    const juce::Font* entry (int index)
    {
        auto& fonts = fontList();
        return index >= 0 && index < (int) fonts.size() ? &fonts[(size_t) index] : nullptr;
    }

    SxComboBox* comboBox() { return holder != nullptr ? holder->box.get() : nullptr; }

    int indexOfTypeface (const juce::String& name)
    {
        auto& fonts = fontList();
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].getTypefaceName() == name)
                return (int) i;
        return -1;
    }

    void release()
    {
        // Deleting null is harmless, and the flag is set again below for the case where no holder
        // existed to set it.
        delete holder;
        released = true;
    }
}
