// The access bookmark of a job folder ("access.bookmark") as the application resolves it.

#include "FuzzSupport.h"

#include "bridge/folders/FolderBookmark.h"
#include "support/JobFixtures.h"

VELIMORA_FUZZ_SEEDS (folder_bookmark)
{
    using namespace VelimoraPluginBridge;
    // Static, so the scratch object is not destroyed when this function returns its bookmark.
    static JobFixtures::PrivateScratch scratch;
    std::string bookmark;
    FolderBookmark::make (scratch.root, bookmark, nullptr);
    std::string root;
    FolderBookmark::make ("/", root, nullptr);
    return { bookmark, root };
}

VELIMORA_FUZZ_TARGET (folder_bookmark)
{
    using namespace VelimoraPluginBridge;
    std::string path, failure;
    JobFolder folder;
    const bool resolved = FolderBookmark::resolve (std::string (reinterpret_cast<const char*> (data), size), path, folder, failure);
    // Equality checks both directions: success must leave the folder open, and failure must not.
    FuzzSupport::require (resolved == folder.isOpen(), "a resolved bookmark opens its folder");
    // The conditional covers the whole expression: a resolved bookmark needs an absolute path, an
    // unresolved one a failure text.
    FuzzSupport::require (resolved ? ! path.empty() && path.front() == '/' : ! failure.empty(), "a path or a reason");
    return 0;
}
