/*
 * Runs the main window's shared behaviour: start-up, modal panels, the active tool, document
 * controls, menus and commands. Input arrives through buttonClicked(), dispatched by button name,
 * or through perform(), dispatched by command id; several actions, such as undo and saving, are
 * reached both ways. startUpSupport() opens the settings and creates the layer model and the
 * document view, so the forwarding methods check for a null view. controlsEnabled and
 * modalPanelKind are the central state: showing a panel disables the controls, and
 * enableDocumentControls() restores them once there is an image and nothing is modal. Delayed work
 * goes through timerCallback().
 */
#include "platform/GenericAppComponent.h"

#include "platform/AppCommands.h"
#include "core/system/AppDataFolder.h"
#include "platform/document/GenericAppDocument.h"
#include "platform/host/HostDetection.h"
#include "platform/host/ParentProcess.h"
#include "core/settings/SettingsFileGuard.h"
#include "core/settings/StoredSettings.h"
#include "platform/host/UpdateChecker.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "platform/system/AlertSound.h"
#include "tools/SxTool.h"
#include "widgets/simple/SxColorComponent.h"
#include "widgets/tabs/SxMainTabController.h"

#include <atomic>

namespace
{
    // A non-owning pointer, set by setMainAppComponent() and cleared by the destructor of the
    // component it names.
    std::atomic<GenericAppComponent*> mainAppComponent { nullptr };
}

GenericAppComponent::GenericAppComponent() = default;

GenericAppComponent::~GenericAppComponent()
{
    // The key listener and the watched manager both point into commandManager, so they are
    // detached while it still exists. It is null when no menu or command was ever asked for.
    if (commandManager != nullptr)
    {
        removeKeyListener (commandManager->getKeyMappings());
        setApplicationCommandManagerToWatch (nullptr);
    }
    // The exchange needs a modifiable variable holding the expected value. It clears the global
    // pointer only if that still names this component, so a component registered later is not
    // unregistered by the end of an earlier one.
    GenericAppComponent* self = this;
    mainAppComponent.compare_exchange_strong (self, nullptr);
    AppServices::uninstall (this);
}

// This name feeds the support folder, both settings file names, the About command and the default
// resource pack name. Changing it makes the application look for its settings in another folder.
juce::String GenericAppComponent::getAppFolderName() const
{
    return "Lumendrix";
}

juce::String GenericAppComponent::getResourcePackName() const
{
    return getAppFolderName();
}

std::unique_ptr<juce::InputStream> GenericAppComponent::createResourcePackStream() const
{
    return nullptr;
}

// Kind 1 is the one kind that leaves alert sounds allowed while the panel is up. A panel that is
// already modal, even below another one, is not entered again, but the kind is still recorded and
// modalPanelShown() still runs.
void GenericAppComponent::showModalPanel (juce::Component* panel, int kind)
{
    alertSoundAllowed = (kind == 1);
    modalPanelKind = kind;
    // The arguments mean: do not take keyboard focus, no callback, and do not delete the panel on
    // dismissal, so its owner keeps it.
    if (panel != nullptr && ! panel->isCurrentlyModal (false))
        panel->enterModalState (false, nullptr, false);
    modalPanelShown (panel, kind);
}

// Ends one panel and then looks at what is left. While another component is still modal, the
// controls stay disabled and alert sounds are muted; after the last one, sounds are allowed again
// and lastModalPanelDismissed() enables the controls. A null panel skips the exit but still runs
// this bookkeeping.
void GenericAppComponent::dismissModalPanel (juce::Component* panel)
{
    if (panel != nullptr)
        panel->exitModalState (1);
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
    {
        modalPanelKind = 0;
        alertSoundAllowed = false;
        return;
    }
    // Must be cleared before lastModalPanelDismissed(), because enableDocumentControls() refuses
    // while the kind is not 0.
    modalPanelKind = 0;
    alertSoundAllowed = true;
    lastModalPanelDismissed();
}

