#pragma once

// Payload files and job folders as the plug-in and the application write them, for the job-folder tests
// and the fuzz seeds.

#include "bridge/payloads/HostImagePayload.h"
#include "bridge/folders/JobMarkers.h"
#include "bridge/payloads/ResultPayload.h"
#include "bridge/session/Session.h"

#include <juce_core/juce_core.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace JobFixtures
{
    using namespace VelimoraPluginBridge;

    /** An RGB host image of width x height, 8 bits, no mask, rows padded by two bytes. */
    inline HostImagePayload rgbImage (int32_t width = 4, int32_t height = 3)
    {
        HostImagePayload image;
        image.inHiPlane = 2;
        image.right = width;
        image.bottom = height;
        image.rowBytes = width * 3 + 2;
        return image;
    }

    /** Writes a host image payload: its head, a pixel block of pixelLength bytes (the image's own length
        unless given) and a mask block of maskLength bytes. Sample values are a fixed pattern. */
    inline bool writeHostImage (const std::string& path, const HostImagePayload& image,
                                int64_t pixelLength = -1, int64_t maskLength = 0)
    {
        PayloadWriter writer (path);
        image.writeHead (writer);
        const int64_t pixels = pixelLength < 0 ? image.pixelBytes() : pixelLength;
        writer.length (pixels);
        std::vector<char> row (4096);
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = (char) (i * 7 + 3);
        for (int64_t left = pixels; left > 0; left -= (int64_t) row.size())
            writer.bytes (row.data(), (size_t) std::min<int64_t> (left, (int64_t) row.size()));
        writer.length (maskLength);
        std::vector<char> mask ((size_t) maskLength, (char) 0x80);
        writer.bytes (mask.data(), mask.size());
        return writer.close();
    }

    /** Writes a result payload for layout with the given settings text; extra bytes follow the pixels. */
    inline bool writeResult (const std::string& path, const ImageLayout& layout,
                             const std::string& settings = "<actionData EffectName=\"Alla Prima\"/>", int extraBytes = 0)
    {
        PayloadWriter writer (path);
        ResultPayload::writeHead (writer, "Tolv Velimora Studio", settings, layout.pixelBytes());
        std::vector<char> row ((size_t) std::max (0, layout.rowBytes), (char) 0x5a);
        for (int32_t y = 0; y < layout.height; ++y)
            writer.bytes (row.data(), row.size());
        std::vector<char> extra ((size_t) std::max (0, extraBytes), 'x');
        writer.bytes (extra.data(), extra.size());
        return writer.close();
    }

    /** The binary form of dictionary with a "pad" string sized so that the whole is exactly size bytes
        (empty when no padding gives that size). */
    inline std::string binaryOfSize (PropertyList dictionary, size_t size)
    {
        size_t pad = 0;
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            dictionary.setString ("pad", std::string (pad, 'p'));
            const auto bytes = dictionary.toBinary();
            if (bytes.size() == size)
                return bytes;
            pad = (size_t) std::max<int64_t> (0, (int64_t) pad + (int64_t) size - (int64_t) bytes.size());
        }
        return {};
    }

    inline std::string readFile (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (in), {});
    }

    inline void writeFile (const std::string& path, const std::string& bytes)
    {
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
    }

    inline int64_t fileSize (const std::string& path)
    {
        struct stat info {};
        return ::lstat (path.c_str(), &info) == 0 ? (int64_t) info.st_size : -1;
    }

    /** The id of a process that has ended and was reaped. */
    inline int32_t goneProcess()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit (0);
        ::waitpid (child, nullptr, 0);
        return (int32_t) child;
    }

    /** A file kept for the whole process, holding bytes; answers its path (fuzz bodies read it back). */
    inline const std::string& scratchFileWith (const void* bytes, size_t size)
    {
        static const juce::TemporaryFile file;
        static const std::string path = file.getFile().getFullPathName().toStdString();
        writeFile (path, std::string (static_cast<const char*> (bytes), size));
        return path;
    }

    /** A scratch folder with mode 0700 and the path of a jobs folder inside it (not created). */
    struct PrivateScratch
    {
        juce::TemporaryFile temporary;
        std::string root;
        std::string jobs;

        PrivateScratch()
        {
            temporary.getFile().createDirectory();
            root = temporary.getFile().getFullPathName().toStdString();
            ::chmod (root.c_str(), 0700);
            jobs = root + "/VelimoraPluginJobs";
        }
        ~PrivateScratch() { temporary.getFile().deleteRecursively(); }
    };

    /** What the plug-in leaves before it starts the application: a job created for targetBundle with a
        valid "input.dat" (image unless given), the state "ready", "ready.dat" and "access.bookmark". */
    inline bool makeReadyJob (Session& plugin, const std::string& jobsFolder, const std::string& targetBundle,
                              const HostImagePayload& image = rgbImage())
    {
        return plugin.createIn (jobsFolder, targetBundle, nullptr)
               && writeHostImage (plugin.path ("input.dat"), image)
               && plugin.setState ("ready", {}, nullptr)
               && JobMarkers::writeReady (plugin.folder) == 0
               && plugin.prepareDocument (nullptr);
    }

    /** Every file of a folder by name with its bytes (links as their target text), for "nothing changed". */
    inline std::vector<std::pair<std::string, std::string>> snapshot (const std::string& folder)
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folder), false, "*",
                                                               juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, juce::File::FollowSymlinks::no))
        {
            const auto name = entry.getFile().getFileName().toStdString();
            const auto& file = entry.getFile();
            files.emplace_back (name, file.isSymbolicLink() ? "link:" + file.getLinkedTarget().getFullPathName().toStdString()
                                      : file.isDirectory() ? std::string ("folder")
                                      : readFile (file.getFullPathName().toStdString()));
        }
        std::sort (files.begin(), files.end());
        return files;
    }
}
