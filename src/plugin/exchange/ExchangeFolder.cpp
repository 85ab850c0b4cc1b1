/*
 * Builds paths for the file exchange by text handling alone, without looking at the disk. The
 * folder from path is normally passed to absolutePath, which strips its trailing slash before
 * joining.
 */
#include "plugin/exchange/ExchangeFolder.h"

#include "core/system/AppDataFolder.h"

namespace ExchangeFolder
{
    std::string path()
    {
        return AppDataFolder::getUserDataRoot().getChildFile ("TolvaneCommon").getFullPathName().toStdString() + "/";
    }

    std::string absolutePath (const std::string& folder, const std::string& name)
    {
        std::string relative;
        for (size_t i = 0; i < name.size(); ++i)
        {
            if (name[i] == '\\')
            {
                relative += '/';
                if (i + 1 < name.size() && name[i + 1] == '\\')
                    ++i;
            }
            else
                relative += name[i];
        }

        auto base = folder;
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        // Only a leading ".." is interpreted: folder "/a/b/" with name "..\x" becomes base "/a"
        // and rest "/x", so "/a/x". Later ones are copied as they stand.
        if (relative.rfind ("..", 0) == 0)
        {
            const auto slash = base.find_last_of ('/');
            base = slash == std::string::npos || slash == 0 ? std::string ("/") : base.substr (0, slash);
            relative.erase (0, 2);
        }
        else if (relative.rfind (".", 0) == 0)
            relative.erase (0, 1);

        if (relative.empty())
            return base;
        // The root keeps its slash as base, so joining it the usual way would double the slash.
        if (base == "/")
            return relative[0] == '/' ? relative : "/" + relative;
        return relative[0] == '/' ? base + relative : base + "/" + relative;
    }
}