namespace
{
    // Opens the image chooser once the click that asked for it has finished.
    class CallbackFileChooserStart : public juce::CallbackMessage
    {
    public:
        // Posting hands this object to the message queue, which releases it after delivery, so the
        // caller keeps no pointer to it.
        explicit CallbackFileChooserStart (GenericAppComponent* owner) : main (owner) {}
        void messageCallback() override
        {
            if (main != nullptr)
                main->openImageChooser();
        }

    private:
        // Becomes null if the main component is deleted between posting and delivery; the message
        // then does nothing.
        juce::Component::SafePointer<GenericAppComponent> main;
    };
}

// Buttons are recognised by component name, so renaming a button cuts it off from its action
// without a compile error.
void GenericAppComponent::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    const auto name = button->getName();
    if (name == "cropButton")
    {
        openCropPanel();
        return;
    }

    // Stays true unless an action reports that it did not happen. A false value ends the method
    // before the hosted-mode buttons are considered.
    bool acted = true;
    if (name == "randomizeEffectButton")
        styleBrowserButtonClicked (button);
    else if (name == "getPhotoButton")
        (new CallbackFileChooserStart (this))->post();
    else if (name == "leftArrowButton")
        acted = openAdjustColumn();
    else if (name == "savePreferenceDoneButton")
        acted = closePreferencesPanel();
    else if (name == "savePhotoButton")
        saveOrApplyImage();
    else if (name == "originalButton")
    {
        // Without a full-size photo the toggle has nothing to show, so the click counts as not
        // acted on.
        acted = hasFullSizePhoto();
        if (acted)
            showUnpaintedPhoto (button->getToggleState());
    }
    else if (name == "randomizeButton")
    {
        stopRandomizeHints();
        // With Shift the button mixes painting recipes (fresh stroke seeds; Shift+Alt: the saved ones).
        const auto modifiers = juce::ModifierKeys::getCurrentModifiers();
        // Shift with Alt must be tested before Shift alone, since the second test is also true for
        // that combination.
        if (modifiers.isShiftDown() && modifiers.isAltDown())
            rerenderPaintingRecipe();
        else if (modifiers.isShiftDown())
            newPaintingFromRecipe();
        else
            randomize();
    }
    else if (name == "undoButton")
        undo();
    else if (name == "redoButton")
        redo();
    else if (name == "infoButton")
    {
        if (offersProductTips())
            showProductTips();
        else
            openProductInfoPage();
    }
    else if (name == "newsButton")
        showNewsPopover();
    else if (name == "productsButton")
        openProductsPage();

    // The two quit alert buttons below are answered only when running for a host; in other modes
    // their names are ignored.
    if (! acted || ! isHostMode (1))
        return;
    if (name == "pluginQuitAlertApplyButton")
        saveOrApplyImage();
    else if (name == "pluginQuitAlertQuitButton")
        quitApplication();
}

// Asks the message loop to stop and returns, so code after a call to this still runs.
void GenericAppComponent::quitApplication()
{
    juce::JUCEApplicationBase::quit();
}

void GenericAppComponent::modalPanelShown (juce::Component*, int)
{
    disableDocumentControls();
}

void GenericAppComponent::lastModalPanelDismissed()
{
    enableDocumentControls();
}

// Keeps activeTool, viewTool and the view's own tool in step. The tool receives the view before
// the view receives the tool, so the tool already knows its view when the view is told about it.
// If there is no view yet, the tool's documentView becomes null.
void GenericAppComponent::setActiveTool (SxTool* tool)
{
    activeTool = tool;
    viewTool = tool;
    if (tool != nullptr)
        tool->documentView = documentView;
    if (documentView != nullptr)
        documentView->setActiveTool (tool);
}

// Resets the same three places without touching the old tool, whose documentView keeps its last
// value.
void GenericAppComponent::clearActiveTool() noexcept
{
    activeTool = nullptr;
    viewTool = nullptr;
    if (documentView != nullptr)
        documentView->setActiveTool (nullptr);
}

bool GenericAppComponent::clearsActiveToolWithLayerUI() const
{
    return false;
}

void GenericAppComponent::renderPreviewNow (const SxBox&, bool)
{
}

int GenericAppComponent::getMaxLayerCount() const
{
    return 10;
}

bool GenericAppComponent::layerStackLoadedFlag() const
{
    return true;
}

