/*
 * Keeps settings as text pairs in the framework base and adds images and nested sets beside them.
 * Setters turn values into text and getters parse it again through OutsideNumbers and OutsideXml,
 * while records and colours are built on those same setters and getters. Images and nested sets
 * each live in a vector with a parallel list of paths or keys, so index i must mean the same item
 * in both, and additions and clearing have to touch the two together.
 */
#include "imaging/storage/SxPropertySet.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"

#include "core/storage/OutsideNumbers.h"
#include "core/storage/OutsideXml.h"

#include <charconv>

SxPropertySet::SxPropertySet()
    : juce::PropertySet (false)
{
}

SxPropertySet::SxPropertySet (const SxPropertySet& other)
    : juce::PropertySet (other)
{
    copyImagesAndSubSetsFrom (other);
}

SxPropertySet& SxPropertySet::operator= (const SxPropertySet& other)
{
    if (this == &other)
        return *this;

    // The old nested sets must go first, because the copy below appends to subSets but replaces
    // subSetKeys. The base comes last, so a propertyChanged override already sees the new images
    // and nested sets.
    releaseImages();
    subSets.clear();
    subSetKeys.clear();
    copyImagesAndSubSetsFrom (other);
    juce::PropertySet::operator= (other); // copies the properties and calls propertyChanged
    return *this;
}

SxPropertySet::~SxPropertySet()
{
    releaseImages();
}

void SxPropertySet::releaseImages() noexcept
{
    images.clear();
    imagePaths.clear();
    alphaImages.clear();
    alphaImagePaths.clear();
}

void SxPropertySet::copyImagesAndSubSetsFrom (const SxPropertySet& other)
{
    images = other.images; // SxRef copies retain
    imagePaths = other.imagePaths;
    alphaImages = other.alphaImages;
    alphaImagePaths = other.alphaImagePaths;

    subSets.reserve (other.subSets.size());
    // Nested sets are copied in depth, each through the copy constructor that leads back here,
    // whereas images stay shared between the copies.
    for (const auto& set : other.subSets)
        subSets.push_back (std::make_unique<SxPropertySet> (*set));
    subSetKeys = other.subSetKeys;
}

//==============================================================================================
void SxPropertySet::setInt (const juce::String& key, int value)
{
    if (key.isNotEmpty())
        juce::PropertySet::setValue (key, juce::String (value));
}

void SxPropertySet::setBool (const juce::String& key, bool value)
{
    if (key.isNotEmpty())
        juce::PropertySet::setValue (key, juce::String (value ? "1" : "0"));
}

void SxPropertySet::setFloat (const juce::String& key, float value)
{
    if (key.isNotEmpty())
        juce::PropertySet::setValue (key, formatFloat (value));
}

void SxPropertySet::setString (const juce::String& key, const juce::String& value)
{
    if (key.isNotEmpty())
        juce::PropertySet::setValue (key, value);
}

int SxPropertySet::getIntValue (juce::StringRef key, int defaultValue) const noexcept
{
    // The key is tested first so that only a missing key gives the default; text that is no number
    // is a stored value and reads as 0.
    return containsKey (key) ? OutsideNumbers::toInt (getValue (key)) : defaultValue;
}

double SxPropertySet::getDoubleValue (juce::StringRef key, double defaultValue) const noexcept
{
    return containsKey (key) ? OutsideNumbers::toDouble (getValue (key), defaultValue) : defaultValue;
}

bool SxPropertySet::getBoolValue (juce::StringRef key, bool defaultValue) const noexcept
{
    return containsKey (key) ? OutsideNumbers::toInt (getValue (key)) != 0 : defaultValue;
}

float SxPropertySet::getFloatValue (juce::StringRef key, float defaultValue) const noexcept
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // set.
    return ::getFloatValue (*this, key, defaultValue);
}

std::unique_ptr<juce::XmlElement> SxPropertySet::getXmlValue (juce::StringRef key) const
{
    return OutsideXml::parse (getValue (key));
}

float getFloatValue (const juce::PropertySet& set, juce::StringRef key, float defaultValue) noexcept
{
    return set.containsKey (key) ? OutsideNumbers::toFloat (set.getValue (key), defaultValue) : defaultValue;
}

void SxPropertySet::setValue (juce::StringRef key, const juce::XmlElement* xml)
{
    // A null element keeps the key present with empty text, so containsKey is true while
    // getXmlValue gives null.
    if (key.isNotEmpty())
        juce::PropertySet::setValue (key, xml == nullptr ? juce::String() : toOneLineXml (*xml));
}

juce::String SxPropertySet::formatFloat (float value)
{
    // std::to_chars with a precision is printf's %g in the C locale, whatever the process locale is.
    char text[64];
    // Six digits lose precision: 1234567 is stored as 1.23457e+06 and reads back as 1234570.
    // to_chars writes no terminating zero, so the length comes from result.ptr.
    const auto result = std::to_chars (text, text + sizeof (text), (double) value, std::chars_format::general, 6);
    return juce::String (text, (size_t) (result.ptr - text));
}

