/*
 * Runs applyAutomaticMasks on the window's worker thread, using a source gathered when the window
 * is built, and records its result.
 */
#include "app/recipes/VelimoraRecipeRegenWindow.h"

#include "app/VelimoraAppComponent.h"

VelimoraRecipeRegenWindow::VelimoraRecipeRegenWindow (VelimoraAppComponent& mainComponent)
    : ThreadedActivityWindow (title, stopTimeOutMs), main (&mainComponent), source (mainComponent.getAutoMaskSource())
{
}

VelimoraRecipeRegenWindow::~VelimoraRecipeRegenWindow() = default;

void VelimoraRecipeRegenWindow::run()
{
    applied = applyAutomaticMasks (source);
}