// Kinds 1 and 7 ask about a group, any other kind about an exact match. With hostKind 9,
// isHostMode (1) and isHostMode (9) are true and isHostMode (7) is false; with hostKind 6,
// isHostMode (7) is true and isHostMode (1) is false.
bool GenericAppComponent::isHostMode (int kind) const
{
    switch (kind)
    {
        case 1: return hostKind == 1 || hostKind == 2 || hostKind == 3 || hostKind == 4 || hostKind == 8
                       || hostKind == 9 || hostKind == 10 || hostKind == 11;
        case 7: return hostKind >= 5 && hostKind <= 7;
        default: return hostKind == kind;
    }
}

//==============================================================================================
SxColorComponent* GenericAppComponent::getSidePanel() const { return nullptr; }
SxMainTabController* GenericAppComponent::getPageController() const { return nullptr; }
std::vector<SxTool*> GenericAppComponent::getAppTools() const { return {}; }
SxTool* GenericAppComponent::getPanTool() const { return nullptr; }

// Tooltips are shown unless the settings turn them off, so missing settings count as on. An
// existing window is kept. The null parent puts the tips in a desktop window of their own, and 800
// is the delay in milliseconds.
void GenericAppComponent::createTooltipWindow()
{
    auto* settings = getSettingsFile();
    const bool show = settings == nullptr || StoredSettings::getBool (*settings, "showToolTips", true);
    if (show && tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 800);
}

void GenericAppComponent::deleteTooltipWindow()
{
    tooltipWindow.reset();
}

void GenericAppComponent::rebuildDefaultPresets() {}

GenericAppComponent* getMainAppComponent() noexcept
{
    return mainAppComponent.load();
}

// Registers the component in both places that other code looks it up; its destructor undoes both.
void setMainAppComponent (GenericAppComponent* component) noexcept
{
    mainAppComponent.store (component);
    AppServices::install (component);
}

//==============================================================================================
// AppServices

juce::Component* GenericAppComponent::getSidePanelComponent() const
{
    return getSidePanel();
}

juce::Component* GenericAppComponent::getPageControllerComponent() const
{
    return getPageController();
}

// The flag follows the modal panels: showModalPanel() leaves it on only for kind 1, and dismissing
// the last panel turns it on again.
void GenericAppComponent::playAlertSound()
{
    if (alertSoundAllowed)
        AlertSound::play();
}

juce::Component* GenericAppComponent::getDocumentViewComponent() const
{
    return documentView;
}

void GenericAppComponent::setDocumentMouseIntercept (GenericAppDocumentMouseInterceptCallback* hook)
{
    if (documentView != nullptr)
        documentView->setMouseIntercept (hook);
}

// Converts the point to image coordinates and tests it against a half-open range: in an image 100
// pixels wide, x = 99.5 is inside and x = 100 is outside. Without a view or an image the answer is
// false.
bool GenericAppComponent::isOnDocumentPicture (juce::Point<float> viewPoint) const
{
    if (documentView == nullptr)
        return false;
    const auto p = documentView->viewToImage (viewPoint);
    const auto* image = documentView->getDisplayImage();
    return image != nullptr && p.x >= 0.0f && p.y >= 0.0f && p.x < (float) image->getWidth()
           && p.y < (float) image->getHeight();
}

uint32_t GenericAppComponent::getDocumentPixelColourAt (float x, float y) const
{
    return documentView != nullptr ? documentView->getPixelColourAt (x, y) : 0;
}

float GenericAppComponent::getDocumentZoom() const
{
    return documentView != nullptr ? documentView->getZoom() : 1.0f;
}

// Draws an overlay only when exactly one layer is selected; with none or several, nothing is
// drawn. The view must be a GenericAppDocument, otherwise the cast gives null and the method
// returns.
void GenericAppComponent::paintLayerOverlay (juce::Graphics& g, juce::Component& view, const SxBox& imageBoxInView)
{
    auto* stack = getLayerManager();
    auto* document = dynamic_cast<GenericAppDocument*> (&view);
    if (stack == nullptr || document == nullptr)
        return;
    const auto selected = stack->getSelectedLayers();
    // The last argument is the view's area up to its last pixel: a view of 400 x 300 gives 0, 0,
    // 399, 299.
    if (selected.size() == 1 && selected.front() != nullptr)
        selected.front()->paintDocumentOverlay (g, document, imageBoxInView,
                                                { 0.0f, 0.0f, (float) (view.getWidth() - 1), (float) (view.getHeight() - 1) });
}

