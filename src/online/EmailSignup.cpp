/*
 * Builds the newsletter request and sends it on the calling thread or through a pool.
 * submitInBackground queues a call of submitEmailSignup, which takes its URL from
 * makeRequestAddress and reads the reply to its end. Both background functions share the one pool,
 * which waitForBackgroundSignups polls until it is empty or the time is up.
 */
#include "online/EmailSignup.h"

#include "framework-adaptations/OnlineRequest.h"

namespace
{
    juce::ThreadPool& signupWorkers()
    {
        // Created on first use; with one thread, queued sign-ups run one after another.
        static juce::ThreadPool pool (1);
        return pool;
    }
}

namespace EmailSignup
{
    juce::URL makeRequestAddress (const juce::String& server, const juce::String& address, const juce::String& applicationName)
    {
        // Trailing slashes are cut, so a server given with or without one yields the same path.
        return juce::URL (server.trimCharactersAtEnd ("/") + "/style/js/newsletterparams.php")
            .withParameter ("email", address)
            .withParameter ("message", "InApp Email Signup:" + applicationName);
    }

    bool submitEmailSignup (const juce::String& server, const juce::String& address, const juce::String& applicationName,
                            int timeoutMs)
    {
        auto stream = OnlineRequest (makeRequestAddress (server, address, applicationName)).createInputStream (false, {}, timeoutMs);
        if (stream == nullptr)
            return false;
        // Read to the end as bytes and dropped: the answer is never looked at.
        juce::MemoryBlock ignored;
        stream->readIntoMemoryBlock (ignored);
        return true;
    }

    void submitInBackground (const juce::String& server, const juce::String& address, const juce::String& applicationName,
                             int timeoutMs)
    {
        // The strings are captured as copies because the job can run after the caller's references
        // have ended.
        signupWorkers().addJob ([server, address, applicationName, timeoutMs]
                                { submitEmailSignup (server, address, applicationName, timeoutMs); });
    }

    void waitForBackgroundSignups (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        // The job count includes the running job, not just the queued ones.
        while (signupWorkers().getNumJobs() > 0 && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (10);
    }
}
