#pragma once

#include <juce_core/juce_core.h>

#include "imaging/buffers/SxSmartPtr.h"

#include <memory>
#include <unordered_map>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The key and value container of every saved setting: an ordered list of text keys with text values
// (the framework base, case-sensitive keys, no fallback set), plus colour and alpha images with path
// texts, and nested sets by key.
//
// Numbers are stored as text: integers in decimal, booleans "1"/"0", floats with six significant digits
// ("%g" in the C locale). Read them back with the base's getters and a default for a missing key.
//
// Stored forms:
//  - binary, plain: int32 count, then for each pair key '\0' value '\0' (text entries only);
//  - binary, compressed: "CPRP" then a zlib stream (level 6) of the plain form;
//  - property-list XML: <plist><dict><key>k</key><string>v</string>...</dict></plist>, text entries and
//    images (as "propertyImage<i>_data" / "propertyPath<i>" entries); nested sets stay in memory only.
class SxPropertySet : public juce::PropertySet
{
public:
    // First four bytes of the compressed binary form, "CPRP" read as a little-endian int32.
    static constexpr int compressedMagic = 0x50525043;
    // Read buffer of the stream reader and growth step of its value texts.
    static constexpr int streamBufferSize = 231072;

    SxPropertySet();
    SxPropertySet (const SxPropertySet& other);
    SxPropertySet& operator= (const SxPropertySet& other);
    ~SxPropertySet() override;

    //==========================================================================================
    // Typed setters. An empty key is ignored; an existing key keeps its place in the order.
    void setInt (const juce::String& key, int value);
    void setBool (const juce::String& key, bool value);
    void setFloat (const juce::String& key, float value);
    void setString (const juce::String& key, const juce::String& value);

    // Stored values are outside text: these readers hide the framework's, whose number parser overflows
    // and whose XML parser hangs on damaged input (see OutsideNumbers and OutsideXml). A missing key
    // gives the default, as do "nan" and "inf"; a value that is no number gives 0; out-of-range numbers
    // are clamped.
    int getIntValue (juce::StringRef key, int defaultValue = 0) const noexcept;
    double getDoubleValue (juce::StringRef key, double defaultValue = 0.0) const noexcept;
    bool getBoolValue (juce::StringRef key, bool defaultValue = false) const noexcept;
    // getDoubleValue narrowed to a float, clamped to the float range.
    float getFloatValue (juce::StringRef key, float defaultValue = 0.0f) const noexcept;
    // The value parsed as XML, null when it is missing or not well-formed.
    std::unique_ptr<juce::XmlElement> getXmlValue (juce::StringRef key) const;

    // A nested record as one line of XML with its declaration:
    // <?xml version="1.0" encoding="UTF-8"?> <plist>...</plist>   (a null element stores the empty text)
    using juce::PropertySet::setValue;
    void setValue (juce::StringRef key, const juce::XmlElement* xml);

    // The float text of setFloat: "%g" with six significant digits in the C locale (0.62, 1e+06, 1e-05).
    static juce::String formatFloat (float value);
    // The one-line XML text of setValue (key, xml).
    static juce::String toOneLineXml (const juce::XmlElement& xml);

    //==========================================================================================
    // Nested sets, kept in memory only (undo snapshots). The first set stored under a key wins.
    void setSubSet (const SxPropertySet& set, const juce::String& key);
    // A copy of the nested set under the key, or an empty set.
    SxPropertySet getSubSet (const juce::String& key) const;
    bool hasSubSet (const juce::String& key) const;
    int getNumSubSets() const noexcept { return (int) subSets.size(); }
    juce::String getSubSetKey (int index) const { return subSetKeys[index]; }

    //==========================================================================================
    // Records and colours inside a set, written the one way stored files hold them.

    // A nested record: the record's text entries as one line of XML under key (setValue (key, xml)).
    void setRecord (const juce::String& key, const SxPropertySet& record);
    // Replaces record's text entries with those of the record under key; false, record untouched, when
    // the key holds no XML.
    bool getRecord (const juce::String& key, SxPropertySet& record) const;

    // A colour as four float entries, prefix + ".red", ".green", ".blue", ".alpha", in that order.
    void setColour (const juce::String& prefix, PackedColor colour);
    // Each channel read with truncatedStoredByte; a missing channel is 0.
    PackedColor getColour (const juce::String& prefix) const;

    //==========================================================================================
    // Images. The set holds one reference to each; a path already in the list is ignored (as is null).
    void addImage (SxImageRgbaBytes* image, const juce::String& path);
    void addAlphaImage (SxImageAlphaByte* image, const juce::String& path);

    int getNumImages() const noexcept { return (int) images.size(); }
    // The image at index (null when out of range); the set keeps its reference, retain to keep it longer.
    SxImageRgbaBytes* getImage (int index) const noexcept;
    juce::String getImagePath (int index) const { return imagePaths[index]; }
    SxImageRgbaBytes* getImageForPath (const juce::String& path) const noexcept;

    int getNumAlphaImages() const noexcept { return (int) alphaImages.size(); }
    SxImageAlphaByte* getAlphaImage (int index) const noexcept;
    juce::String getAlphaImagePath (int index) const { return alphaImagePaths[index]; }
    SxImageAlphaByte* getAlphaImageForPath (const juce::String& path) const noexcept;

    //==========================================================================================
    // Property-list XML form (the caller owns the result). The images are written as entries.
    std::unique_ptr<juce::XmlElement> createXml() const;
    // Replaces the text entries from a plist element tree and reads the images it carries.
    void restoreFromXml (const juce::XmlElement& element);

    //==========================================================================================
    // Binary forms. Only the text entries are written.
    void writeToStreamUncompressed (juce::OutputStream& stream) const;
    void writeToStream (juce::OutputStream& stream) const;

    // Reads either binary form and merges the pairs into this set (an existing key gets the new value in
    // place). True when the whole declared content was read; false for a truncated or damaged stream,
    // which still yields the pairs read before the damage, a pair cut by the end with what arrived of
    // it. Compressed content that is compressed again inflates once more. For the plain form the stream
    // is left just after the last byte read.
    bool readFromStream (juce::InputStream& stream);

    //==========================================================================================
    // Stores (key, value) pairs without per-pair searches of the key list: an existing key gets the
    // new value in place, a new one is appended. Empty keys are stored like any other.
    class PairWriter
    {
    public:
        explicit PairWriter (juce::StringPairArray& target);
        void set (const juce::String& key, const juce::String& value);

    private:
        juce::StringArray& keys;
        juce::StringArray& values;
        std::unordered_map<juce::String, int> indexOfKey;
    };

private:
    bool readFromStreamAtDepth (juce::InputStream& stream, int depth, juce::int64 inflateBound);
    void releaseImages() noexcept;
    void copyImagesAndSubSetsFrom (const SxPropertySet& other);

    std::vector<SxRef<SxImageRgbaBytes>> images;
    juce::StringArray imagePaths;
    std::vector<SxRef<SxImageAlphaByte>> alphaImages;
    juce::StringArray alphaImagePaths;
    std::vector<std::unique_ptr<SxPropertySet>> subSets;
    juce::StringArray subSetKeys;

    JUCE_LEAK_DETECTOR (SxPropertySet)
};

// The float value of any framework property set, parsed as SxPropertySet::getFloatValue does.
float getFloatValue (const juce::PropertySet& set, juce::StringRef key, float defaultValue) noexcept;

// A stored colour value as a byte: truncated toward zero, low eight bits kept (255.9 gives 255,
// 256 gives 0). Not-a-number and values beyond the integer range give 0.
uint8_t truncatedStoredByte (float value) noexcept;
