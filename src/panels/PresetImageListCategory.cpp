#include "panels/PresetImageListCategory.h"

#include "imaging/buffers/ImageBridges.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "imaging/storage/PropertySetFile.h"
#include "panels/PresetFolders.h"
#include "panels/PresetImageListCallback.h"
#include "panels/PresetNaturalOrder.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/layout/SxScroller.h"
#include "widgets/simple/SxLabel.h"

namespace
{
    constexpr juce::int64 largestThumbnail = 16 * 1024 * 1024;
    constexpr int gap = 10;
}

PresetImageListCategory::PresetImageListCategory() : SxComponent ("presetImageList")
{
    scroller = new SxScroller ("presetImageListScroller");
    scroller->horizontal = true;
    scroller->horizontalWheel = true;
    scroller->setScrollBarsShown (false, false);
    strip = new SxComponent ("presetImageStrip");
    scroller->setViewedComponent (strip, true);
    strip->addMouseListener (scroller, true);
    addAndMakeVisible (scroller);
}

PresetImageListCategory::~PresetImageListCategory()
{
    deleteAllChildren();
}

juce::Array<juce::File> PresetImageListCategory::listPresets (const juce::File& dir)
{
    auto found = PresetFolders::visibleEntries (dir, "*.pre*", juce::File::findFiles);
    std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
    {
        return PresetNaturalOrder::less (a.getFileNameWithoutExtension(), b.getFileNameWithoutExtension());
    });
    return found;
}

juce::Image PresetImageListCategory::loadThumbnail (const juce::File& preset)
{
    if (auto embedded = PropertySetFile::readPreview (preset))
        return juce::Image (new ImageRGBAPixelData (*embedded));
    const auto picture = preset.getSiblingFile (preset.getFileNameWithoutExtension() + ".jpg");
    if (! picture.existsAsFile() || picture.getSize() > largestThumbnail)
        return {};
    juce::MemoryBlock bytes;
    if (! picture.loadFileAsData (bytes) || bytes.getSize() == 0)
        return {};
    auto decoded = SxRef<SxImageRgbaBytes>::adopt (decodeImageData (bytes.getData(), bytes.getSize()));
    if (! decoded || decoded->getWidth() <= 0 || decoded->getHeight() <= 0)
        return {};
    return juce::Image (new ImageRGBAPixelData (*decoded));
}

void PresetImageListCategory::setFolder (const juce::File& newFolder)
{
    folder = newFolder;
    rebuild();
}

void PresetImageListCategory::rebuild()
{
    for (auto* tile : tiles)
        delete tile;
    tiles.clear();
    presets = listPresets (folder);
    for (int i = 0; i < presets.size(); ++i)
    {
        auto* tile = new SxImageButton (presets[i].getFileName());
        const auto thumbnail = loadThumbnail (presets[i]);
        tile->setImages (false, true, true, thumbnail, 1.0f, juce::Colours::transparentBlack, thumbnail, 0.85f,
                         juce::Colours::transparentBlack, thumbnail, 0.6f, juce::Colours::transparentBlack, 0.0f);
        tile->setButtonText (presets[i].getFileNameWithoutExtension());
        tile->getProperties().set ("presetIndex", i);
        auto* caption = new SxLabel ("presetCaption", presets[i].getFileNameWithoutExtension());
        caption->setFont (juce::Font (11.0f));
        caption->setJustificationType (juce::Justification::centred);
        caption->setColour (juce::Label::textColourId, juce::Colour (230, 230, 230));
        caption->setInterceptsMouseClicks (false, false);
        tile->addAndMakeVisible (caption);
        tile->addListener (this);
        strip->addAndMakeVisible (tile);
        tiles.push_back (tile);
    }
    layoutTiles();
}

void PresetImageListCategory::resized()
{
    scroller->setBounds (getLocalBounds());
    layoutTiles();
}

void PresetImageListCategory::layoutTiles()
{
    const int side = juce::jmax (1, getHeight() - 12);
    int x = gap;
    for (auto* tile : tiles)
    {
        tile->setBounds (x, 6, side - captionHeight, side);
        if (auto* caption = tile->getChildComponent (0))
            caption->setBounds (0, tile->getHeight() - captionHeight, tile->getWidth(), captionHeight);
        x += tile->getWidth() + gap;
    }
    // A short row is centred; a long one scrolls.
    const int width = juce::jmax (x, getWidth());
    const int shift = x < getWidth() ? (getWidth() - x) / 2 : 0;
    for (auto* tile : tiles)
        tile->setTopLeftPosition (tile->getX() + shift, tile->getY());
    strip->setSize (width, juce::jmax (1, getHeight()));
}

void PresetImageListCategory::buttonClicked (juce::Button* tile)
{
    const int index = (int) tile->getProperties().getWithDefault ("presetIndex", -1);
    if (callback != nullptr && index >= 0 && index < presets.size())
        callback->presetChosen (presets[index]);
}
