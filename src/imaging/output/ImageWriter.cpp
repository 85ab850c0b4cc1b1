/*
 * Encodes a picture into a temporary file and replaces the target after the encoder, the flush and
 * the optional finishing step have succeeded.
 */
#include "imaging/output/ImageWriter.h"

bool ImageWriter::writeToFile (const ImageWriteSource& source, const juce::File& target)
{
    return writeToFile (source, target, {});
}

bool ImageWriter::writeToFile (const ImageWriteSource& source, const juce::File& target, const FinishStep& finish)
{
    juce::TemporaryFile temporary (target);
    {
        // The inner scope closes the stream, so the finishing step and the replacement work on a
        // closed, complete file.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! write (source, out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (finish && ! finish (temporary.getFile()))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}
