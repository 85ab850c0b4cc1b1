#pragma once

#include <juce_core/juce_core.h>

// exiv2 0.27 still hands out std::auto_ptr.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace Exiv2Access
{
    // Sets exiv2 up once per process: its messages at warning level and above go to the developer
    // log (area "Exif"), and its XMP parser is initialised before threads use it. Every exiv2 user
    // calls this first.
    void prepare();

    // Opens an image file for metadata through a file stream, never by name alone (exiv2 reads a name
    // that looks like an address as a URL). Throws what exiv2 throws.
    Exiv2::Image::AutoPtr openFile (const juce::File& file);
}