juce::String SxPropertySet::toOneLineXml (const juce::XmlElement& xml)
{
    // JUCE 7 drops the declaration in PropertySet::setValue (key, XmlElement*); stored records keep it.
    return xml.toString (juce::XmlElement::TextFormat().singleLine());
}

//==============================================================================================
void SxPropertySet::setSubSet (const SxPropertySet& set, const juce::String& key)
{
    if (subSetKeys.contains (key))
        return;
    subSets.push_back (std::make_unique<SxPropertySet> (set));
    subSetKeys.add (key);
}

SxPropertySet SxPropertySet::getSubSet (const juce::String& key) const
{
    const int index = subSetKeys.indexOf (key);
    if (index < 0)
        return {};
    // The result is independent of the stored set, so it can be assigned back over this object
    // even though that destroys the nested originals.
    return *subSets[(size_t) index];
}

bool SxPropertySet::hasSubSet (const juce::String& key) const
{
    return subSetKeys.contains (key);
}

//==============================================================================================
void SxPropertySet::addImage (SxImageRgbaBytes* image, const juce::String& path)
{
    if (image == nullptr || imagePaths.contains (path))
        return;
    images.push_back (SxRef<SxImageRgbaBytes>::retain (image));
    imagePaths.add (path);
}

void SxPropertySet::addAlphaImage (SxImageAlphaByte* image, const juce::String& path)
{
    if (image == nullptr || alphaImagePaths.contains (path))
        return;
    alphaImages.push_back (SxRef<SxImageAlphaByte>::retain (image));
    alphaImagePaths.add (path);
}

SxImageRgbaBytes* SxPropertySet::getImage (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) images.size()) ? images[(size_t) index].get() : nullptr;
}

SxImageRgbaBytes* SxPropertySet::getImageForPath (const juce::String& path) const noexcept
{
    // An unknown path gives index -1, which getImage turns into null.
    return getImage (imagePaths.indexOf (path));
}

SxImageAlphaByte* SxPropertySet::getAlphaImage (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) alphaImages.size()) ? alphaImages[(size_t) index].get() : nullptr;
}

SxImageAlphaByte* SxPropertySet::getAlphaImageForPath (const juce::String& path) const noexcept
{
    return getAlphaImage (alphaImagePaths.indexOf (path));
}

//==============================================================================================
SxPropertySet::PairWriter::PairWriter (juce::StringPairArray& target)
    // StringPairArray offers only set(), which searches the whole key list for every pair; a damaged
    // file with a million keys would take hours. The arrays are members of a non-const object, so
    // appending to them directly is sound; keys and values stay parallel.
    : keys (const_cast<juce::StringArray&> (target.getAllKeys())),
      values (const_cast<juce::StringArray&> (target.getAllValues()))
{
    // The index is built once, so the target must outlive the writer and its keys must not be
    // changed by other means meanwhile. For a key that occurs twice, emplace keeps the first
    // position.
    indexOfKey.reserve ((size_t) keys.size());
    for (int i = 0; i < keys.size(); ++i)
        indexOfKey.emplace (keys[i], i);
}

void SxPropertySet::PairWriter::set (const juce::String& key, const juce::String& value)
{
    const auto found = indexOfKey.find (key);
    if (found != indexOfKey.end())
    {
        values.getReference (found->second) = value;
        return;
    }
    // Taken before the key is added, when the size equals the position it will get: with three
    // keys stored, the new one is 3.
    indexOfKey.emplace (key, keys.size());
    keys.add (key);
    values.add (value);
}

//==============================================================================================
void SxPropertySet::setRecord (const juce::String& key, const SxPropertySet& record)
{
    const auto xml = record.createXml();
    setValue (key, xml.get());
}

bool SxPropertySet::getRecord (const juce::String& key, SxPropertySet& record) const
{
    const auto xml = getXmlValue (key);
    if (xml == nullptr)
        return false;
    record.restoreFromXml (*xml);
    return true;
}

namespace
{
    // Channel names in the order they are written, with their bit offset in a packed colour.
    struct ColourChannel
    {
        const char* suffix;
        int shift;
    };
    // Writing and reading share this table, so they cannot disagree. The packed value 0x1E140AFF
    // gives red 10, green 20, blue 30 and alpha 255.
    constexpr ColourChannel colourChannels[] = { { ".red", 8 }, { ".green", 16 }, { ".blue", 24 }, { ".alpha", 0 } };
}

void SxPropertySet::setColour (const juce::String& prefix, PackedColor colour)
{
    for (const auto& c : colourChannels)
        setFloat (prefix + c.suffix, (float) ((colour >> c.shift) & 255u));
}

PackedColor SxPropertySet::getColour (const juce::String& prefix) const
{
    PackedColor colour = 0;
    for (const auto& c : colourChannels)
        colour |= (PackedColor) truncatedStoredByte (getFloatValue (prefix + c.suffix, 0.0f)) << c.shift;
    return colour;
}

uint8_t truncatedStoredByte (float value) noexcept
{
    // Written as a negated range test because every comparison with not-a-number is false, which
    // sends it here too. Converting a float outside the int range would be undefined behaviour.
    if (! (value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    // The mask wraps instead of clamping: 300.7 becomes 300 and gives 44, and -1 gives 255.
    return (uint8_t) ((int) value & 255);
}
