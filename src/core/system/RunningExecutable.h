#pragma once

#include <juce_core/juce_core.h>

// The running program's own file, with every link resolved: the kernel's /proc/self/exe, else the
// framework's answer (which is argv[0], so a program started through a link or from PATH is not found).
// The application's run-time files lie beside it, in the build folder and in an installed copy alike.
namespace RunningExecutable
{
    juce::File file();
    juce::File folder();
}
