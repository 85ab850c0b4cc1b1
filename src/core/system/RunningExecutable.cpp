/*
 * Asks the kernel for the program's path, falls back to the framework, and derives the folder from
 * the result.
 */
#include "core/system/RunningExecutable.h"

#include <climits>
#include <unistd.h>

namespace RunningExecutable
{
    juce::File file()
    {
        char path[PATH_MAX];
        // readlink adds no terminating zero, so the length travels with the buffer; a failure
        // gives -1.
        const auto length = ::readlink ("/proc/self/exe", path, sizeof (path) - 1);
        if (length > 0)
        {
            const auto text = juce::String::fromUTF8 (path, (int) length);
            if (juce::File::isAbsolutePath (text))
                return juce::File (text);
        }
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getLinkedTarget();
    }

    juce::File folder()
    {
        return file().getParentDirectory();
    }
}
