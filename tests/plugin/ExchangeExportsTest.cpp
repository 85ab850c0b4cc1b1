// The older exchange's exports: the library's exported names, exchange paths, the codes without a
// window, and the application's process.

#include "plugin/exchange/ExchangeFolder.h"
#include "support/FakePluginHost.h"

#include "PluginFixtures.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

using namespace PluginFixtures;

// POSIX leaves this declaration to the program. It is passed to posix_spawn below so that the
// child gets the current variables.
extern char** environ;

TEST (ExchangeExports, TheLibraryExportsItsEntryPointsAndHidesTheRest)
{
    std::string symbols;
    // Lists only the dynamic symbols the library itself defines. If nm cannot be run, the text
    // stays empty and the name checks below fail.
    if (std::FILE* nm = ::popen ((std::string ("nm -D --defined-only '") + VELIMORA_PLUGIN_LIBRARY + "'").c_str(), "r"))
    {
        char line[512];
        while (std::fgets (line, sizeof (line), nm) != nullptr)
        {
            const std::string text (line);
            // The name is the last column, and its line break is kept as a separator: "0000 T
            // CloseUI\n" adds "CloseUI\n". Without a space, npos + 1 wraps to 0 and the whole text
            // is added.
            symbols += text.substr (text.find_last_of (' ') + 1);
        }
        ::pclose (nm);
    }
    // The line break added to each name ties the match to the end of a symbol, so
    // AppToLaunchBundleIdMAS cannot stand in for AppToLaunchBundleId.
    for (const char* name : { "PluginMain", "TFXFetchPSImageData", "TFXSetPSSizeImageRect", "TFXGetPSImageSize", "SetParamBlockCancelled",
                              "IsPluginAdvanceStateAvailable", "ScaleShortRect", "ConvertLongToFixed", "CopyRect", "BYTE_SWAP_LONG",
                              "AppToLaunchName", "AppToLaunchBundleId", "AppToLaunchBundleIdMAS", "BundleIdMAS", "initializeCocoaUI",
                              "DoUI", "closeCocoaUI", "uiIncreaseProgressBar", "CloseUI", "IncreaseProgressBar", "ApplicationIsRunning",
                              "KillApplication", "CocoaApplicationIsRunning", "CocoaKillApplication", "getImagePathDirectory",
                              "FrRelativeToAbsolutePath" })
        EXPECT_NE (symbols.find (std::string (name) + "\n"), std::string::npos) << name;
    EXPECT_EQ (symbols.find ("juce"), std::string::npos) << "the framework inside stays hidden";
    // Searched without a line break, so the word is noticed anywhere in a symbol, also inside a
    // mangled C++ name.
    EXPECT_EQ (symbols.find ("Session"), std::string::npos);
}

