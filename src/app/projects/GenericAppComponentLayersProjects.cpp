// The main component's project files: writing and reading them, the document keys, the unsaved-changes
// question, the save panel and the document that waits for a save to end.
#include "app/GenericAppComponentLayers.h"

#include "app/projects/SaveProjectActivityWindow.h"
#include "app/render/RenderThread.h"
#include "core/settings/StoredSettings.h"
#include "core/system/OpenPanel.h"
#include "core/settings/UserDefaults.h"
#include "imaging/storage/ImageStoredForms.h"
#include "imaging/storage/PropertySetFile.h"
#include "layers/stack/LayerManager.h"

namespace
{
    constexpr const char* photoKey = "ORIG_IMAGE";
    constexpr const char* widthDpiKey = "doc_WidthDPI";
    constexpr const char* heightDpiKey = "doc_HeightDPI";
    constexpr float defaultDotsPerInch = 72.0f;

    // A missing key gives 72, and so does a stored value that is zero, negative or not a number,
    // because none of these passes the test above zero. A stored 300 comes back as 300, a stored 0
    // as 72.
    float storedDotsPerInch (const SxPropertySet& set, const char* key)
    {
        const float value = set.getFloatValue (key, defaultDotsPerInch);
        return value > 0.0f ? value : defaultDotsPerInch;
    }
}

//==============================================================================================
void GenericAppComponentLayers::writeDocumentProperties (SxPropertySet& set)
{
    // Without a full-size photo the photo key is left out and only the two resolutions are
    // written.
    if (auto* photo = getFullSizePhoto())
        photo->saveToPropertySet (set, photoKey, false);
    set.setFloat (widthDpiKey, photos.dpiX);
    set.setFloat (heightDpiKey, photos.dpiY);
}

// A set without a readable photo leaves the current full-size photo in place, while both
// resolutions are replaced in either case, by 72 where the set has none.
void GenericAppComponentLayers::readDocumentProperties (const SxPropertySet& set)
{
    if (auto* photo = SxImageRgbaBytes::loadFromPropertySet (set, photoKey, false))
        photos.fullSize = SxRef<SxImageRgbaBytes>::adopt (photo);
    photos.dpiX = storedDotsPerInch (set, widthDpiKey);
    photos.dpiY = storedDotsPerInch (set, heightDpiKey);
}

// For callers that need only success or failure; the error text is dropped.
bool GenericAppComponentLayers::writeProject (const juce::File& file)
{
    juce::String error;
    return writeProject (file, error);
}

// Gathers the layer stack, the colour history and the document keys in one property set, then
// writes it together with a preview picture. SaveProjectActivityWindow calls this on its worker,
// so nothing here may touch the user interface. Without a stack or a full-size photo it fails
// before the file is touched.
bool GenericAppComponentLayers::writeProject (const juce::File& file, juce::String& error)
{
    auto* manager = getLayerManager();
    if (manager == nullptr || getFullSizePhoto() == nullptr)
    {
        error = "There is no photo to save.";
        return false;
    }
    SxPropertySet set;
    manager->saveLayerStack (set, SaveOptions());
    colorHistory.writeToPropertySet (set);
    writeDocumentProperties (set);

    // The stack is rendered only to make the preview JPEG. The reference is dropped before
    // writing, so this method does not hold on to the render while the file is written.
    auto render = SxRef<SxImageRgbaBytes>::adopt (manager->renderStack (nullptr, false, true));
    const auto preview = PropertySetFile::makePreviewJpeg (render.get());
    render = {};
    return PropertySetFile::writeFile (file, set, preview, false, error);
}

