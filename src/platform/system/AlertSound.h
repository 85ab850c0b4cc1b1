#pragma once

#include <functional>

// The system alert sound. Linux has no dependable system beep; the default writes the terminal bell
// ("\a") to standard output, as the framework does. Tests replace the player to count sounds.
namespace AlertSound
{
    void play();

    /** Replaces the player; an empty function restores the default. */
    void setPlayer (std::function<void()> player);
}
