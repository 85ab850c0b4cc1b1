#pragma once

#include "auto/AutomaticMasks.h"
#include "widgets/activity/ThreadedActivityWindow.h"

#include <atomic>

class VelimoraAppComponent;

// The activity window in which the stale automatic masks of the stack are made again on a worker while
// the message thread waits in the window's modal loop.
class VelimoraRecipeRegenWindow : public ThreadedActivityWindow
{
public:
    static constexpr const char* title = "Rendering...";
    static constexpr int stopTimeOutMs = 10000;
    static constexpr int threadPriority = 5;

    /** Reads what the masks need from the main component now, on the message thread. */
    explicit VelimoraRecipeRegenWindow (VelimoraAppComponent& main);
    ~VelimoraRecipeRegenWindow() override;

    /** applyAutomaticMasks on the worker. */
    void run() override;

    bool didApply() const noexcept { return applied; }

private:
    VelimoraAppComponent* main;
    AutoMaskSource source;
    std::atomic<bool> applied { false };
};