//==============================================================================================
bool GenericAppComponentLayers::readProject (const juce::File& file)
{
    // A preview render reads the stack and the photos without a lock: the open waits for it to end.
    if (RenderThread::getCurrent() != nullptr)
    {
        // The open is tried again every 50 ms until no preview render is current. The safe pointer
        // turns the retry into nothing if the component has been deleted by then.
        juce::Component::SafePointer<GenericAppComponentLayers> self (this);
        juce::Timer::callAfterDelay (50, [self, file]
        {
            if (self != nullptr)
                self->readProject (file);
        });
        // Here true means only that the open was put off. If the later attempt fails, the user
        // learns it from the message box, not from this result.
        return true;
    }

    // The whole file is read and checked before anything of the current document changes.
    auto contents = PropertySetFile::readFile (file, PropertySetFile::Fallback::legacyProject);
    // A legacy file may bring its photo already decoded; otherwise the photo is decoded from the
    // property set, and one with no width or height counts as unreadable.
    SxRef<SxImageRgbaBytes> photo = contents.legacyPhoto;
    if (contents.isComplete() && ! photo)
    {
        photo = SxRef<SxImageRgbaBytes>::adopt (SxImageRgbaBytes::loadFromPropertySet (contents.properties, photoKey, false));
        if (! photo || photo->getWidth() <= 0 || photo->getHeight() <= 0)
            contents.error = "The project holds no readable photo.";
    }
    if (! contents.isComplete())
    {
        showProjectFailedMessage ("Could Not Open Project",
                                  "\"" + file.getFileName() + "\" could not be opened. " + contents.error
                                      + " The current document is unchanged.");
        return false;
    }
    // The checks that can refuse the file lie above this point. From here on the current document
    // is being replaced, and there is no way back to it.
    stopPreviewThread();

    if (auto* settings = getSettingsFile())
    {
        // isDocumentAProjectFile and saveProject read this path, so the next save can go straight
        // to the same file. With freshProject set, openProjectWithPrompt opens another project
        // without asking about changes.
        settings->setValue ("ImagePath", file.getFullPathName());
        settings->setValue ("freshProject", true);
        settings->setValue ("freshProjectUndoCount", juce::String());
        settings->saveIfNeeded();
    }
    // The crop and the untouched photo belong to the previous document and must not carry over to
    // the new photo.
    photos.cropBox = SxBox();
    photos.cropAspect = 0;
    photos.untouched = {};
    photos.fullSize = photo;
    // The legacy form carries no resolution: the current one stays.
    if (contents.form != PropertySetFile::Form::legacyProject)
    {
        photos.dpiX = storedDotsPerInch (contents.properties, widthDpiKey);
        photos.dpiY = storedDotsPerInch (contents.properties, heightDpiKey);
    }
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName (file.getFileName());

    ImageStoredForms::writeAppSupportFile (*photos.fullSize, ImageStoredForms::originalPhotoFileName);
    buildWorkingPhoto();
    projectImageLoaded();

    auto* manager = getLayerManager();
    // Without a stack the photo alone is loaded, and that still counts as success.
    if (manager == nullptr)
        return true;
    // While the flag is set, startRenderThread drops requests, so no worker renders a half-built
    // stack. The earlier value is put back at the end, not plain false, because a caller may
    // already have suppressed previews; in that case the final request is dropped too.
    const bool wereSuppressed = previewRendersSuppressed;
    previewRendersSuppressed = true;
    replaceStackWithPhotoLayer();
    restartUndoHistory();
    // documentDidLoad runs here only if this component has not shown an image before; later opens
    // skip it.
    if (! photos.firstImageShown)
    {
        documentDidLoad();
        photos.firstImageShown = true;
    }
    setActiveTool (nullptr);

    const auto& stored = contents.properties;
    if (contents.holdsSettings())
    {
        // The stored layers are loaded after the stack has been cut back to the new photo layer,
        // so nothing of the old painting mixes with them.
        manager->loadLayerStack (stored, this, SaveOptions(), false);
        refreshLayerPanel();
        auto* selected = manager->getSelectedLayer();
        // Layer 0 is the photo itself, so no layer controls are opened for it.
        if (selected != nullptr && selected != manager->getLayer (0))
            showLayerControls (selected);
        colorHistory.readFromPropertySet (stored);
        manager->markAllNeedRender();
        // Pushed after the stored layers are in, so the history restarted above receives the stack
        // as it was loaded.
        pushUndo();
    }
    else
    {
        refreshLayerPanel();
    }
    previewRendersSuppressed = wereSuppressed;
    requestRender();
    // A project handed over at start-up opens before the window has its size: fit again later, as a
    // photo handed over does.
    startTimer (8200, 1500);
    return true;
}

