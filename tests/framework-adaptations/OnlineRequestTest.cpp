/*
 * Sends requests to a small local server and compares what arrives with what OnlineRequest is
 * meant to add. A GET carries just the caller's headers, while a POST gains a content type, a Host
 * line and a keep-alive line, plus a length line unless it is multipart. Some tests look at the
 * result of buildPost first and then send the same request, because the transport may move or add
 * lines of its own. Positions found with indexOf serve as the check of order, with -1 for a
 * missing line.
 */
#include "framework-adaptations/OnlineRequest.h"

#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    juce::String readAll (std::unique_ptr<juce::InputStream> stream)
    {
        // Turns a missing stream into a text that differs from the expected "ok" and shows up
        // clearly in the failure message.
        return stream != nullptr ? stream->readEntireStreamAsString() : juce::String ("<no response>");
    }

    // Holds the configured host and not the loopback address, so it tells the request's own Host
    // line from one the transport makes.
    const juce::String hostLine = "Host: " + OnlineRequest::getServerHost();
}

TEST (OnlineRequest, GetCarriesOnlyTheCallersHeaders)
{
    LoopbackServer server;
    OnlineRequest request (juce::URL (server.address ("/news.xml")).withParameter ("v", "2"));
    int status = 0;
    EXPECT_EQ (readAll (request.createInputStream (false, "X-Probe: 1", 5000, nullptr, &status)), "ok");
    EXPECT_EQ (status, 200);

    const auto got = server.last();
    EXPECT_EQ (got.requestLine, "GET /news.xml?v=2 HTTP/1.1");
    EXPECT_GE (got.indexOf ("X-Probe: 1"), 0);
    // Rules out just the configured host; a Host line naming the loopback server may still be
    // there.
    EXPECT_EQ (got.indexOf (hostLine), -1);
    EXPECT_EQ (got.indexOf ("Connection: keep-alive"), -1);
    EXPECT_EQ (got.count ("Content-Type"), 0);
}

TEST (OnlineRequest, UrlEncodedPostCarriesTypeLengthHostAndKeepAliveInOrder)
{
    LoopbackServer server;
    OnlineRequest request (juce::URL (server.address ("/signup")).withParameter ("email", "a@b.c").withParameter ("name", "Ann Lee"));

    const auto built = request.buildPost ({});
    // With no caller headers the block opens with an empty line.
    EXPECT_EQ (built.headers, "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-length: 28\r\n"
                              + hostLine + "\r\nConnection: keep-alive\r\n");
    EXPECT_EQ (built.body.toString(), "email=a%40b.c&name=Ann%20Lee");
    // The length counts the escaped text: 13 for the email pair, 1 for the ampersand and 14 for
    // the name pair.
    EXPECT_EQ (built.body.getSize(), 28u);

    juce::StringPairArray replyHeaders;
    int status = 0;
    EXPECT_EQ (readAll (request.createInputStream (true, {}, 5000, &replyHeaders, &status)), "ok");
    EXPECT_EQ (status, 200);
    // Bytes outside ASCII in a reply header arrive as '?'.
    EXPECT_EQ (replyHeaders["X-Reply"], "caf???");
    EXPECT_EQ (replyHeaders["Content-Length"], "2");
    const auto got = server.last();
    EXPECT_EQ (got.requestLine, "POST /signup HTTP/1.1");
    EXPECT_EQ (got.body.toString(), "email=a%40b.c&name=Ann%20Lee");
    const int type = got.indexOf ("Content-Type: application/x-www-form-urlencoded");
    const int length = got.indexOf ("Content-length: 28");
    const int host = got.indexOf (hostLine);
    const int keepAlive = got.indexOf ("Connection: keep-alive");
    // The transport sends a replaced Host line where its own would go (first); the others keep our order.
    EXPECT_GE (type, 0);
    EXPECT_GT (length, type);
    EXPECT_GE (host, 0);
    EXPECT_GT (keepAlive, length);
    EXPECT_EQ (got.count ("Content-Length"), 1);
    EXPECT_EQ (got.count ("Host"), 1);
}

TEST (OnlineRequest, CallersContentTypeIsNotDoubled)
{
    LoopbackServer server;
    OnlineRequest request (juce::URL (server.address ("/notify")).withPOSTData ("{\"id\":1}"));
    // The lower-case name must be recognised as a content type, or the default one would be added
    // beside it.
    EXPECT_EQ (readAll (request.createInputStream (true, "content-type: application/json", 5000)), "ok");

    const auto got = server.last();
    EXPECT_EQ (got.count ("Content-Type"), 1);
    const int type = got.indexOf ("content-type: application/json");
    // The JSON text {"id":1} is 8 bytes long.
    const int length = got.indexOf ("Content-length: 8");
    EXPECT_GE (type, 0);
    EXPECT_GT (length, type);
    EXPECT_EQ (got.count ("Host"), 1);
    EXPECT_GE (got.indexOf (hostLine), 0);
    EXPECT_GT (got.indexOf ("Connection: keep-alive"), length);
    EXPECT_EQ (got.body.toString(), "{\"id\":1}");
}

