/*
 * Serves canned HTTP replies from a background thread that runs from construction to destruction,
 * while the test's own thread fills the table and reads the counts. A request passes from the
 * accept loop through readPath to a lookup by exact path, then out as a header and body, after
 * which the connection is dropped. The table and the per-path counts share one mutex; the
 * connection count and the stop flag are atomic.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

// A web server of the tests' own on 127.0.0.1: answers GETs from a table of paths and bodies (404 for
// others), one connection at a time, and counts connections and the paths asked for. A silent server
// accepts and reads, and never answers.
class ContentServer
{
public:
    explicit ContentServer (bool silentServer = false) : silent (silentServer)
    {
        // Port 0 lets the system pick a free port, which host() then reads back from the bound
        // listener.
        EXPECT_TRUE (listener.createListener (0, "127.0.0.1"));
        // Started in the constructor body, when every member is already initialised, because
        // serve() uses them at once.
        thread = std::thread ([this] { serve(); });
    }

    ~ContentServer()
    {
        // The flag goes up before the listener closes, so a loop woken by the close, or waiting in
        // the silent branch, sees it and ends; join would otherwise hang.
        stopping = true;
        listener.close();
        thread.join();
    }

    /** "127.0.0.1:<port>", as the online server setting names it. */
    juce::String host() const { return "127.0.0.1:" + juce::String (listener.getBoundPort()); }
    juce::String address (const juce::String& path) const { return "http://" + host() + path; }

    void put (const juce::String& path, const juce::MemoryBlock& body)
    {
        std::lock_guard<std::mutex> lock (mutex);
        bodies[path] = body;
    }
    void put (const juce::String& path, const juce::String& text) { put (path, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())); }
    void remove (const juce::String& path)
    {
        std::lock_guard<std::mutex> lock (mutex);
        bodies.erase (path);
    }

    int connections() const { return connectionCount.load(); }
    // Paths answered with 404 count too; a silent server records none, so this stays 0 there.
    int requestsFor (const juce::String& path)
    {
        std::lock_guard<std::mutex> lock (mutex);
        return asked.count (path) > 0 ? asked[path] : 0;
    }

private:
    void serve()
    {
        while (auto* raw = listener.waitForNextConnection())
        {
            std::unique_ptr<juce::StreamingSocket> connection (raw);
            if (stopping)
                break;
            // Counted before anything is read, so a client that connects but sends no complete
            // request still counts.
            ++connectionCount;
            const auto path = readPath (*connection);
            if (path.isEmpty())
                continue;
            if (silent)
            {
                // Held open until the client gives up or the server stops.
                while (! stopping)
                {
                    // The 100 ms limit lets the loop recheck the stop flag; a read of 0 or less
                    // means the client has gone.
                    const int ready = connection->waitUntilReady (true, 100);
                    char scrap[256];
                    if (ready < 0 || (ready == 1 && connection->read (scrap, sizeof (scrap), false) <= 0))
                        break;
                }
                continue;
            }
            juce::MemoryBlock body;
            bool found = false;
            {
                std::lock_guard<std::mutex> lock (mutex);
                ++asked[path];
                if (auto it = bodies.find (path); it != bodies.end())
                {
                    // Copied so that the slow socket writes below run without the lock.
                    body = it->second;
                    found = true;
                }
            }
            const auto head = juce::String (found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") + "\r\nContent-Length: "
                            + juce::String ((juce::int64) body.getSize()) + "\r\nConnection: close\r\n\r\n";
            connection->write (head.toRawUTF8(), (int) head.getNumBytesAsUTF8());
            for (size_t at = 0; at < body.getSize();)
            {
                // A write may take less than offered, so the offset advances by what was sent:
                // 150000 bytes need at least three writes.
                const int n = connection->write (static_cast<const char*> (body.getData()) + at, (int) juce::jmin<size_t> (65536, body.getSize() - at));
                if (n <= 0)
                    break;
                at += (size_t) n;
            }
        }
    }

    // The path of "GET <path> HTTP/1.1" once the header block has arrived; empty when none did.
    static juce::String readPath (juce::StreamingSocket& socket)
    {
        juce::MemoryBlock received;
        char buffer[4096];
        while (received.toString().indexOf ("\r\n\r\n") < 0)
        {
            if (socket.waitUntilReady (true, 10000) != 1)
                return {};
            const int n = socket.read (buffer, sizeof (buffer), false);
            if (n <= 0)
                return {};
            received.append (buffer, (size_t) n);
        }
        // For "GET /a?b=1 HTTP/1.1" this gives "/a?b=1": the query stays part of the key.
        return received.toString().upToFirstOccurrenceOf ("\r\n", false, false).fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);
    }

    juce::StreamingSocket listener;
    std::thread thread;
    std::mutex mutex;
    std::map<juce::String, juce::MemoryBlock> bodies;
    std::map<juce::String, int> asked;
    std::atomic<int> connectionCount { 0 };
    std::atomic<bool> stopping { false };
    bool silent = false;
};