TEST (ExchangeExports, ExchangeNamesBecomePathsInTheFolder)
{
    struct Case { const char* folder; const char* name; const char* path; };
    // Backslashes count as slashes and repeated ones as one. A single dot at the very start is
    // dropped, so ".file.dat" becomes "file.dat", while the dot in "/.TolvImg.dat" stays because a
    // slash precedes it. "../" climbs one level, and an empty name gives the folder without its
    // closing slash.
    const Case cases[] = {
        { "/home/u/.config/TolvaneCommon/", "/.TolvImg.dat", "/home/u/.config/TolvaneCommon/.TolvImg.dat" },
        { "/home/u/.config/TolvaneCommon", "/.TolvImg.dat", "/home/u/.config/TolvaneCommon/.TolvImg.dat" },
        { "/home/u/.config/TolvaneCommon/", "file.dat", "/home/u/.config/TolvaneCommon/file.dat" },
        { "/home/u/.config/TolvaneCommon/", "./file.dat", "/home/u/.config/TolvaneCommon/file.dat" },
        { "/home/u/.config/TolvaneCommon/", ".file.dat", "/home/u/.config/TolvaneCommon/file.dat" },
        { "/home/u/.config/TolvaneCommon/", "../other.dat", "/home/u/.config/other.dat" },
        { "/home/u/.config/TolvaneCommon/", "..\\other.dat", "/home/u/.config/other.dat" },
        { "/home/u/.config/TolvaneCommon/", "sub\\\\file.dat", "/home/u/.config/TolvaneCommon/sub/file.dat" },
        { "/home/u/.config/TolvaneCommon/", "\\file.dat", "/home/u/.config/TolvaneCommon/file.dat" },
        { "/home/u/.config/TolvaneCommon/", "", "/home/u/.config/TolvaneCommon" },
        { "/TolvaneCommon", "../x", "/x" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ExchangeFolder::absolutePath (c.folder, c.name), c.path) << c.folder << " + " << c.name;

    // Through the library, under the user's data root.
    PluginWorld world;
    // Set before the library is loaded and asked, so that its data root lies in the scratch
    // folder.
    ScopedVariable config ("XDG_CONFIG_HOME", world.scratch.root + "/config");
    FakePluginHost host (world.bundleAlone());
    ASSERT_TRUE (host.loaded());
    // Symbols come back untyped, so the signatures written here must match the exported functions;
    // the compiler cannot check them.
    auto folder = reinterpret_cast<const char* (*) ()> (host.symbol ("getImagePathDirectory"));
    auto absolute = reinterpret_cast<const char* (*) (const char*)> (host.symbol ("FrRelativeToAbsolutePath"));
    ASSERT_TRUE (folder != nullptr && absolute != nullptr);
    // The folder ends in a slash and the name below begins with one, yet the joined path has a
    // single slash.
    EXPECT_EQ (std::string (folder()), world.scratch.root + "/config/TolvaneCommon/");
    EXPECT_EQ (std::string (absolute ("/.TolvData.dat")), world.scratch.root + "/config/TolvaneCommon/.TolvData.dat");
}

TEST (ExchangeExports, WithoutAWindowTheCallsAnswerTheirCodes)
{
    PluginWorld world;
    FakePluginHost host (world.bundleAlone());
    ASSERT_TRUE (host.loaded());
    // With no window open, the calls returning 16 bits answer -1279 and the ones returning a byte
    // answer 1.
    EXPECT_EQ (reinterpret_cast<int16_t (*) ()> (host.symbol ("closeCocoaUI")) (), -1279);
    EXPECT_EQ (reinterpret_cast<int16_t (*) ()> (host.symbol ("uiIncreaseProgressBar")) (), -1279);
    EXPECT_EQ (reinterpret_cast<uint8_t (*) ()> (host.symbol ("CloseUI")) (), 1);
    EXPECT_EQ (reinterpret_cast<uint8_t (*) ()> (host.symbol ("IncreaseProgressBar")) (), 1);
    // This export is a variable, not a function: the symbol is the address of a pointer to the
    // text, hence the extra dereference.
    EXPECT_STREQ (*reinterpret_cast<const char* const*> (host.symbol ("AppToLaunchName")), "Velimora Studio");
    EXPECT_STREQ (*reinterpret_cast<const char* const*> (host.symbol ("BundleIdMAS")),
                  *reinterpret_cast<const char* const*> (host.symbol ("AppToLaunchBundleIdMAS")));
}

TEST (ExchangeExports, KillApplicationEndsTheRunningApplication)
{
    PluginWorld world;
    FakePluginHost host (world.stubApplication());
    ASSERT_TRUE (host.loaded());
    auto running = reinterpret_cast<bool (*) ()> (host.symbol ("ApplicationIsRunning"));
    auto kill = reinterpret_cast<bool (*) ()> (host.symbol ("KillApplication"));
    ASSERT_TRUE (running != nullptr && kill != nullptr);
    EXPECT_FALSE (running());
    EXPECT_FALSE (kill()) << "nothing to end";

    // Has to be set before the spawn, because the child receives its environment at that moment.
    ScopedVariable mode ("VELIMORA_STUB_MODE", "sleep");
    const auto program = world.scratch.root + "/app/stub";
    char* arguments[] = { const_cast<char*> (program.c_str()), nullptr };
    pid_t stub = -1;
    // posix_spawn returns an error number instead of setting errno, so 0 is the only success.
    ASSERT_EQ (::posix_spawn (&stub, program.c_str(), nullptr, nullptr, arguments, environ), 0);
    // The spawn can return before the new process is recognisable as the application, so the check
    // is repeated for a limited time.
    ASSERT_TRUE (waitFor ([&] { return running(); }, 5000));
    EXPECT_TRUE (kill());
    int status = 0;
    // The stub is a child of this test and keeps its process entry until it is waited for, so it
    // is collected before running is asked again.
    ASSERT_EQ (::waitpid (stub, &status, 0), stub);
    // Confirms that a signal ended the stub and that it did not exit by itself.
    EXPECT_TRUE (WIFSIGNALED (status));
    EXPECT_FALSE (running());
}
