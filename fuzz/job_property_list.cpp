// A job folder's property list ("status.plist" here; the manifest, cancel and finished files are read the
// same way), read from the folder as the plug-in and the application read it, and as a dictionary alone.

#include "FuzzSupport.h"

#include "bridge/folders/JobId.h"
#include "bridge/session/Session.h"
#include "support/JobFixtures.h"

namespace
{
    // One job with its manifest, in a private scratch folder kept for the whole run.
    VelimoraPluginBridge::Session& job()
    {
        static JobFixtures::PrivateScratch scratch;
        static VelimoraPluginBridge::Session session;
        if (! session.manifest)
            session.createIn (scratch.jobs, "com.fuzz.app", nullptr);
        return session;
    }
}

VELIMORA_FUZZ_SEEDS (job_property_list)
{
    using namespace VelimoraPluginBridge;
    auto& session = job();
    FuzzSupport::Seeds seeds { JobFixtures::readFile (session.path ("manifest.plist")) };
    session.setState ("error", "The plugin supplied an incomplete or unsupported image.", nullptr);
    seeds.push_back (JobFixtures::readFile (session.path ("status.plist")));
    session.requestCancel();
    seeds.push_back (JobFixtures::readFile (session.path ("cancel.plist")));
    seeds.push_back ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>id</key><string>"
                     + *session.manifest->getString ("id") + "</string><key>state</key><string>ready</string>"
                     "<key>editorPID</key><integer>12</integer><key>created</key><date>2026-01-02T03:04:05Z</date>"
                     "<key>list</key><array><real>1.5</real><true/><data>AAEC</data></array></dict></plist>\n");
    return seeds;
}

VELIMORA_FUZZ_TARGET (job_property_list)
{
    using namespace VelimoraPluginBridge;
    auto& session = job();
    const std::string bytes (reinterpret_cast<const char*> (data), size);
    JobFixtures::writeFile (session.path ("status.plist"), bytes);
    const auto status = session.read ("status.plist");
    const auto state = session.state();
    FuzzSupport::require (! state || status.has_value(), "a state comes from a readable status");

    if (const auto dictionary = PropertyList::parse (data, size))
    {
        for (const char* key : { "id", "state", "message", "editorPID", "created", "hostPID", "protocol" })
        {
            dictionary->getString (key);
            dictionary->getInteger (key);
            dictionary->getDate (key);
            dictionary->isNumber (key);
        }
        dictionary->toBinary();
    }
    return 0;
}
