/*
 * Maps each save format to the name shown for it and to its file extension; a value outside the
 * enum gets the JPEG answer.
 */
#include "imaging/output/ImageFileType.h"

juce::String ImageFileTypes::getName (ImageFileType type)
{
    // Without a default case, compilers can warn here when a new enumerator is not handled.
    switch (type)
    {
        case ImageFileType::jpeg:     return "JPEG";
        case ImageFileType::jpeg2000: return "JPEG2000";
        case ImageFileType::png:      return "PNG";
        case ImageFileType::tiff:     return "TIFF";
    }
    return "JPEG";
}

juce::String ImageFileTypes::getExtension (ImageFileType type)
{
    switch (type)
    {
        case ImageFileType::jpeg:     return "jpg";
        case ImageFileType::jpeg2000: return "jp2";
        case ImageFileType::png:      return "png";
        case ImageFileType::tiff:     return "tiff";
    }
    return "jpg";
}
