#pragma once

#include <juce_core/juce_core.h>

// A folder only this user can reach, for files that other processes of the user share (plug-in session
// folders, job folders): $XDG_RUNTIME_DIR when it is an absolute path to a folder this user owns with
// mode 0700, else "velimora-<uid>" in the system temporary folder, created with mode 0700. A folder that
// exists but is a link, belongs to someone else or is open to others is never used.
namespace PrivateRuntimeFolder
{
    // The folder, or juce::File() when neither place can be used safely.
    juce::File get();

    // True when path names a real folder (not a link) owned by this user that group and others cannot reach.
    bool isPrivateFolder (const juce::File& folder);
}
