/*
 * Finds, builds and replaces programs by key, using three lists that share one index.
 * programForKey is the entry point for filters: it returns a cached program that fits, or builds a
 * new one that the caller still has to link.
 */
#include "gpu/gl/ProgramCache.h"

#include "gpu/gl/GLProgram.h"

ProgramCache& programCache = *new ProgramCache();

void ProgramCache::removeEntry (const juce::String& key)
{
    const int index = keys.indexOf (key);
    if (index < 0)
        return;
    // All three lists must lose the same index, or later keys would point at the wrong programs.
    keys.remove (index);
    programs.erase (programs.begin() + index);
    fragmentTexts.remove (index);
}

void ProgramCache::addEntry (GLProgram* program, const juce::String& key, const juce::String& fragmentText)
{
    const int index = keys.indexOf (key);
    if (index >= 0 && programs[(size_t) index] != nullptr)
        removeEntry (key);
    keys.add (key);
    programs.push_back (program);
    fragmentTexts.add (fragmentText);
}

GLProgram* ProgramCache::programForKey (const juce::String& key, const juce::String& vertexText,
                                        const juce::String& fragmentText, bool shareProgram, bool checkText,
                                        bool makeCachedCurrent)
{
    if (shareProgram)
    {
        const int index = keys.indexOf (key);
        if (index >= 0 && programs[(size_t) index] != nullptr)
        {
            auto* cached = programs[(size_t) index];
            if (! checkText || fragmentTexts[index] == fragmentText)
            {
                if (makeCachedCurrent)
                    cached->use();
                return cached;
            }
            // Leaves the lists before it is deleted, so no lookup can return a dead pointer.
            removeEntry (key);
            delete cached;
        }
    }
    // Without sharing the cache keeps no pointer, and the program is the caller's to delete.
    auto* program = new GLProgram (vertexText, fragmentText);
    if (shareProgram)
        addEntry (program, key, fragmentText);
    return program;
}