//==============================================================================================
// Start-up

namespace
{
    // Returns a usable settings object in either case, never null, so callers can read defaults
    // without checking the outcome. The explicit file passed to PropertiesFile decides the
    // location, not the folder options.
    std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::File& file, juce::PropertiesFile::StorageFormat format)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = file.getFileNameWithoutExtension();
        options.filenameSuffix = "plist";
        options.folderName = file.getParentDirectory().getFileName();
        options.osxLibrarySubFolder = "Application Support";
        options.storageFormat = format;
        // Changes are written together about three seconds after a value is set, unless save() is
        // called earlier.
        options.millisecondsBeforeSaving = 3000;
        // The framework's readers are not safe on damaged files: it only ever reads the guard's output.
        if (SettingsFileGuard::prepare (file, format) == SettingsFileGuard::Outcome::unsafe)
        {
            // With no file and saving turned off, settings work in memory for this session and the
            // file on disk is not overwritten.
            options.doNotSave = true;
            return std::make_unique<juce::PropertiesFile> (juce::File(), options);
        }
        return std::make_unique<juce::PropertiesFile> (file, options);
    }
}

juce::File GenericAppComponent::getSupportFolder() const
{
    // Characters that a file name may not contain are dropped from the application's name here.
    return AppDataFolder::getUserDataRoot().getChildFile (juce::File::createLegalFileName (getAppFolderName()));
}

// The steps depend on each other: the folder must exist before the settings files are opened, the
// settings before the version checks, and the view before it is placed. runningVersionNumber must
// be set before the call, since the update checker and the version checks use it.
void GenericAppComponent::startUpSupport()
{
    updateChecker = std::make_unique<UpdateChecker> (runningVersionNumber);
    // Kept as a member because the Help menu offers its update command by the same flag.
    updatesEnabled = updateChecker->isConfigured();
    if (updatesEnabled)
    {
        updateChecker->resetUpdateCycle();
        updateChecker->checkInBackground();
    }

    if (! usePluginJobFiles() && shouldDetectHost())
        detectHost();

    const auto folderName = getAppFolderName();
    AppDataFolder::setAppFolderName (folderName);
    const auto folder = getSupportFolder();
    folder.createDirectory();

    settingsFile = openSettingsFile (folder.getChildFile (folderName + ".plist"), juce::PropertiesFile::storeAsXML);
    useImageLocation = StoredSettings::getBool (*settingsFile, "useImageLocation", true);
    // The stored number has to be read before it is overwritten two lines below; the member keeps
    // the previous run's version for the checks further down. It is 0 when nothing was stored.
    lastVersionNumber = StoredSettings::getInt (*settingsFile, "lastVersionNumber", 0);
    currentVersionNumber = runningVersionNumber;
    settingsFile->setValue ("lastVersionNumber", currentVersionNumber);

    defaultLayerSettingsFile = openSettingsFile (folder.getChildFile (folderName + "_DefaultLayerSettings.plist"),
                                                 juce::PropertiesFile::storeAsBinary);

    createLayerModel();
    registerLayerPrototypes();

    // ownedDocumentView owns the view, while setDocumentView() hands on the plain pointer. The
    // view is added to this component before placement because its bounds are expressed through
    // its parent.
    ownedDocumentView = std::make_unique<GenericAppDocument>();
    setDocumentView (ownedDocumentView.get());
    addAndMakeVisible (*ownedDocumentView);
    ownedDocumentView->toFront (false);
    placeDocumentView (*ownedDocumentView);

    loadColorHistory();

    // A value of -1 turns the reset off. Clearing comes before the preset and exchange folder
    // steps, so nothing those steps create in the folder is wiped. The settings objects opened
    // above keep their values in memory while their files are removed.
    const int resetBelow = getResetBelowVersion();
    if (resetBelow != -1 && lastVersionNumber < resetBelow)
        clearSupportFolder();

    // A value of -1 turns the refresh off. With a previous version of 300, a running one of 400
    // and a refresh version of 350, the flag is true because 300 < 350 and 400 > 300. On the next
    // start the previous version is 400, so it is false.
    const int refresh = getPresetRefreshVersion();
    const bool versionChanged = refresh != -1 && lastVersionNumber < refresh && currentVersionNumber > lastVersionNumber;
    if (usesLayerStack())
        rebuildBuiltInPresets (versionChanged);

    chooseExchangeFolder();
    openExchangeFolder();
}

