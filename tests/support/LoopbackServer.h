/*
 * Lets a test see what an HTTP client really sends. A background thread takes connections one
 * after another, reads and stores each complete request, then sends a fixed reply, or none in
 * silent mode. The test's thread reads copies through last() and count(), with the mutex guarding
 * the shared list. A request is stored before its reply goes out, so a client that has its answer
 * will find its request recorded.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

// A one-request-at-a-time HTTP server on 127.0.0.1 that records each request's header lines and body.
class LoopbackServer
{
public:
    struct Request
    {
        juce::String requestLine;
        juce::StringArray headerLines;
        juce::MemoryBlock body;

        int count (const juce::String& name) const
        {
            // Compares the text before the colon without regard to case, so "Accept: a" and
            // "accept: b" count as 2 for "Accept".
            int n = 0;
            for (const auto& line : headerLines)
                n += line.upToFirstOccurrenceOf (":", false, false).equalsIgnoreCase (name) ? 1 : 0;
            return n;
        }
        // Matches the whole line, case included, and gives -1 when it is absent; comparing two
        // results shows the order of the headers.
        int indexOf (const juce::String& line) const { return headerLines.indexOf (line); }
    };

    /** silent: connections are accepted and read, never answered (a server that hangs). */
    explicit LoopbackServer (bool silentServer = false) : silent (silentServer)
    {
        // Port 0 lets the system pick a free port, which address() asks for later.
        EXPECT_TRUE (listener.createListener (0, "127.0.0.1"));
        // Started in the body, when the listener is bound and the members that serve() uses are
        // initialised.
        thread = std::thread ([this] { serve(); });
    }

    ~LoopbackServer()
    {
        // Closing the listener ends the wait for a connection with a null result, so serve() can
        // return and the join can finish.
        listener.close();
        thread.join();
    }

    juce::String address (const juce::String& path) const
    {
        return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + path;
    }

    Request last()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return requests.empty() ? Request() : requests.back();
    }

    size_t count()
    {
        std::lock_guard<std::mutex> lock (mutex);
        return requests.size();
    }

private:
    void serve()
    {
        while (auto* raw = listener.waitForNextConnection())
        {
            // The accepted socket belongs to the caller; it is deleted, and so closed, at the end
            // of each pass, also after a failed read.
            std::unique_ptr<juce::StreamingSocket> connection (raw);
            Request request;
            if (read (*connection, request))
            {
                {
                    // The inner scope frees the lock before the reply or the long silent wait, so
                    // last() and count() are not held up.
                    std::lock_guard<std::mutex> lock (mutex);
                    requests.push_back (request);
                }
                if (silent)
                {
                    // Held open until the client gives up or the server closes.
                    connection->waitUntilReady (true, 30000);
                    continue;
                }
                // The X-Reply value has a two-byte UTF-8 character followed by a lone 0xff, which
                // is not valid UTF-8.
                const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Reply: caf\xc3\xa9\xff\r\nConnection: close\r\n\r\nok";
                connection->write (reply, (int) sizeof (reply) - 1);
            }
        }
    }

    // Gives false when the client closes early, fails or sends nothing for 10 seconds; such a
    // request is neither stored nor answered.
    static bool read (juce::StreamingSocket& socket, Request& request)
    {
        juce::MemoryBlock received;
        char buffer[4096];
        int headerEnd = -1;
        while (headerEnd < 0)
        {
            if (socket.waitUntilReady (true, 10000) != 1)
                return false;
            const int n = socket.read (buffer, sizeof (buffer), false);
            if (n <= 0)
                return false;
            received.append (buffer, (size_t) n);
            // Searches all that has arrived, since the blank line may be split between two reads.
            headerEnd = received.toString().indexOf ("\r\n\r\n");
        }
        const auto text = received.toString();
        auto lines = juce::StringArray::fromTokens (text.substring (0, headerEnd), "\r\n", "");
        lines.removeEmptyStrings();
        request.requestLine = lines[0];
        lines.remove (0);
        request.headerLines = lines;

        int length = 0;
        for (const auto& line : lines)
            if (line.upToFirstOccurrenceOf (":", false, false).equalsIgnoreCase ("Content-Length"))
                length = line.fromFirstOccurrenceOf (":", false, false).trim().getIntValue();
        // The last read may have brought part of the body along: with headerEnd at 120 and 150
        // bytes received, the body starts at 124 with 26 bytes.
        request.body.append (static_cast<const char*> (received.getData()) + headerEnd + 4,
                             received.getSize() - (size_t) headerEnd - 4);
        while ((int) request.body.getSize() < length)
        {
            if (socket.waitUntilReady (true, 10000) != 1)
                return false;
            const int n = socket.read (buffer, sizeof (buffer), false);
            if (n <= 0)
                return false;
            request.body.append (buffer, (size_t) n);
        }
        return true;
    }

    juce::StreamingSocket listener;
    std::thread thread;
    std::mutex mutex;
    std::vector<Request> requests;
    bool silent = false;
};
