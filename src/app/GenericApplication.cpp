/*
 * Ties the process-wide application object to its main window. initialise builds the window, whose
 * constructor calls createMainComponent and stores the result in mainComponent, so the steps after
 * it can already use that pointer. The window owns the component and mainComponent only observes
 * it, which is why the callbacks test it for null. Documents handed over by the system go on to
 * TolvMainWindow's static functions.
 */
#include "app/GenericApplication.h"

#include "app/GenericAppComponentLayers.h"
#include "app/InitializeCompleteMessage.h"
#include "framework-adaptations/PendingWrites.h"
#include "app/TolvMainWindow.h"
#include "app/testing/ComponentMapWriter.h"
#include "framework-adaptations/ApplicationQuit.h"
#include "gpu/gl/GPUImageOpenGLESContext.h"

namespace
{
    GenericApplication* applicationPointer = nullptr;
}

GenericApplication::GenericApplication()
{
    applicationPointer = this;
    PendingWrites::installQuitWait();
}

GenericApplication::~GenericApplication()
{
    // The map was created with the main component's command manager, so it goes before the window
    // that deletes that component.
    componentMap.reset();
    mainWindow.reset();
    mainComponent = nullptr;
    if (applicationPointer == this)
        applicationPointer = nullptr;
}

GenericApplication* GenericApplication::getGenericApplication() noexcept
{
    return applicationPointer;
}

void GenericApplication::initialise (const juce::String& newCommandLine)
{
    commandLine = newCommandLine;
    maxTextureSize = getMaxTextureSize();

    // The old window must be gone before the new one is built. Its destructor clears
    // windowStateRestored and detaches the shared OpenGL context, which would undo the new
    // window's set-up if it ran afterwards.
    mainWindow.reset();
    mainWindow = std::make_unique<TolvMainWindow>();
    if (mainComponent != nullptr)
        mainWindow->setName (mainComponent->getAppFolderName());
    componentMap = ComponentMapWriter::createFromEnvironment (mainComponent != nullptr ? mainComponent->getCommandManager() : nullptr);

    (new InitializeCompleteMessage())->post();
}

void GenericApplication::shutdown()
{
    if (mainComponent != nullptr)
        mainComponent->stopPreviewThread();
}

void GenericApplication::anotherInstanceStarted (const juce::String& text)
{
    TolvMainWindow::openFile (text);
}

void GenericApplication::filesOpened (const juce::StringArray& files)
{
    TolvMainWindow::openFiles (juce::StringArray (files));
}

void GenericApplication::multipleFilesOpened (const juce::StringArray& paths)
{
    filesOpened (paths);
}

void GenericApplication::systemRequestedQuit()
{
    if (mainComponent != nullptr)
        if (auto* settings = mainComponent->getSettingsFile())
        {
            const bool fullScreen = mainWindow != nullptr && mainWindow->isFullScreen();
            // Written before the question below, so the flag is stored even when the quit is then
            // declined.
            settings->setValue ("windowSavedStateFullScreen", fullScreen);
            settings->saveIfNeeded();
        }

    if (mainComponent != nullptr && ! mainComponent->confirmQuitInHostMode())
        return;
    ApplicationQuit::quit();
}

void GenericApplication::resumed()
{
    if (mainComponent != nullptr)
        mainComponent->applicationResumed();
}

GenericAppComponent* GenericApplication::createMainComponent()
{
    if (mainComponent != nullptr)
        return mainComponent;
    return new GenericAppComponentLayers();
}