void GenericAppComponent::placeDocumentView (GenericAppDocument& view)
{
    // The values are left, top, right and bottom. In a parent of 1200 x 800 the right edge is 30 +
    // 1200 - 300 = 930 and the bottom edge 34 + 800 - 150 = 684, giving a view of 900 x 650. As
    // the expressions name the parent, JUCE applies them again when it is resized.
    juce::RelativeRectangle ("30, 34, left+parent.width - 300, top+parent.height - 150").applyToComponent (view);
}

// Collects the parent process, the command line and two lookup functions, and leaves the decision
// to HostDetection.
void GenericAppComponent::detectHost()
{
    HostDetection::Inputs inputs;
    inputs.parentIdentifier = getParentProcessIdentifier();
    inputs.commandLine = getLaunchCommandLine();
    inputs.isApplicationRunning = [] (const juce::String& id) { return ParentProcess::isApplicationRunning (id); };
    inputs.fileExists = [] (const juce::File& file) { return file.existsAsFile(); };
    inputs.home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    const auto result = HostDetection::detect (inputs);
    // The command line that detection returns replaces the stored one, so later readers see its
    // version and not the one passed in.
    setLaunchCommandLine (result.commandLine);
    // A negative kind means no result, and the earlier hostKind stays.
    if (result.hostKind >= 0)
        hostKind = result.hostKind;
}

juce::String GenericAppComponent::getLaunchCommandLine() const { return launchCommandLine; }
void GenericAppComponent::setLaunchCommandLine (const juce::String& commandLine) { launchCommandLine = commandLine; }
juce::String GenericAppComponent::getParentProcessIdentifier() const { return ParentProcess::getParentIdentifier(); }

// Empties the support folder but keeps the folder itself. A deletion that fails is not reported,
// and the loop goes on with the next entry.
void GenericAppComponent::clearSupportFolder()
{
    const auto folder = getSupportFolder();
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();
        // A link is removed as a link, and the false below stops the recursion from following
        // links deeper down, so files they point to outside the folder survive.
        if (file.isSymbolicLink())
            file.deleteFile();
        else
            file.deleteRecursively (false);
    }
}


//==============================================================================================
// Overlay, controls, documents

void GenericAppComponent::showActivityOverlay (const juce::String&, bool, bool) {}

void GenericAppComponent::enableDocumentControls()
{
    // A refusal does not switch controlsEnabled off; it leaves the flag as it was. The menus are
    // refreshed on both paths because command states also depend on whether a photo is loaded.
    if (! hasWorkingImage() || modalPanelKind != 0 || juce::Component::getNumCurrentlyModalComponents() > 0)
    {
        menuItemsChanged();
        return;
    }
    controlsEnabled = true;
    menuItemsChanged();
}

void GenericAppComponent::disableDocumentControls()
{
    controlsEnabled = false;
    menuItemsChanged();
}

void GenericAppComponent::documentDidLoad()
{
    enableDocumentControls();
    // JUCE expects a component to be on screen when it takes the focus, and a document can load
    // before the window is shown.
    if (isShowing())
        grabKeyboardFocus();
    repaintDocument();
}

void GenericAppComponent::repaintDocument()
{
    if (documentView != nullptr)
        documentView->repaint();
}

// Asking uses up the request: with quietNextRender set, the first call returns false and the next
// returns true. It should therefore be called once per render.
bool GenericAppComponent::shouldShowRenderOverlay()
{
    if (quietNextRender)
    {
        quietNextRender = false;
        return false;
    }
    return true;
}

void GenericAppComponent::zoomIn()
{
    if (documentView != nullptr)
        documentView->zoomIn();
}