//==============================================================================================
void GenericAppComponentLayers::openProjectWithPrompt (const juce::File& file)
{
    // Opens at once when there are no settings or the document is marked fresh, which is also the
    // default for a missing key. Otherwise the user is asked first, and Cancel leaves everything
    // as it is.
    auto* settings = getSettingsFile();
    if (settings == nullptr || StoredSettings::getBool (*settings, "freshProject", true))
    {
        readProject (file);
        return;
    }
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);
    // The answer arrives after this method has returned, so the callback holds its own copy of the
    // path and a safe pointer.
    const auto path = file.getFullPathName();
    askToSaveChanges ([self, path] (int answer)
    {
        if (self == nullptr)
            return;
        if (answer == saveAnswerYes)
        {
            // The path is parked in the settings because the save may pass through a panel and a
            // timer. When it succeeds, finishProjectSave calls openPendingDocument, which reads
            // the path back.
            if (auto* s = self->getSettingsFile())
                s->setValue ("NeedsToLoadImagePath", path);
            self->saveProject (true);
        }
        else if (answer == saveAnswerNo)
        {
            self->readProject (juce::File (path));
        }
    });
}

// Returns at once; the reply runs later on the message thread, with one of the three saveAnswer
// values.
void GenericAppComponentLayers::askToSaveChanges (std::function<void (int)> reply)
{
    juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::NoIcon, "Save Project?",
                                           "You have unsaved changes. Would you like to save?", "Yes", "No", "Cancel",
                                           this, juce::ModalCallbackFunction::create ([reply] (int result)
    {
        // The framework answers 1 for the first button, 2 for the second and 0 for the last.
        reply (result == 1 ? saveAnswerYes : result == 2 ? saveAnswerNo : saveAnswerCancel);
    }));
}

bool GenericAppComponentLayers::isDocumentAProjectFile() const
{
    auto* settings = getSettingsFile();
    if (settings == nullptr)
        return false;
    // getFileExtension returns the extension with its dot, so a dot is put before the project
    // extension. Case does not matter, and an empty path has no extension and gives false.
    return juce::File (settings->getValue ("ImagePath")).getFileExtension()
               .equalsIgnoreCase ("." + getProjectExtension());
}

void GenericAppComponentLayers::saveProject (bool openPendingAfterwards)
{
    auto* settings = getSettingsFile();
    if (settings == nullptr)
        return;
    // A document that came from a project file is saved over that file without a panel. Any other
    // document, such as an opened photo, needs a target first.
    if (isDocumentAProjectFile())
    {
        finishProjectSave (juce::File (settings->getValue ("ImagePath")), openPendingAfterwards);
        return;
    }
    juce::Component::SafePointer<GenericAppComponentLayers> self (this);
    chooseProjectSaveFile ([self, openPendingAfterwards] (const juce::File& chosen)
    {
        if (self == nullptr)
            return;
        if (chosen == juce::File())
        {
            // A cancelled panel saves nothing, drops nothing and opens nothing.
            if (auto* s = self->getSettingsFile())
                s->setValue ("NeedsToLoadImagePath", juce::String());
            return;
        }
        // The save does not run inside the chooser's callback: the target and the flag wait in
        // these fields until projectSaveTimer fires 75 ms later.
        self->projectTarget = chosen;
        self->projectTargetOpensPending = openPendingAfterwards;
        self->startTimer (projectSaveTimer, 75);
    });
}

void GenericAppComponentLayers::chooseProjectSaveFile (std::function<void (const juce::File&)> chosen)
{
    juce::File folder;
    if (auto* settings = getSettingsFile())
        folder = juce::File (settings->getValue ("LastDirectoryForSave"));
    // An unset or deleted folder falls back to the user's documents.
    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto extension = getProjectExtension();
    // The chooser is a member because launchAsync returns at once and the object must live until
    // its callback has run.
    projectChooser = std::make_unique<juce::FileChooser> ("Save Project", folder.getChildFile ("Project." + extension),
                                                          "*." + extension);
    projectChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                     | juce::FileBrowserComponent::warnAboutOverwriting,
                                 [chosen, extension] (const juce::FileChooser& chooser)
    {
        auto file = chooser.getResult();
        // A name without the project extension gets it, and a different extension is replaced. An
        // empty file, meaning a cancelled panel, is passed on untouched so that the caller can
        // recognise it.
        if (file != juce::File() && ! file.hasFileExtension (extension))
            file = file.withFileExtension (extension);
        chosen (file);
    });
}

