#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class GLProgram;

// Programs shared by key, so that filters rebuilt for every tile of every render compile once.
// Three parallel lists: key, program, the fragment text it was built from. The first entry with a key
// counts. The cache does not delete the programs it drops; cached programs live until the process ends.
// No lock of its own: renderLock serialises its users.
class ProgramCache
{
public:
    ProgramCache() = default;
    virtual ~ProgramCache() = default;

    // Removes the first entry with the key (the program is not deleted); a missing key changes nothing.
    void removeEntry (const juce::String& key);

    // Replaces an entry with the key that holds a program (not deleted), then appends.
    void addEntry (GLProgram* program, const juce::String& key, const juce::String& fragmentText);

    int indexOf (const juce::String& key) const { return keys.indexOf (key); }
    GLProgram* programAt (int index) const { return programs[(size_t) index]; }
    const juce::String& fragmentTextAt (int index) const { return fragmentTexts.getReference (index); }
    int size() const noexcept { return keys.size(); }

    // The lookup of a filter node: with sharing, a cached program (made current) is returned unless the
    // text check finds a different fragment text, in which case the entry is dropped and its program
    // deleted. Otherwise a new, unlinked program is built, and entered under the key when sharing.
    GLProgram* programForKey (const juce::String& key, const juce::String& vertexText, const juce::String& fragmentText,
                              bool shareProgram, bool checkText, bool makeCachedCurrent = true);

private:
    juce::StringArray keys;
    std::vector<GLProgram*> programs;
    juce::StringArray fragmentTexts;

    JUCE_DECLARE_NON_COPYABLE (ProgramCache)
};

// The one process-wide cache. It is never destroyed: its programs live until the process ends, and no
// OpenGL call runs during static destruction.
extern ProgramCache& programCache;
