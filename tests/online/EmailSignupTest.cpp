#include "online/EmailSignup.h"

#include "support/LoopbackServer.h"

namespace
{
    juce::StringPairArray queryOf (const juce::String& requestLine)
    {
        // "GET /path?a=b&c=d HTTP/1.1"
        const auto target = requestLine.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);
        juce::StringPairArray query;
        for (const auto& pair : juce::StringArray::fromTokens (target.fromFirstOccurrenceOf ("?", false, false), "&", ""))
            query.set (pair.upToFirstOccurrenceOf ("=", false, false),
                       juce::URL::removeEscapeChars (pair.fromFirstOccurrenceOf ("=", false, false)));
        return query;
    }
}

// One GET of the sign-up page with the address and the application's message, both URL-encoded.
TEST (EmailSignup, SendsOneGetWithTheEncodedAddressAndMessage)
{
    LoopbackServer server;
    const auto base = server.address ({});
    for (const juce::String address : { "ann+news@example.org", "" })
    {
        const auto before = server.count();
        EXPECT_TRUE (EmailSignup::submitEmailSignup (base, address, "Tolv Velimora Studio", 5000));
        ASSERT_EQ (server.count(), before + 1);
        const auto request = server.last();
        EXPECT_TRUE (request.requestLine.startsWith ("GET /style/js/newsletterparams.php?")) << request.requestLine;
        EXPECT_FALSE (request.requestLine.contains ("+news")) << "the plus sign is escaped";
        const auto query = queryOf (request.requestLine);
        EXPECT_EQ (query["email"], address);
        EXPECT_EQ (query["message"], "InApp Email Signup:Tolv Velimora Studio");
    }
}

// A server that never answers: the sign-up gives up after its time-out, and in the background the
// calling thread does not wait at all.
TEST (EmailSignup, ASilentServerHoldsNothing)
{
    LoopbackServer server (true);
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (EmailSignup::submitEmailSignup (server.address ({}), "a@b.c", "App", 1000));
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 8000u);

    const auto queued = juce::Time::getMillisecondCounter();
    EmailSignup::submitInBackground (server.address ({}), "a@b.c", "App", 1000);
    EXPECT_LT (juce::Time::getMillisecondCounter() - queued, 500u);
    EmailSignup::waitForBackgroundSignups (30000);
}
