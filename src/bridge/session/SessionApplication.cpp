// The application's operations on a job session: opening the handed-over job folder, claiming it and
// committing the result.

#include "bridge/session/Session.h"

#include "bridge/folders/FolderBookmark.h"
#include "bridge/folders/JobId.h"
#include "bridge/folders/JobsFolder.h"
#include "bridge/payloads/PayloadReader.h"
#include "bridge/payloads/ResultPayloadReader.h"
#include "bridge/payloads/ValidateInput.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace VelimoraPluginBridge
{
    namespace
    {
        // Four characters stand for three bytes, so 49,152 / 3 * 4 = 65,536 and the largest
        // accepted bookmark file just fits.
        constexpr size_t maxBookmarkText = 65536;   // the base64 form of 49,152 bytes

        // The last path component, ignoring trailing slashes.
        std::string lastComponent (std::string path)
        {
            // A lone "/" is kept by the size test and then yields an empty name. "/jobs/a/" gives
            // "a", and a path without a slash comes back whole, since npos + 1 is 0.
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            return path.substr (path.find_last_of ('/') + 1);
        }

        std::string extensionOf (const std::string& component)
        {
            // Splits at the last dot, as withoutExtension does, so the two halves always belong
            // together: "a.b.c" gives "c" here and "a.b" there.
            const auto dot = component.find_last_of ('.');
            return dot == std::string::npos ? std::string() : component.substr (dot + 1);
        }

        std::string withoutExtension (const std::string& component)
        {
            const auto dot = component.find_last_of ('.');
            return dot == std::string::npos ? component : component.substr (0, dot);
        }

        bool isBase64Text (const std::string& text)
        {
            // A zero byte inside the text fails this test too, so c_str() in decodeBase64 cannot
            // cut the text short. Empty text passes.
            for (const char c : text)
                if (! (std::isalnum ((unsigned char) c) || c == '+' || c == '/' || c == '='))
                    return false;
            return true;
        }

        bool decodeBase64 (const std::string& text, std::string& bytes)
        {
            if (! isBase64Text (text))
                return false;
            juce::MemoryOutputStream decoded;
            if (! juce::Base64::convertFromBase64 (decoded, juce::String (juce::CharPointer_ASCII (text.c_str()))))
                return false;
            // Copied by length, because the decoded bytes may contain zeros.
            bytes.assign (static_cast<const char*> (decoded.getData()), decoded.getDataSize());
            return true;
        }

        std::optional<std::string> canonicalPath (const std::string& path)
        {
            // With a null buffer realpath allocates the result, which must be freed here. It fails
            // for a path that does not exist, and openJobDocument then reports the errno it left.
            char* resolved = ::realpath (path.c_str(), nullptr);
            if (resolved == nullptr)
                return std::nullopt;
            std::string result (resolved);
            std::free (resolved);
            return result;
        }
    }

    bool Session::openJobDocument (const std::string& documentPath, const std::string& ownBundleId, PluginError* error)
    {
        const auto bookmarkInvalid = "The plugin job\u2019s access bookmark is missing or invalid.";
        if (extensionOf (lastComponent (documentPath)) != JobsFolder::jobExtension)
            return makePluginError (error, "Invalid plugin job document.");

        // The document may be reached through links; the bookmark is compared with where they lead.
        const auto documentFolder = canonicalPath (documentPath);
        if (! documentFolder)
            return makeSystemError (error, errno);
        int errorNumber = 0;
        const auto document = JobFolder::open (*documentFolder, &errorNumber);
        if (! document.isOpen())
            return makeSystemError (error, errorNumber);
        struct stat info {};
        // errno must be read before another call can change it. A missing bookmark gets the
        // bookmark message, any other failure the system's own.
        if (! document.statEntry ("access.bookmark", info))
            return errno == ENOENT ? makePluginError (error, bookmarkInvalid) : makeSystemError (error, errno);
        if (! S_ISREG (info.st_mode) || info.st_size > FolderBookmark::maxBytes)
            return makePluginError (error, bookmarkInvalid);
        // The limit is passed again because the file may have grown since its size was taken.
        const auto bytes = document.readSmallFile ("access.bookmark", FolderBookmark::maxBytes);
        if (! bytes)
            return makePluginError (error, bookmarkInvalid);

        const auto text = juce::Base64::toBase64 (bytes->data(), bytes->size()).toStdString();
        // The document path goes along so that openFromBookmark can check that the bookmark leads
        // to this same folder.
        return openFromBookmark (text, ownBundleId, error, documentPath);
    }

    bool Session::openFromBookmark (const std::optional<std::string>& bookmarkText, const std::string& ownBundleId,
                                    PluginError* error, const std::optional<std::string>& documentPath)
    {
        if (! bookmarkText || bookmarkText->size() > maxBookmarkText)
            return makePluginError (error, "Invalid plugin job bookmark.");

        // The preset reason serves when decoding fails and resolve never runs.
        std::string bytes, resolvedPath, failure = "Invalid bookmark";
        JobFolder resolved;
        if (! decodeBase64 (*bookmarkText, bytes) || ! FolderBookmark::resolve (bytes, resolvedPath, resolved, failure))
            return makePluginError (error, "The plugin job is no longer accessible. Run the filter again from GIMP. ("
                                               + (failure.empty() ? std::string ("Invalid bookmark") : failure) + ")");
        // Tested before the members are set, so the session does not take over a folder refused
        // here.
        if (! resolved.isPrivate())
            return makePluginError (error, "The plugin job is no longer accessible. Run the filter again from GIMP. "
                                           "(The job folder is open to other users.)");

        // The members are set before the remaining checks because read, state and cancelRequested
        // work on them. The flag also makes removeOwnedDirectory leave the folder alone from here
        // on.
        folderPath = resolvedPath;
        folder = std::move (resolved);
        reachedThroughBookmark = true;

        // A document path that cannot be resolved gives an empty optional, which equals no path
        // and is refused as well.
        if (documentPath && canonicalPath (*documentPath) != resolvedPath)
            return makePluginError (error, "The access bookmark does not match this plugin job.");

        const auto dictionary = read ("manifest.plist");
        const auto id = dictionary ? dictionary->getString ("id") : std::nullopt;
        const auto component = lastComponent (folderPath);
        // The id test comes first: an id implies a dictionary, so the later conditions may
        // dereference it. A missing "targetBundle" compares unequal and is refused. The folder
        // must be named after the id it holds, so a job folder copied under another name does not
        // open.
        if (! id || ! JobId::isValid (*id)
            || dictionary->getInteger ("protocol") != 1
            || dictionary->getString ("targetBundle") != ownBundleId
            || extensionOf (component) != JobsFolder::jobExtension
            || withoutExtension (component) != *id
            || ! dictionary->isNumber ("hostPID"))
            return makePluginError (error, "This plugin job is invalid or belongs to a different edition of Velimora Studio.");
        // Must be set before state and cancelRequested, which compare the ids in their files with
        // this manifest.
        manifest = dictionary;

        // A job another instance is editing counts as open there, whether or not its claim came first.
        const auto current = state();
        // An editing job with a cancel request falls through to the next test and is reported as
        // finished or cancelled instead.
        if (current == std::optional<std::string> ("editing") && ! cancelRequested())
            return makePluginError (error, "This plugin job is already open.");
        // A missing status, or one with a foreign id, gives no state and is refused here too.
        if (current != std::optional<std::string> ("ready") || cancelRequested())
            return makePluginError (error, "This plugin job has already finished or was cancelled.");

        // Two instances can both have seen "ready" above; the exclusive creation lets only one of
        // them go on. Whatever makes it fail is reported as already open.
        if (folder.createExclusive ("claimed") != 0)
            return makePluginError (error, "This plugin job is already open.");
        // From here on this process owes the plug-in a final state, and
        // reportCancelledIfUnfinished and commitOutput begin to act.
        claimed = true;

        PayloadReader input (folder.descriptor(), "input.dat");
        // The layout obtained here is what commitOutput later measures the result against.
        if (! validateInput (input, inputLayout))
        {
            const std::string message = "The plugin supplied an incomplete or unsupported image.";
            setState ("error", message, nullptr);
            // Keeps a later reportCancelledIfUnfinished from replacing "error" with "cancelled".
            finished = true;
            return makePluginError (error, message);
        }
        // When this write fails the job stays claimed and unfinished, so "cancelled" can still be
        // reported.
        return setState ("editing", {}, error);
    }

    bool Session::cancelRequested() const
    {
        return carriesJobId ("cancel.plist");
    }

    bool Session::hostFinished() const
    {
        return carriesJobId ("host-finished.plist");
    }

    void Session::reportCancelledIfUnfinished()
    {
        // Without the claim the job may belong to another instance, whose status must not be
        // overwritten.
        if (! claimed || finished)
            return;
        setState ("cancelled", {}, nullptr);
        // Set whether or not the write succeeded, so a second call writes nothing.
        finished = true;
    }

    bool Session::commitOutput (PluginError* error)
    {
        if (! claimed || finished)
            return makePluginError (error, "This plugin job has already finished or was cancelled.");
        if (cancelRequested())
        {
            // This path returns false with error untouched, which sets a cancellation apart from
            // the failures that carry a message.
            reportCancelledIfUnfinished();
            return false;
        }

        PayloadReader partial (folder.descriptor(), "output.partial");
        ResultPayloadReader result (partial, inputLayout);
        // On failure the partial file stays and finished remains false, so the result can be
        // written and committed again.
        if (! result.readHead())
            return makePluginError (error, "The rendered image could not be completely written. Check available disk space and try Apply again.");

        // The rename comes before the state, so a plug-in that reads "complete" finds "output.dat"
        // already in place.
        if (folder.renameEntry ("output.partial", "output.dat") != 0)
            return makePluginError (error, "The rendered image could not be committed.");

        if (! setState ("complete", {}, error))
            return false;
        finished = true;
        return true;
    }
}
