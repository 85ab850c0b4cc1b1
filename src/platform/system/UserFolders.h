#pragma once

#include <juce_core/juce_core.h>

// The user's own folders as the desktop names them in $XDG_CONFIG_HOME/user-dirs.dirs (or
// ~/.config/user-dirs.dirs). The environment and the file are read on every call.
namespace UserFolders
{
    // XDG_PICTURES_DIR of user-dirs.dirs when it is an absolute folder, else ~/Pictures. Not created here.
    juce::File getPicturesFolder();
}