// Blocks until the save has ended, then either keeps the document as unsaved or marks it fresh and
// goes on to the document that was waiting.
void GenericAppComponentLayers::finishProjectSave (const juce::File& target, bool openPendingAfterwards)
{
    juce::String error;
    const bool saved = runProjectSave (target, error);
    auto* settings = getSettingsFile();
    if (! saved)
    {
        // The edits are kept and nothing else opens: the user still has the only copy of them.
        if (settings != nullptr)
            settings->setValue ("NeedsToLoadImagePath", juce::String());
        showProjectFailedMessage ("Project Not Saved", error.isNotEmpty() ? error : juce::String ("The project could not be saved."));
        return;
    }
    if (settings != nullptr)
    {
        settings->setValue ("freshProjectUndoCount", juce::String());
        // Must be set before openPendingDocument: that leads back to openProjectWithPrompt, which
        // would otherwise ask about unsaved changes again.
        settings->setValue ("freshProject", true);
        settings->setValue ("LastDirectoryForSave", target.getParentDirectory().getFullPathName());
        settings->saveIfNeeded();
    }
    if (openPendingAfterwards)
        openPendingDocument();
}

bool GenericAppComponentLayers::runProjectSave (const juce::File& target, juce::String& error)
{
    // The writer renders the stack: a preview render still running must not share it.
    finishPreviewRender();
    SaveProjectActivityWindow window (this, target.getFullPathName());
    // runThread returns when the worker is done or the window has been closed, so the result is
    // read only after it.
    window.runThread (SaveProjectActivityWindow::priority);
    error = window.getError();
    return window.hasSucceeded();
}

void GenericAppComponentLayers::openPendingDocument()
{
    auto* settings = getSettingsFile();
    if (settings == nullptr)
        return;
    const auto pending = settings->getValue ("NeedsToLoadImagePath");
    if (pending.isEmpty())
        return;
    // The key holds either this word or a full path. A project goes through openProjectWithPrompt,
    // any other existing file is opened as an image, and a path that no longer exists opens
    // nothing.
    if (pending == "newProject")
    {
        startNewProject();
        return;
    }
    const juce::File file (pending);
    if (pending.endsWith (getProjectExtension()) && file.existsAsFile())
        openProjectWithPrompt (file);
    else if (file.existsAsFile())
        openImage (file, false);
}

void GenericAppComponentLayers::showOpenProjectDialog()
{
    const auto file = chooseProjectToOpen();
    // A cancelled panel returns an empty file, which fails this test just as a missing file does.
    if (file.existsAsFile())
        openProjectWithPrompt (file);
}

juce::File GenericAppComponentLayers::chooseProjectToOpen()
{
    auto panel = OpenPanel::createDefault();
    OpenPanel::Request request;
    request.title = "Open Project";
    request.allowedExtensions.add (getProjectExtension());
    // This folder is kept in the user defaults, apart from the save panel's folder in the settings
    // file.
    const juce::File last (UserDefaults::getString ("LastDirectory"));
    request.initialDirectory = last.isDirectory() ? last : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto result = panel->run (request);
    if (! result.confirmed || result.files.isEmpty())
        return {};
    // Only a confirmed choice moves the remembered folder.
    UserDefaults::setValue ("LastDirectory", result.directory.getFullPathName());
    return result.files.getFirst();
}

// Does not wait for the user: the caller goes on while the box is still open.
void GenericAppComponentLayers::showProjectFailedMessage (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
}

//==============================================================================================
void GenericAppComponentLayers::loadColorHistory()
{
    colorHistory.setName ("Color History");
    colorHistory.load();
}
