/*
 * Hands files, web addresses and commands to other programs and logs each request first.
 * openDocument and start both end in launch, which uses the installed launcher or else starts a
 * detached process. A true result means only that the program started, not that it succeeded.
 */
#include "platform/system/Workspace.h"

#include "core/system/DevLog.h"

#include <memory>
#include <mutex>
#include <thread>

namespace
{
    // Guards the launcher returned by currentLauncher, which is set and read only under this lock.
    std::mutex launcherMutex;

    Workspace::Launcher& currentLauncher()
    {
        static Workspace::Launcher launcher;
        return launcher;
    }

    bool launchDetached (const juce::StringArray& command)
    {
        // xdg-open returns once it has handed the target over; a thread reaps it so no zombie stays behind.
        auto process = std::make_shared<juce::ChildProcess>();
        if (! process->start (command, 0))
            return false;
        // The thread's copy of the pointer keeps the process object alive until the wait, which
        // has no time limit, is over.
        std::thread ([process] { process->waitForProcessToFinish (-1); }).detach();
        return true;
    }

    bool launch (const juce::StringArray& command)
    {
        // The launcher is copied under the lock and called after it is released, so a launcher may
        // itself call setLauncher without a deadlock.
        Workspace::Launcher launcher;
        {
            std::lock_guard<std::mutex> lock (launcherMutex);
            launcher = currentLauncher();
        }
        return launcher ? launcher (command) : launchDetached (command);
    }

    bool hasUrlScheme (const juce::String& text)
    {
        const int colon = text.indexOfChar (':');
        if (colon < 1 || ! juce::CharacterFunctions::isLetter (text[0]))
            return false;
        return text.substring (0, colon).containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-");
    }
}

void Workspace::setLauncher (Launcher launcher)
{
    std::lock_guard<std::mutex> lock (launcherMutex);
    currentLauncher() = std::move (launcher);
}

bool Workspace::start (const juce::StringArray& command)
{
    if (command.isEmpty() || command[0].isEmpty())
        return false;
    DevLog::write ("Workspace", "start " + command.joinIntoString (" ").replaceCharacters ("\r\n", "  "));
    return launch (command);
}

bool Workspace::openDocument (const juce::String& text)
{
    DevLog::write ("Workspace", "open " + text.replaceCharacters ("\r\n", "  "));

    if (juce::File::isAbsolutePath (text))
    {
        const juce::File file (text);
        if (file.exists() && launch ({ "xdg-open", file.getFullPathName() }))
            return true;
    }

    // Also reached when opening an existing file failed; an absolute path does not begin with a
    // letter, so it ends in false.
    if (hasUrlScheme (text) && ! text.containsAnyOf ("\r\n"))
        return launch ({ "xdg-open", text });

    return false;
}
