/*
 * Connects exiv2 to the developer log and opens image files through an explicit file stream; the
 * setup runs under std::call_once, so concurrent first callers wait until it is complete.
 */
#include "imaging/metadata/Exiv2Access.h"

#include "core/system/DevLog.h"

#include <mutex>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace
{
    void logExiv2 (int, const char* message)
    {
        DevLog::write ("Exif", juce::String (message).trimEnd());
    }
}

void Exiv2Access::prepare()
{
    static std::once_flag once;
    std::call_once (once, []
    {
        Exiv2::LogMsg::setLevel (Exiv2::LogMsg::warn);
        Exiv2::LogMsg::setHandler (logExiv2);
        Exiv2::XmpParser::initialize();
    });
}

Exiv2::Image::AutoPtr Exiv2Access::openFile (const juce::File& file)
{
    Exiv2::BasicIo::AutoPtr io (new Exiv2::FileIo (file.getFullPathName().toStdString()));
    // Ownership of io passes into open. The result is null when no image type matches, so callers
    // test it.
    return Exiv2::ImageFactory::open (io);
}

#pragma GCC diagnostic pop