void GenericAppComponent::zoomOut()
{
    if (documentView != nullptr)
        documentView->zoomOut();
}

void GenericAppComponent::fitInWindow()
{
    if (documentView != nullptr)
        documentView->fitToView (false);
}

void GenericAppComponent::showActualSize()
{
    if (documentView != nullptr)
        documentView->showActualSize();
}

bool GenericAppComponent::isPhotoLoaded() const
{
    return documentView != nullptr && documentView->getDisplayImage() != nullptr;
}

void GenericAppComponent::selectAllInTool()
{
    // Hands the active tool Ctrl+A once the tool kit has a key handler for the frame to call.
}

// The checker is created in startUpSupport(); before that a request does nothing.
void GenericAppComponent::checkForUpdates()
{
    if (updateChecker != nullptr)
        updateChecker->checkNow();
}

// The key is removed from both settings files. The layer settings are written at once, while the
// main settings wait for their delayed save.
void GenericAppComponent::resetDefaultSettings()
{
    if (settingsFile != nullptr)
        settingsFile->removeValue ("startupLayerSettings");
    if (defaultLayerSettingsFile != nullptr)
    {
        defaultLayerSettingsFile->removeValue ("startupLayerSettings");
        defaultLayerSettingsFile->save();
    }
}

void GenericAppComponent::openUrl (const juce::String& address)
{
    juce::URL (address).launchInDefaultBrowser();
}

void GenericAppComponent::loadPresetFile (const juce::File& file)
{
    pendingPresetFile = file;
    showActivityOverlay ("Loading Preset", true, true);
    startTimer (300, 100);
}

// Stops a running preview thread first, then lets timer 3005 start a new one when the document is
// ready.
void GenericAppComponent::restartPresetPreviews()
{
    stopPreviewThread();
    startTimer (3005, 1000);
}

void GenericAppComponent::presetFolderChanged()
{
    stopPreviewThread();
    // Uses the same timer id as restartPresetPreviews(), and starting it again restarts the wait.
    // A burst of folder changes thus leads to one new preview run, 500 ms after the last of them.
    startTimer (3005, 500);
}

//==============================================================================================
// Deferred actions

void GenericAppComponent::timerCallback (int timerId)
{
    // These timers repeat until stopped, so each one-time action stops its own timer first. Timer
    // 3005 is the exception: it keeps polling until its conditions hold.
    switch (timerId)
    {
        case 3005:
            // Ends the polling where previews are not used. Otherwise the thread starts only with
            // a working image, enabled controls and no render in progress; until then the timer
            // tries again every 100 ms.
            if (! rendersPresetPreviews())
                stopTimer (timerId);
            else if (hasWorkingImage() && controlsEnabled && ! renderInProgress())
            {
                startPreviewThread();
                stopTimer (timerId);
            }
            else
                startTimer (timerId, 100);
            return;

        case 4001:
            stopTimer (timerId);
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Default Settings",
                "Your current layers and effects have been saved as a default setting. The next time you open "
                "an image these settings will be applied automatically");
            return;

        case 8300:
            stopTimer (timerId);
            reloadExchangeImage();
            return;

        case 8400:
            stopTimer (timerId);
            startRandomizeHints();
            return;

        case 8200:
            stopTimer (timerId);
            if (documentView != nullptr)
                documentView->fitToView (false);
            return;

        case 9000:
            stopTimer (timerId);
            // The view may have been hidden since the timer was started, so it is checked again
            // before it takes the focus.
            if (documentView != nullptr && documentView->isShowing())
                documentView->grabKeyboardFocus();
            return;

        case 300:
            // The preset load; until the preset reader exists the request only ends its overlay.
            stopTimer (300);
            stopTimer (302);
            hideActivityOverlay();
            return;

        default:
            // 101, 304, 500 and 601 act once their panels exist.
            stopTimer (timerId);
            return;
    }
}

//==============================================================================================
// Commands and menus

juce::ApplicationCommandManager* GenericAppComponent::getCommandManager()
{
    // Created on first use, so asking for a menu is enough to register the commands and their
    // keys.
    if (commandManager == nullptr)
        createCommandManager();
    return commandManager.get();
}

