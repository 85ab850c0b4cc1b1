/*
 * Runs from the message loop once initialise has posted it, telling the main component first and
 * attaching OpenGL second. Either step is skipped when its object is absent.
 */
#include "app/InitializeCompleteMessage.h"

#include "app/GenericApplication.h"
#include "app/MainWindowGLContext.h"
#include "app/TolvMainWindow.h"
#include "platform/GenericAppComponent.h"

#include <cstdlib>

void InitializeCompleteMessage::messageCallback()
{
    auto* application = GenericApplication::getGenericApplication();
    if (application == nullptr)
        return;
    if (application->mainComponent != nullptr)
        application->mainComponent->appHasStarted();

    // VELIMORA_NO_WINDOW_GL=1 draws the window with the software renderer (a display without GLX).
    const char* noGL = std::getenv ("VELIMORA_NO_WINDOW_GL");
    // Only the exact text "1" keeps OpenGL off; an unset variable, or "0", still attaches it.
    if (application->mainWindow != nullptr && (noGL == nullptr || juce::String (noGL) != "1"))
        attachMainWindowGLContext (*application->mainWindow->getTopLevelComponent());
}