TEST (OnlineRequest, MultipartPostHasNoLengthLineOfItsOwn)
{
    LoopbackServer server;
    // The explicit size keeps the literal's closing zero byte out of the upload.
    OnlineRequest::Upload upload { "photo", "a.jpg", "image/jpeg", juce::MemoryBlock ("JPEGDATA", 8) };
    OnlineRequest request (juce::URL (server.address ("/upload")).withParameter ("kind", "crash"));
    request.withUpload (upload);

    const auto built = request.buildPost ("X-Probe: 2\r\n");
    auto lines = juce::StringArray::fromLines (built.headers);
    lines.removeEmptyStrings();
    // Exactly four lines, in this order: the caller's, the type, the host and keep-alive. A length
    // line would make it five.
    ASSERT_EQ (lines.size(), 4);
    EXPECT_EQ (lines[0], "X-Probe: 2");
    EXPECT_TRUE (lines[1].startsWith ("Content-Type: multipart/form-data; boundary="));
    EXPECT_EQ (lines[2], hostLine);
    EXPECT_EQ (lines[3], "Connection: keep-alive");
    const auto boundary = lines[1].fromFirstOccurrenceOf ("boundary=", false, false);
    EXPECT_TRUE (boundary.isNotEmpty());
    EXPECT_TRUE (boundary.containsOnly ("0123456789abcdef"));
    const auto body = built.body.toString();
    // Ordinary parameters come before the file. Each part opens with two dashes and the boundary,
    // and the closing one has two more dashes at its end.
    EXPECT_TRUE (body.startsWith ("--" + boundary + "\r\nContent-Disposition: form-data; name=\"kind\"\r\n\r\ncrash\r\n--" + boundary));
    EXPECT_TRUE (body.contains ("name=\"photo\"; filename=\"a.jpg\"\r\nContent-Type: image/jpeg\r\n"));
    EXPECT_TRUE (body.endsWith ("JPEGDATA\r\n--" + boundary + "--\r\n"));

    EXPECT_EQ (readAll (request.createInputStream (true, "X-Probe: 2", 5000)), "ok");
    const auto got = server.last();
    EXPECT_GE (got.indexOf ("X-Probe: 2"), 0);
    EXPECT_EQ (got.count ("Content-Type"), 1);
    // The transport frames the body with its own length line; none of ours is sent.
    for (const auto& line : got.headerLines)
        EXPECT_FALSE (line.startsWith ("Content-length:")) << line;
    // startsWith minds the case, so the loop above catches the spelling "Content-length" used for
    // our own line and lets the transport's "Content-Length" pass.
    EXPECT_EQ (got.count ("Content-Length"), 1);
    int type = -1;
    for (int i = 0; i < got.headerLines.size(); ++i)
        if (got.headerLines[i].startsWith ("Content-Type: multipart/form-data; boundary="))
            type = i;
    // Stops the test here if the line was not found, since type is used as an index below.
    ASSERT_GE (type, 0);
    EXPECT_GT (type, got.indexOf ("X-Probe: 2"));
    EXPECT_GE (got.indexOf (hostLine), 0);
    EXPECT_GT (got.indexOf ("Connection: keep-alive"), type);
    // Read from the request that arrived, so the check holds even if sending makes a different
    // boundary from the one buildPost gave above.
    const auto sentBoundary = got.headerLines[type].fromFirstOccurrenceOf ("boundary=", false, false);
    EXPECT_TRUE (got.body.toString().endsWith ("JPEGDATA\r\n--" + sentBoundary + "--\r\n"));
}

TEST (OnlineRequest, NoServerGivesNoStream)
{
    juce::StreamingSocket closed;
    // Port 0 lets the system pick a free port. Closing the socket then leaves a port number on
    // which nothing is listening.
    ASSERT_TRUE (closed.createListener (0, "127.0.0.1"));
    const int port = closed.getBoundPort();
    closed.close();
    OnlineRequest request (juce::URL ("http://127.0.0.1:" + juce::String (port) + "/x"));
    EXPECT_EQ (request.createInputStream (true, {}, 2000), nullptr);
}
