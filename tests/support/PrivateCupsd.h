/*
 * Runs a real cupsd as a child process whose configuration, spool and logs all lie in one
 * temporary folder. The constructor picks a port, writes the three configuration files, forks, and
 * blocks until the port answers or the start fails. Check isReady before using the server address.
 * The spooled documents and the error log must be read while the object lives, since the
 * destructor stops the process and deletes the folder.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// A CUPS scheduler of the test's own on 127.0.0.1, configured in a temporary folder with one raw queue
// "spool" (the default destination, A4 paper). Jobs are kept in the spool folder, so the test reads each
// document the scheduler received. Stopped and removed with the object.
class PrivateCupsd
{
public:
    static bool isInstalled() { return juce::File ("/usr/sbin/cupsd").existsAsFile(); }

    PrivateCupsd()
    {
        const auto root = folder.getFile();
        for (const char* sub : { "spool", "tmp", "cache", "state", "ppd" })
            root.getChildFile (sub).createDirectory();
        // The port has to be known before cupsd.conf is written, because the Listen line names it.
        port = freePort();
        root.getChildFile ("cupsd.conf").replaceWithText (
            "Listen 127.0.0.1:" + juce::String (port) + "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
            "DefaultAuthType None\nPreserveJobFiles Yes\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
        const auto path = root.getFullPathName();
        // The User and Group lines are added only when running as root, since an ordinary user's
        // process cannot switch to another account.
        root.getChildFile ("cups-files.conf").replaceWithText (
            "ServerRoot " + path + "\nRequestRoot " + path + "/spool\nTempDir " + path + "/tmp\nCacheDir " + path
            + "/cache\nStateDir " + path + "/state\nErrorLog " + path + "/error_log\nAccessLog " + path
            + "/access_log\nPageLog " + path + "/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            + (geteuid() == 0 ? "User nobody\nGroup nogroup\n" : ""));
        root.getChildFile ("printers.conf").replaceWithText (
            "<DefaultPrinter spool>\nInfo Test spool\nDeviceURI file:/dev/null\nState Idle\nAccepting Yes\n"
            "Shared No\nJobSheets none none\nOption media iso_a4_210x297mm\n</DefaultPrinter>\n");

        // Both paths are built before the fork, so the child has nothing left to do but call
        // execl.
        const auto conf = root.getChildFile ("cupsd.conf").getFullPathName().toStdString();
        const auto files = root.getChildFile ("cups-files.conf").getFullPathName().toStdString();
        pid = fork();
        if (pid == 0)
        {
            // With -f the scheduler stays in the foreground and keeps the forked pid, which the
            // destructor signals and waits for.
            execl ("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), (char*) nullptr);
            // Reached only if execl failed. _exit ends the child without running the destructors
            // and exit handlers it inherited from the test process.
            _exit (127);
        }
        ready = pid > 0 && waitUntilListening();
    }

    ~PrivateCupsd()
    {
        // pid is -1 after a failed fork or an early exit of the scheduler, and kill with -1 would
        // signal every process the user may signal.
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            int status = 0;
            // Waiting reaps the child and makes sure it has ended before its folder is deleted.
            waitpid (pid, &status, 0);
        }
        folder.getFile().deleteRecursively();
    }

    bool isReady() const { return ready; }
    juce::String getServer() const { return "127.0.0.1:" + juce::String (port); }
    juce::String getErrorLog() const { return folder.getFile().getChildFile ("error_log").loadFileAsString(); }

    // The document of job n as spooled ("d0000n-001"), empty when there is none.
    juce::MemoryBlock getSpooledDocument (int job) const
    {
        // The job number is padded to five digits: job 7 is read from d00007-001.
        juce::MemoryBlock data;
        folder.getFile().getChildFile ("spool").getChildFile ("d" + juce::String (job).paddedLeft ('0', 5) + "-001").loadFileAsData (data);
        return data;
    }

private:
    // Binds to port 0 so that the system picks an unused port, reads the choice back with
    // getsockname, and closes the socket to leave the port to the scheduler.
    static int freePort()
    {
        const int s = socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t length = sizeof (address);
        bind (s, (sockaddr*) &address, sizeof (address));
        getsockname (s, (sockaddr*) &address, &length);
        close (s);
        return ntohs (address.sin_port);
    }

    // The scheduler is an outside process: poll its port for up to 15 seconds.
    bool waitUntilListening()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (15);
        while (std::chrono::steady_clock::now() < end)
        {
            int status = 0;
            // WNOHANG makes this a check without waiting. A child that has already exited, for
            // example with 127 after a failed execl, ends the polling at once instead of using up
            // the 15 seconds.
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                // The child is reaped here, so its pid must not be signalled or waited for again
                // in the destructor.
                pid = -1;
                return false;
            }
            const int s = socket (AF_INET, SOCK_STREAM, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
            address.sin_port = htons ((uint16_t) port);
            const bool connected = connect (s, (sockaddr*) &address, sizeof (address)) == 0;
            close (s);
            if (connected)
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        // On a time-out pid stays set, so the destructor still stops the process.
        return false;
    }

    juce::TemporaryFile folder;
    int port = 0;
    pid_t pid = -1;
    bool ready = false;
};
