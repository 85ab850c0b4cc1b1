#pragma once

#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/storage/SxPropertySet.h"

#include <juce_core/juce_core.h>

#include <functional>

// The file of projects and presets. All integers are 32-bit little-endian.
//
//   "VER3" (current): magic, int32 preview offset T, int32 preview length L, the property-set block in
//          its stream form (plain unless compressed was asked for), then the preview picture at T (a
//          400 x 400 JPEG of L bytes), which ends the file. T = 12 + the block's size.
//   "VER2": magic, then the block; no preview.
//   legacy (any other first four bytes, projects only): an ignored int32, the property set as
//          property-list XML text ended by a zero byte, then the full-size photo as an image block
//          ("IMAG" + int32 length + compressed block, or the compressed block alone).
//   XML document (presets only): the whole file is the property-list XML of the set.
//
// Readers treat every byte as outside input: XML goes through OutsideXml, texts through the property
// set's stream reader, the preview through the image core's decoders, and no length field is trusted
// beyond the bytes the file really holds.
namespace PropertySetFile
{
    constexpr int version3Magic = 0x33524556; // "VER3"
    constexpr int version2Magic = 0x32524556; // "VER2"
    constexpr int headerSize = 12;
    constexpr int previewSide = 400;
    // The preview's JPEG quality (0..1) and resolution.
    constexpr float previewQuality = 0.85f;
    constexpr int previewDotsPerInch = 72;
    // Longest XML text of a legacy project or an XML preset, and longest preview picture read.
    constexpr juce::int64 maxXmlBytes = 64 * 1024 * 1024;
    constexpr juce::int64 maxPreviewBytes = 16 * 1024 * 1024;

    //==========================================================================================
    // The preview: the render scaled to fill 400 x 400 and centre-cropped (a landscape render keeps its
    // middle square, as does a portrait one), box-averaged (bilinear when enlarging) over opaque black,
    // then laid over grey 127, which shows through the render's transparent parts. No render: black.
    SxRef<SxImageRgbaBytes> makePreview (const SxImageRgbaBytes* render);
    // makePreview written as JPEG (quality 85, 72 dpi); empty when encoding fails.
    juce::MemoryBlock makePreviewJpeg (const SxImageRgbaBytes* render);

    //==========================================================================================
    // Writes "VER3", the block and the preview; false on a stream error. The stream must allow seeking
    // back to offset 4 (file and memory streams do).
    bool write (juce::OutputStream& out, const SxPropertySet& set, const juce::MemoryBlock& previewJpeg, bool compressed);

    // Writes the container beside the target and renames it into place (FileReplacement): on any
    // failure the target is as it was and error says why.
    bool writeFile (const juce::File& target, const SxPropertySet& set, const juce::MemoryBlock& previewJpeg,
                    bool compressed, juce::String& error);

    // Tests: called once the block is written, before the preview and the rename; a writer killed there
    // must leave the previous file as it was.
    void setWriteInterruptionForTests (std::function<void()> hook);

    //==========================================================================================
    enum class Form { unreadable, version3, version2, legacyProject, xmlDocument };
    // What a reader accepts besides "VER3" and "VER2".
    enum class Fallback { none, legacyProject, xmlDocument };

    struct Contents
    {
        Form form = Form::unreadable;
        SxPropertySet properties;
        // The legacy project's photo (null in the other forms).
        SxRef<SxImageRgbaBytes> legacyPhoto;
        // Empty when the whole document was read; otherwise a sentence for the user.
        juce::String error;

        bool isComplete() const noexcept { return error.isEmpty(); }
        // Whether the whole document was read and holds at least one value.
        bool holdsSettings() const noexcept;
    };

    Contents read (juce::InputStream& stream, Fallback fallback);
    Contents readFile (const juce::File& file, Fallback fallback);
    // A property-list XML text (a preset of the older form), parsed by OutsideXml; an empty set when the
    // bytes are not XML.
    SxPropertySet readXmlDocument (const void* data, size_t size);

    // The preview picture's bytes of a "VER3" stream: empty for any other form, an offset inside the
    // header, a length of 0 or over maxPreviewBytes, or a picture that does not lie wholly in the file.
    juce::MemoryBlock readPreviewBytes (juce::InputStream& stream);
    // The decoded preview of a file, or null.
    SxRef<SxImageRgbaBytes> readPreview (const juce::File& file);
}
