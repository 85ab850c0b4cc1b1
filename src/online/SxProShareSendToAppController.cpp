/*
 * Finds applications that can receive the current picture and hands it to the one chosen. A worker
 * gathers the lists through the static collect, and publish then replaces the old ones together
 * and marks the search complete. sendToApplication turns a menu id into an index;
 * sendImageToApplication renders the picture, writes it to a file and starts the application's
 * command on that file. Failures in writing or starting go to one process-wide handler, or to an
 * alert when none is set.
 */
#include "online/SxProShareSendToAppController.h"

#include "bridge/session/BundleIdentity.h"
#include "core/storage/DesktopEntryFile.h"
#include "imaging/buffers/SxSmartPtr.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "imaging/input/PhotoInput.h"
#include "online/FindTolvaneAppsThread.h"
#include "online/SaveFileActivityWindow.h"
#include "online/SendToFile.h"
#include "online/SupportMail.h"
#include "platform/GenericAppComponent.h"
#include "platform/system/Workspace.h"

#include <mutex>

namespace
{
    constexpr juce::int64 maxIconFileBytes = 4 * 1024 * 1024;

    // Guards the shared handler below; setFailureHandler and showFailure both take it.
    std::mutex failureMutex;
    SxProShareSendToAppController::FailureHandler& failureHandler()
    {
        static SxProShareSendToAppController::FailureHandler handler;
        return handler;
    }

    juce::Image decodeIcon (const juce::File& file)
    {
        // The byte size is checked before decoding and the dimensions after it, so an oversized
        // icon file is not decoded at all. An icon of 1024 by 1024 passes, one 1025 wide does not.
        if (file == juce::File() || file.getSize() > maxIconFileBytes)
            return {};
        auto decoded = SxRef<SxImageRgbaBytes>::adopt (loadImageFile (file.getFullPathName()));
        if (decoded.get() == nullptr || decoded->isEmpty() || decoded->getWidth() > 1024 || decoded->getHeight() > 1024)
            return {};
        juce::Image image;
        decoded->toImage (image);
        // The copy has pixels of its own, independent of the decoded buffer that is released on
        // return.
        return image.createCopy();
    }
}

SxProShareSendToAppController::SxProShareSendToAppController (GenericAppComponent* mainComponent, bool start)
    : SxComponent ({}), owner (mainComponent)
{
    // Set before startSearch, so that the search finds its folders and the id to leave out.
    searchFolders = InstalledApplications::foldersFromEnvironment();
    ownId = BundleIdentity::applicationId();
    if (start && applicationFiles.isEmpty())
        startSearch();
}

SxProShareSendToAppController::~SxProShareSendToAppController()
{
    // The worker is given this object, and some lists are declared after it. Default destruction
    // would take those lists away while the worker still existed, so it goes first.
    worker.reset();
}

void SxProShareSendToAppController::startSearch()
{
    // The previous worker is destroyed before a new one is made. The lists keep their old contents
    // until publish, and only searchComplete drops to false.
    worker.reset();
    searchComplete = false;
    worker = std::make_unique<FindTolvaneAppsThread> (*this);
    worker->startThread (juce::Thread::Priority::low);
}

SxProShareSendToAppController::FoundLists SxProShareSendToAppController::collect (const InstalledApplications::SearchFolders& folders,
                                                                                  const juce::String& ownId, juce::Thread* thread)
{
    FoundLists lists;
    lists.applications = InstalledApplications::findSendToApplications (folders, ownId);
    for (const auto& application : lists.applications)
    {
        // Stopping early leaves files shorter than applications, so such a result no longer
        // matches index for index.
        if (thread != nullptr && thread->threadShouldExit())
            break;
        const auto path = application.desktopFile.getFullPathName();
        lists.files.add (application.desktopFile);
        // files gets an element for every application, but paths and icons only for the first with
        // a given path. Applications A, B, A give three files and two icons, so an icon is found
        // through its path and not through the menu index.
        if (! lists.paths.contains (path))
        {
            lists.paths.add (path);
            lists.icons.add (decodeIcon (application.iconFile));
        }
    }
    return lists;
}