void GenericAppComponent::createCommandManager()
{
    // Assigned before registration. Registering this component calls back into getAllCommands()
    // and getCommandInfo(), which supply the names, states and default keys.
    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    commandManager->registerAllCommandsForTarget (this);
    // The application's own commands, such as Quit, are registered as well, and getMenuForIndex()
    // looks for that one. The instance is null when no JUCEApplication is running.
    if (auto* application = juce::JUCEApplication::getInstance())
        commandManager->registerAllCommandsForTarget (application);
    // From here key presses reach the commands and the menu follows their state. Both links are
    // undone in the destructor.
    addKeyListener (commandManager->getKeyMappings());
    setApplicationCommandManagerToWatch (commandManager.get());
}

juce::StringArray GenericAppComponent::getMenuBarNames()
{
    return { "File", "Edit", "Window", "Help" };
}

// The index is the position in getMenuBarNames(), so the cases and that list must keep the same
// order.
juce::PopupMenu GenericAppComponent::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    auto* manager = getCommandManager();
    auto add = [&] (int id) { menu.addCommandItem (manager, id); };

    switch (index)
    {
        case 0:
            add (AppCommands::getPhoto);
            add (AppCommands::savePhoto);
            menu.addSeparator();
            if (offersProjectCommands())
            {
                add (AppCommands::openProject);
                add (AppCommands::saveProject);
            }
            if (offersNewProjectCommand())
                add (AppCommands::newProject);
            // JUCE skips a separator that would follow another one, so when neither optional block
            // above adds an item, one line appears and not two.
            menu.addSeparator();
            add (AppCommands::savePreset);
            menu.addSeparator();
            if (offersPluginInstaller())
            {
                add (AppCommands::pluginInstaller);
                menu.addSeparator();
            }
            add (AppCommands::preferences);
            menu.addSeparator();
            add (AppCommands::print);
            // Linux has no application menu: the application's Quit ends the File menu.
            if (manager->getCommandForID (juce::StandardApplicationCommandIDs::quit) != nullptr)
            {
                menu.addSeparator();
                menu.addCommandItem (manager, juce::StandardApplicationCommandIDs::quit);
            }
            break;

        case 1:
            add (AppCommands::undo);
            add (AppCommands::redo);
            menu.addSeparator();
            if (usesLayerStack())
                add (AppCommands::selectAll);
            break;

        case 2:
            add (AppCommands::zoomIn);
            add (AppCommands::zoomOut);
            add (AppCommands::fitInWindow);
            add (AppCommands::actualSize);
            break;

        case 3:
            if (usesLayerStack() || offersPresetFolderCommand())
            {
                add (AppCommands::revealPresetFolder);
                menu.addSeparator();
            }
            if (canSaveLayersAsDefaults())
            {
                add (AppCommands::defineDefaults);
                add (AppCommands::resetDefaults);
                menu.addSeparator();
            }
            add (AppCommands::tolvaneInfo);
            if (offersProductTips())
                add (AppCommands::productTips);
            // The flag is set in startUpSupport() from the checker's configuration, so the item is
            // absent until that has run.
            if (updatesEnabled)
                add (AppCommands::checkForUpdates);
            add (AppCommands::tolvaneProducts);
            // Linux has no application menu: the About item ends the Help menu.
            menu.addSeparator();
            add (AppCommands::about);
            break;

        default:
            break;
    }
    return menu;
}

juce::ApplicationCommandTarget* GenericAppComponent::getNextCommandTarget()
{
    // Passes commands that this component does not list on to the nearest parent that is a command
    // target.
    return findFirstTargetParentComponent();
}

void GenericAppComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // An id added to the table also needs a case in perform(), or invoking it reaches the default
    // there and returns false.
    for (auto& entry : AppCommands::getTable())
        commands.add (entry.id);
}

