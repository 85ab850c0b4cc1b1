#pragma once

#include "platform/system/InstalledApplications.h"
#include "widgets/core/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class GenericAppComponent;
class FindTolvaneAppsThread;

/** "Send To...": finds the applications to offer (the first Photos-like one and the maker's, from the
    desktop entries) on a worker, and sends the painting to one of them: rendered at full size, written
    as PNG into "<Pictures>/Tolvane/" under a free name, and opened with the application's Exec command,
    started without a shell. Never shown; the main window owns it for the whole run. */
class SxProShareSendToAppController : public SxComponent
{
public:
    /** Starts the search unless startSearch is false (tests set the folders and call it themselves). */
    explicit SxProShareSendToAppController (GenericAppComponent* owner, bool startSearch = true);
    ~SxProShareSendToAppController() override;

    /** Searches again on the worker; the lists change once, on the message thread, when it is complete. */
    void startSearch();
    bool isSearchComplete() const noexcept { return searchComplete; }

    /** Sends to the application of menu id 100 + index; any other id does nothing. */
    void sendToApplication (int id);
    /** Renders, writes and opens; false when nothing was opened (a failure is shown to the user). */
    bool sendImageToApplication (const juce::String& baseName, int applicationIndex);

    /** The icon found for an application's desktop file, or an empty image. */
    juce::Image findApplicationIcon (const juce::String& path) const;

    // The lists as last published: entry i is menu id 100 + i.
    const juce::Array<juce::File>& getApplicationFiles() const noexcept { return applicationFiles; }
    const std::vector<InstalledApplications::Application>& getApplications() const noexcept { return applications; }
    /** The name an entry shows: the application's Name. */
    juce::String getApplicationName (int index) const;

    /** Where the search looks and the id it never lists; the environment and this application's id
        unless a test changes them before startSearch. */
    InstalledApplications::SearchFolders searchFolders;
    juce::String ownId;

    /** Tells the user that sending failed; an alert unless a test installs a handler. */
    using FailureHandler = std::function<void (const juce::String& title, const juce::String& message)>;
    static void setFailureHandler (FailureHandler handler);

    struct FoundLists
    {
        std::vector<InstalledApplications::Application> applications;
        juce::Array<juce::File> files;
        juce::StringArray paths;
        juce::Array<juce::Image> icons;
    };
    /** What the worker makes: the applications with their icons decoded (PNG through our decoder). */
    static FoundLists collect (const InstalledApplications::SearchFolders& folders, const juce::String& ownId,
                               juce::Thread* worker);

private:
    friend class FindTolvaneAppsThread;
    void publish (FoundLists lists);
    static void showFailure (const juce::String& title, const juce::String& message);

    juce::Array<juce::File> applicationFiles;
    GenericAppComponent* owner;
    std::unique_ptr<FindTolvaneAppsThread> worker;
    juce::StringArray applicationPaths;
    juce::Array<juce::Image> applicationIcons;
    std::vector<InstalledApplications::Application> applications;
    bool searchComplete = false;

    JUCE_DECLARE_NON_COPYABLE (SxProShareSendToAppController)
};

/** The computer's model as the support mail reads it (SupportMail::readMachineModel); "Apple" when the
    file cannot be read or names none. */
juce::String getMachineModel (const juce::File& productNameFile = juce::File ("/sys/class/dmi/id/product_name"));
