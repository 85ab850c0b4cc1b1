#pragma once

#include "imaging/resources/ResourcePack.h"
#include "imaging/resources/ResourcePackWriter.h"
#include "platform/GenericAppComponent.h"

#include <juce_graphics/juce_graphics.h>

// A resource pack built in memory by a test and served as the application's pack while the object
// lives (it stands in as the main component). Items are added first, then install() makes them visible.
class InMemoryResourcePack : public GenericAppComponent
{
public:
    ~InMemoryResourcePack() override
    {
        setMainAppComponent (nullptr);
        getResourcePackIndex().clear();
    }

    void addText (const juce::String& group, const juce::String& name, const juce::String& text)
    {
        writer.addItem (group, name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    // A PNG item of a solid colour.
    void addSolidPng (const juce::String& group, const juce::String& name, int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream stream;
        juce::PNGImageFormat().writeImageToStream (image, stream);
        writer.addItem (group, name, stream.getMemoryBlock());
    }

    void install()
    {
        pack.reset();
        juce::MemoryOutputStream stream (pack, false);
        writer.write (stream, 1);
        stream.flush();
        getResourcePackIndex().clear();
        setMainAppComponent (this);
    }

    std::unique_ptr<juce::InputStream> createResourcePackStream() const override
    {
        return std::make_unique<juce::MemoryInputStream> (pack.getData(), pack.getSize(), false);
    }

    ResourcePackWriter writer;
    juce::MemoryBlock pack;
};