void SxProShareSendToAppController::publish (FoundLists lists)
{
    applications = std::move (lists.applications);
    applicationFiles = std::move (lists.files);
    applicationPaths = std::move (lists.paths);
    applicationIcons = std::move (lists.icons);
    // Set last, once the four lists belong to the same search.
    searchComplete = true;
}

juce::Image SxProShareSendToAppController::findApplicationIcon (const juce::String& path) const
{
    const int index = applicationPaths.indexOf (path);
    return index >= 0 ? applicationIcons[index] : juce::Image();
}

juce::String SxProShareSendToAppController::getApplicationName (int index) const
{
    return juce::isPositiveAndBelow (index, (int) applications.size()) ? applications[(size_t) index].entry.name : juce::String();
}

void SxProShareSendToAppController::sendToApplication (int id)
{
    // Id 102 becomes index 2; id 99 becomes -1, which the range check turns away.
    const int index = id - 100;
    if (owner == nullptr || ! juce::isPositiveAndBelow (index, applicationFiles.size()))
        return;
    const auto opened = owner->getOpenedImageFile();
    sendImageToApplication (opened.getFileNameWithoutExtension(), index);
}

bool SxProShareSendToAppController::sendImageToApplication (const juce::String& baseName, int index)
{
    if (owner == nullptr || ! juce::isPositiveAndBelow (index, (int) applications.size()))
        return false;
    // A copy stays valid even if publish replaces the list before the command is built below.
    const auto application = applications[(size_t) index];

    // A failed render leaves nothing to write or open.
    auto render = SxRef<SxImageRgbaBytes>::adopt (owner->renderForSave (1));
    // Nothing has been put on screen yet, so this exit has nothing to take down.
    if (render.get() == nullptr || render->isEmpty())
        return false;

    // The overlay and the panel are both taken down before the outcome is looked at, so the
    // failure exits further down leave neither behind.
    owner->showActivityOverlay ("Saving...", true, true);
    owner->showModalPanel (this, 1);
    juce::File written;
    juce::String error;
    {
        // The window is handed the rendered pixels by reference, so its block ends before render
        // is released; the results are copied out first.
        SaveFileActivityWindow window (*render, SendToFile::getSendToFolder(), baseName);
        window.runThread (5);
        written = window.writtenFile;
        error = window.error;
    }
    render = {};
    owner->hideActivityOverlay();
    owner->dismissModalPanel (this);

    if (written == juce::File())
    {
        showFailure ("The picture could not be saved", error);
        return false;
    }
    const auto command = DesktopEntryFile::commandFor (application.entry, written.getFullPathName(),
                                                       application.desktopFile.getFullPathName());
    // The first test keeps an empty command from being dereferenced. The written file is kept when
    // the start fails, which is why the message names it.
    if (! command || ! Workspace::start (*command))
    {
        showFailure ("\"" + application.entry.name + "\" could not be opened",
                     "The picture was saved as \"" + written.getFullPathName() + "\".");
        return false;
    }
    return true;
}

void SxProShareSendToAppController::setFailureHandler (FailureHandler handler)
{
    std::lock_guard<std::mutex> lock (failureMutex);
    failureHandler() = std::move (handler);
}

void SxProShareSendToAppController::showFailure (const juce::String& title, const juce::String& message)
{
    FailureHandler handler;
    {
        std::lock_guard<std::mutex> lock (failureMutex);
        // The handler is copied under the lock and called outside it: the mutex is not recursive,
        // so a handler that called setFailureHandler would otherwise deadlock.
        handler = failureHandler();
    }
    if (handler)
        handler (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::String getMachineModel (const juce::File& productNameFile)
{
    const auto model = SupportMail::readMachineModel (productNameFile);
    return model.isNotEmpty() ? model : juce::String ("Apple");
}
