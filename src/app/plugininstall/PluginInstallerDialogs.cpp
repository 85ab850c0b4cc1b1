/*
 * Supplies the default dialogs and the default administrator that PluginInstaller works through:
 * blocking JUCE alert boxes for the user's answers, and pkexec for running a shell program with
 * raised rights. The two factory functions at the end hand out the hidden classes as owned
 * interface pointers. No state is shared between calls; run builds a fresh process and result each
 * time.
 */
#include "app/plugininstall/PluginInstaller.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    class AlertDialogs : public PluginInstaller::Dialogs
    {
    public:
        Choice askInstallerChoice (const juce::String& title, const juce::String& text) override
        {
            const int answer = juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::InfoIcon, title, text,
                                                                      "Install / Update", "Choose Folder...", "Done");
            // JUCE returns 1 for the first button, 2 for the second and 0 for the third or a
            // dismissed box, so whatever is neither 1 nor 2 becomes done.
            return answer == 1 ? Choice::installEverywhere : answer == 2 ? Choice::chooseFolder : Choice::done;
        }

        bool askToUpdate (const juce::String& title, const juce::String& text) override
        {
            return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, text, "Update", "Cancel");
        }

        void showAlert (const juce::String& title, const juce::String& text) override
        {
            juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::InfoIcon, title, text, "OK");
        }
    };

    // pkexec asks for the password; the program is one argument and never passes through another shell.
    class PkexecAdministrator : public PluginInstaller::Administrator
    {
    public:
        Result run (const juce::String& program) override
        {
            juce::ChildProcess process;
            Result result;
            if (! process.start (juce::StringArray { "pkexec", "/bin/sh", "-c", program },
                                 juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            {
                result.errors = "pkexec could not be started.";
                return result;
            }
            // Reading runs until the child closes its output and must come before the wait: a
            // child blocked on a full pipe would never exit. The text holds stdout and stderr
            // together, after a success too.
            result.errors = process.readAllProcessOutput();
            process.waitForProcessToFinish (-1);
            const auto code = process.getExitCode();
            result.ok = code == 0;
            // pkexec's answer when the user dismissed the authentication dialog.
            result.cancelled = code == 126;
            return result;
        }
    };
}

std::unique_ptr<PluginInstaller::Dialogs> PluginInstaller::createDefaultDialogs()
{
    return std::make_unique<AlertDialogs>();
}

std::unique_ptr<PluginInstaller::Administrator> PluginInstaller::createDefaultAdministrator()
{
    return std::make_unique<PkexecAdministrator>();
}
