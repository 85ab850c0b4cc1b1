#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The floors of src/: each folder stands on a floor and a file includes only files of its own floor and
// lower ones. The table of floors is in FloorCheck.cpp, once; the README's layout table shows it.
namespace FloorCheck
{
    struct Floor
    {
        const char* folder;  // under src/, "platform/document" before "platform"
        int level;           // 0 is the ground floor
    };

    // Every folder with its floor, the most specific folder first.
    const std::vector<Floor>& floors();

    // The floor of a path relative to src/ ("layers/base/Layer.h"), or -1 when no folder of the table
    // holds it.
    int floorOf (const std::string& relativePath);

    struct Finding
    {
        std::string file;      // relative to src/
        std::string include;   // the include as written
        std::string message;   // "layers/base/Layer.cpp includes layers/base/LayerItem.h: floor 6 above floor 5"
    };

    // Reads every .h/.hpp/.cpp/.c under the source folder and reports each quoted include of a file of a
    // higher floor, and each file that lies in no folder of the table. Includes are resolved against the
    // source folder, then against the including file's folder; includes of files outside it are ignored.
    std::vector<Finding> check (const std::filesystem::path& sourceFolder);

    // Each file on a floor below the main component's that names it (its accessor or its header).
    std::vector<Finding> findMainComponentCalls (const std::filesystem::path& sourceFolder);
}
