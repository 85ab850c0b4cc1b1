/*
 * Runs the application from command line to shutdown, with or without a plug-in job. initialise
 * sorts the arguments, gives the documents to OpenedFiles::handOver together with this object, and
 * only then calls finishLaunching, so a job or document can be known before the window is built. A
 * document reaching anotherInstanceStarted is first offered to PluginJob; an ordinary one waits in
 * pendingDocument until launch. The flags launched and pluginJobFailed decide which of these paths
 * stay open.
 */
#include "app/VelimoraApp.h"

#include "app/TolvMainWindow.h"
#include "app/VelimoraAppComponent.h"
#include "app/pluginjob/PluginJob.h"
#include "bridge/session/BundleIdentity.h"
#include "framework-adaptations/ApplicationQuit.h"
#include "framework-adaptations/PluginSession.h"

void VelimoraApp::splitCommandLine (const juce::StringArray& arguments, juce::StringArray& documents, juce::String& rest)
{
    juce::StringArray others;
    for (auto& argument : arguments)
    {
        const bool absolute = juce::File::isAbsolutePath (argument);
        // Without the test for empty text, an empty word would resolve to the working directory
        // itself, which exists, and would count as a document.
        const bool existing = ! argument.startsWithChar ('-') && argument.isNotEmpty()
                              && juce::File::getCurrentWorkingDirectory().getChildFile (argument).exists();
        // An absolute path counts even when nothing exists there; a relative word must exist. With
        // photo.jpg in the working directory, { "photo.jpg", "--x", "/tmp/none.png" } gives two
        // documents, both as full paths, and the rest "--x".
        if (absolute || existing)
            documents.add (absolute ? argument : juce::File::getCurrentWorkingDirectory().getChildFile (argument).getFullPathName());
        else
            others.add (argument);
    }
    rest = others.joinIntoString (" ");
}

void VelimoraApp::initialise (const juce::String& commandLine)
{
    auto arguments = getCommandLineParameterArray();
    if (arguments.isEmpty())
    {
        arguments.addTokens (commandLine, true);
        for (auto& argument : arguments)
            argument = argument.unquoted();
        // addTokens leaves the quotes on a quoted phrase. Empty strings go last because a bare
        // pair of quotes only becomes empty once unquoted.
        arguments.removeEmptyStrings();
    }
    juce::StringArray documents;
    splitCommandLine (arguments, documents, launchCommandLine);

    // The files arrive as the system's open-document events would.
    OpenedFiles::handOver (documents, *this);

    finishLaunching();
}

void VelimoraApp::finishLaunching()
{
    // A refused job must not get a main window, and a second call must not build another one.
    if (launched || pluginJobFailed)
        return;
    // Set before the generic start, so a document arriving during it goes to the generic handler
    // instead of being parked.
    launched = true;

    GenericApplication::initialise (launchCommandLine);

    if (PluginJob::get().isActive() && mainWindow != nullptr)
        mainWindow->setName ("Velimora Studio - Plugin");

    if (pendingDocument.isNotEmpty())
    {
        const auto document = pendingDocument;
        pendingDocument.clear();
        TolvMainWindow::openFile (document);
    }
}

void VelimoraApp::anotherInstanceStarted (const juce::String& text)
{
    const auto reception = PluginJob::get().receiveDocument (text, launched, BundleIdentity::applicationId());
    switch (reception.kind)
    {
        case PluginJob::Reception::ignored:
        case PluginJob::Reception::openedJob:
            return;
        case PluginJob::Reception::jobAfterLaunch:
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, PluginJob::alertTitle, reception.alert);
            return;
        case PluginJob::Reception::refusedJob:
            // The alert returns at once and initialise carries on to finishLaunching, so the flag
            // has to be set first. The process quits only when the alert is dismissed.
            pluginJobFailed = true;
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, PluginJob::alertTitle, reception.alert,
                                                    {}, nullptr, juce::ModalCallbackFunction::create ([] (int) { ApplicationQuit::quit(); }));
            return;
        case PluginJob::Reception::ordinaryDocument:
            break;
    }
    if (! launched)
    {
        // There is one slot: a later document replaces an earlier one, and empty text leaves it
        // alone.
        if (text.isNotEmpty())
            pendingDocument = text;
        return;
    }
    GenericApplication::anotherInstanceStarted (text);
}

void VelimoraApp::shutdown()
{
    auto& job = PluginJob::get();
    job.session.reportCancelledIfUnfinished();
    // Pairs with GenericApplication::initialise, which never ran if a refused job ended the
    // process before launch. The job's own clean-up follows once the generic shutdown has
    // returned.
    if (launched)
        GenericApplication::shutdown();
    if (job.isActive())
        job.shutdown (PluginSession::getTemporaryFolder());
}

void VelimoraApp::systemRequestedQuit()
{
    if (! launched)
    {
        ApplicationQuit::quit();
        return;
    }
    GenericApplication::systemRequestedQuit();
}

GenericAppComponent* VelimoraApp::createMainComponent()
{
    return new VelimoraAppComponent();
}
