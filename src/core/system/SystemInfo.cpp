/*
 * Small helpers for the processor count, type names and data file paths.
 */
#include "core/system/SystemInfo.h"

#include "core/system/AppDataFolder.h"

#include <atomic>

int getCachedCpuCount()
{
    // Threads racing here store the same kind of reading, so relaxed order is enough; -1 means not
    // read yet.
    static std::atomic<int> cached { -1 };
    int count = cached.load (std::memory_order_relaxed);
    if (count < 0)
    {
        count = juce::SystemStats::getNumCpus();
        cached.store (count, std::memory_order_relaxed);
    }
    return count;
}

juce::String dropLeadingChars (const juce::String& text)
{
    const int length = text.length();
    // A 9-letter name with its prefix has 10 characters, a 99-letter one 101.
    const int count = length <= 10 ? 1 : (length <= 101 ? 2 : 3);
    return length < count ? juce::String() : text.substring (count);
}

juce::String getAppSupportFilePath (const juce::String& fileName)
{
    return AppDataFolder::getApplicationDataFile (fileName).getFullPathName();
}
