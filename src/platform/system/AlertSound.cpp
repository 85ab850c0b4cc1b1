/*
 * Keeps one replaceable player in a function-local static; without one, play prints the bell and
 * flushes, so it isn't held in the buffer.
 */
#include "platform/system/AlertSound.h"

#include <cstdio>

namespace
{
    std::function<void()>& currentPlayer()
    {
        static std::function<void()> player;
        return player;
    }
}

void AlertSound::play()
{
    if (auto& player = currentPlayer())
        player();
    else
    {
        std::fputs ("\a", stdout);
        std::fflush (stdout);
    }
}

void AlertSound::setPlayer (std::function<void()> player)
{
    currentPlayer() = std::move (player);
}
