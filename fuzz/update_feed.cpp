// The release feed of the update check, as the server sends it, and the version texts it names.

#include "FuzzSupport.h"

#include "platform/host/UpdateChecker.h"

#include <string_view>

// The first seed gives a version once as an attribute and once as an element. The short ones suit
// the parser of single version texts.
VELIMORA_FUZZ_SEEDS (update_feed)
{
    return { "<?xml version=\"1.0\"?>\n<rss><channel><item><enclosure url=\"x\" sparkle:version=\"12\" "
             "sparkle:shortVersionString=\"1.2.3\"/></item><item><sparkle:shortVersionString>2.0</sparkle:shortVersionString>"
             "</item></channel></rss>",
             "shortVersionString='255.255.255'", "1.0.4", "7" };
}

VELIMORA_FUZZ_TARGET (update_feed)
{
    // Three parts of at most 255, eight bits each, give 16777215. In the same packing 1.0.4 is
    // 65540.
    constexpr int highest = 255 * 65536 + 255 * 256 + 255;
    // The bytes have no closing NUL, so the size must go along with the pointer.
    const auto* text = reinterpret_cast<const char*> (data);
    const int latest = UpdateChecker::findLatestVersion (text, size);
    FuzzSupport::require (latest >= -1 && latest <= highest, "the latest version is none or a version");
    const int version = UpdateChecker::parseVersion (std::string_view (text, size));
    FuzzSupport::require (version >= -1 && version <= highest, "a version text gives none or a version");
    return 0;
}
