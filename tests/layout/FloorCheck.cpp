/*
 * Enforces the layering of the source tree. Each folder has a floor number, and check() reports an
 * include that reaches a higher floor than that of the file it stands in. findMainComponentCalls()
 * reports lower files that name the main component directly. Both walk the same sorted file list
 * and work on paths relative to the source folder, so findings come out in the same order on each
 * run.
 */
#include "layout/FloorCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace
{
    // The main component's floor: the floors below reach it only through AppServices.
    constexpr int mainComponentFloor = 7;

    bool isSource (const fs::path& p)
    {
        const auto ext = p.extension().string();
        return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c";
    }

    std::vector<std::string> sourceFiles (const fs::path& sourceFolder)
    {
        std::vector<std::string> files;
        // Directory iteration has no fixed order, hence the sort below. The generic form uses
        // forward slashes on every platform, as the folder names in the table do.
        for (const auto& entry : fs::recursive_directory_iterator (sourceFolder))
            if (entry.is_regular_file() && isSource (entry.path()))
                files.push_back (entry.path().lexically_relative (sourceFolder).generic_string());
        std::sort (files.begin(), files.end());
        return files;
    }

    bool startsWithFolder (const std::string& path, const std::string& folder)
    {
        // The slash after the folder name is required, so "platforms/a.h" is not in "platform".
        // The size test comes first and keeps that index inside the string.
        return path.size() > folder.size() && path.compare (0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    }
}

const std::vector<FloorCheck::Floor>& FloorCheck::floors()
{
    // The order of entries does not matter, because floorOf takes the longest match. Folders on
    // one floor may include each other.
    static const std::vector<Floor> table {
        { "core", 0 },                   // log, folders, settings storage, outside text and XML, AppServices
        { "bridge", 0 },                 // the job-folder code the plug-in shares
        { "imaging", 1 },                // image core, property sets
        { "gpu", 2 },
        { "framework-adaptations", 2 },
        { "widgets", 3 },                // the kit
        { "tools", 4 },
        { "platform/document", 4 },      // the document view
        { "layers", 5 },
        { "effects", 6 },
        { "panels", 6 },
        { "platform", 7 },               // the main component and the platform stand-ins
        { "auto", 8 },
        { "online", 8 },
        { "app", 8 },                    // features that drive the main component
        { "plugin", 9 },
        { "main", 9 },                   // the application's entry point
    };
    return table;
}

int FloorCheck::floorOf (const std::string& relativePath)
{
    // Stays at -1 for a path in none of the folders, which both checks test for.
    int level = -1;
    size_t longest = 0;
    for (const auto& floor : floors())
    {
        const std::string folder (floor.folder);
        // The longest folder wins: "platform/document/a.h" matches both "platform" with 7 and
        // "platform/document" with 4, and gets 4.
        if (startsWithFolder (relativePath, folder) && folder.size() > longest)
        {
            longest = folder.size();
            level = floor.level;
        }
    }
    return level;
}

std::vector<FloorCheck::Finding> FloorCheck::check (const fs::path& sourceFolder)
{
    // Matches quoted includes only, so those in angle brackets are never checked. The named raw
    // string delimiter is needed because the pattern itself contains a closing parenthesis
    // followed by a quote.
    static const std::regex includeLine (R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Finding> findings;
    const auto files = sourceFiles (sourceFolder);
    for (const auto& file : files)
    {
        const int level = floorOf (file);
        if (level < 0)
        {
            // A file without a floor cannot be compared, so it is reported itself and its includes
            // are not read.
            findings.push_back ({ file, {}, file + " lies in no folder of the floors table" });
            continue;
        }
        std::ifstream in (sourceFolder / file);
        std::string line;
        while (std::getline (in, line))
        {
            std::smatch match;
            if (! std::regex_search (line, match, includeLine))
                continue;
            const std::string written = match[1];
            std::string target;
            // Tries the source folder first and then the including file's own folder. A name found
            // in neither is ignored. Normalizing matters for the floor: "layers/../app/a.h"
            // becomes "app/a.h" and is judged by "app".
            if (fs::is_regular_file (sourceFolder / written))
                target = fs::path (written).lexically_normal().generic_string();
            else if (const auto local = (fs::path (file).parent_path() / written).lexically_normal();
                     fs::is_regular_file (sourceFolder / local))
                target = local.generic_string();
            else
                continue;
            const int targetLevel = floorOf (target);
            // Only a strictly higher floor is a finding. A target without a floor has -1 and never
            // counts here.
            if (targetLevel > level)
                findings.push_back ({ file, written,
                                      file + " includes " + written + ": floor " + std::to_string (targetLevel)
                                          + " above its own floor " + std::to_string (level) });
        }
    }
    return findings;
}

std::vector<FloorCheck::Finding> FloorCheck::findMainComponentCalls (const fs::path& sourceFolder)
{
    std::vector<Finding> findings;
    for (const auto& file : sourceFiles (sourceFolder))
    {
        const int level = floorOf (file);
        // Files without a floor are left to check(), and from floor 7 up naming the main component
        // is allowed.
        if (level < 0 || level >= mainComponentFloor)
            continue;
        std::ifstream in (sourceFolder / file);
        std::string line;
        while (std::getline (in, line))
            for (const char* name : { "getMainAppComponent", "platform/GenericAppComponent.h" })
                if (line.find (name) != std::string::npos)
                    findings.push_back ({ file, name, file + " names " + name + " below the main component's floor" });
    }
    return findings;
}
