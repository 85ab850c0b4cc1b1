#pragma once

#include "imaging/output/ImageWriteSource.h"

#include <juce_core/juce_core.h>

#include <functional>

// One image file format the system writes (JPEG, PNG; the document's saving picks one by its format).
// Writers read the picture row by row, so a large image needs no second full copy.
class ImageWriter
{
public:
    virtual ~ImageWriter() = default;

    // "JPEG", "PNG", ...
    virtual juce::String getFormatName() const = 0;

    // Writes the whole file to the stream. False when the picture is empty, a property asks for something
    // the format cannot hold, the codec fails or the stream refuses bytes; the stream may then hold a part.
    virtual bool write (const ImageWriteSource& source, juce::OutputStream& out) = 0;

    // Writes into a temporary file beside target and moves it into place only when the whole file was
    // written, so a failed write never leaves a truncated file or destroys an existing one.
    bool writeToFile (const ImageWriteSource& source, const juce::File& target);

    // As above; finish runs on the complete temporary file before it replaces the target (metadata that
    // is added to a written file) and false from it abandons the write.
    using FinishStep = std::function<bool (const juce::File& temporary)>;
    bool writeToFile (const ImageWriteSource& source, const juce::File& target, const FinishStep& finish);
};