// Starts from the table entry, adjusts the name and then decides whether the command is active.
// Commands without a case in the switch simply follow controlsEnabled, so a modal panel greys them
// out. An unknown id leaves the result untouched.
void GenericAppComponent::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    const auto* entry = AppCommands::find (commandID);
    if (entry == nullptr)
        return;

    juce::String name (entry->shortName);
    if (commandID == AppCommands::savePhoto)
        name = AppCommands::savePhotoName (hostKind);
    else if (commandID == AppCommands::about)
        name = "About " + getAppFolderName();

    result.setInfo (name, name, "General", 0);
    if (commandID == AppCommands::tab)
        result.flags |= juce::ApplicationCommandInfo::hiddenFromKeyEditor;
    // A key code of 0 means that the command is reached by menu or code alone, without a default
    // key.
    if (entry->keyCode != 0)
        result.addDefaultKeypress (entry->keyCode, entry->modifiers);

    const bool host = isHostMode (1);
    bool enabled = controlsEnabled;
    switch (commandID)
    {
        case AppCommands::getPhoto:
            // Outside a host the command is available while no photo is loaded, even with the
            // controls disabled, since otherwise the first photo could not be opened. Once a photo
            // is loaded it follows controlsEnabled.
            enabled = ! host && (documentView == nullptr || ! isPhotoLoaded() || controlsEnabled);
            break;
        case AppCommands::openProject: case AppCommands::newProject:
            enabled = ! host;
            break;
        case AppCommands::saveProject:
            enabled = controlsEnabled && ! host;
            break;
        case AppCommands::preferences: case AppCommands::tab: case AppCommands::about: case AppCommands::tolvaneInfo: case AppCommands::tolvaneProducts:
        case AppCommands::checkForUpdates: case AppCommands::revealPresetFolder:
            enabled = true;
            break;
        case AppCommands::pluginInstaller:
            enabled = offersPluginInstaller() && ! host;
            break;
        case AppCommands::penGesture:
            // The same rule as for getPhoto, but without the host condition.
            enabled = ! isPhotoLoaded() || controlsEnabled;
            break;
        default:
            break;
    }
    result.setActive (enabled);
}

bool GenericAppComponent::perform (const InvocationInfo& info)
{
    switch (info.commandID)
    {
        case AppCommands::getPhoto:           openImageChooser(); return true;
        case AppCommands::openProject:        showOpenProjectDialog(); return true;
        case AppCommands::savePreset:         showSavePresetDialog(); return true;
        case AppCommands::savePhoto:          saveOrApplyImage(); return true;
        case AppCommands::saveProject:        saveProject(); return true;
        case AppCommands::newProject:         startNewProject(); return true;
        case AppCommands::preferences:        showPreferences(); return true;
        case AppCommands::print:              printImage(); return true;
        case AppCommands::undo:               this->undo(); return true;
        case AppCommands::redo:               this->redo(); return true;
        // Returning true reports these as handled, although nothing is done for them here.
        case AppCommands::cut: case AppCommands::copy: case AppCommands::paste: case AppCommands::pasteAndMatchStyle: case AppCommands::deleteItem: case AppCommands::tab: case AppCommands::penGesture:
            return true;
        case AppCommands::selectAll:          selectAllInTool(); return true;
        case AppCommands::zoomIn:             this->zoomIn(); return true;
        case AppCommands::zoomOut:            this->zoomOut(); return true;
        case AppCommands::fitInWindow:        this->fitInWindow(); return true;
        case AppCommands::actualSize:         showActualSize(); return true;
        case AppCommands::about:              showAboutBox(); return true;
        case AppCommands::tolvaneInfo:        openProductInfoPage(); return true;
        case AppCommands::productTips:        showProductTips(); return true;
        case AppCommands::firstRunTour:       scheduleFirstRunTour (true); return true;
        case AppCommands::tolvaneProducts:    openProductsPage(); return true;
        case AppCommands::checkForUpdates:    this->checkForUpdates(); return true;
        case AppCommands::revealPresetFolder: this->revealPresetFolder(); return true;
        case AppCommands::pluginInstaller:
            // The offer is tested again here, so invoking the command directly has no effect where
            // the installer is not offered.
            if (offersPluginInstaller())
                openPluginInstaller();
            return true;
        case AppCommands::defineDefaults:     saveLayersAsDefaults(); return true;
        case AppCommands::resetDefaults:      resetDefaultSettings(); return true;
        default:                 return false;
    }
}
