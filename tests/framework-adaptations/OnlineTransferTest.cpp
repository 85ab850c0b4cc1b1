/*
 * Feeds header lines and body pieces straight into the transfer's receive callbacks, without a
 * network. Each callback returns the number of bytes it took, and the transfer gathers the results
 * in its headers, body and tooLarge members.
 */
#include "framework-adaptations/OnlineTransfer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    size_t header (OnlineTransfer& transfer, std::string line)
    {
        return OnlineTransfer::receiveHeader (line.data(), 1, line.size(), &transfer);
    }

    size_t body (OnlineTransfer& transfer, std::string piece)
    {
        return OnlineTransfer::receiveBody (piece.data(), 1, piece.size(), &transfer);
    }
}

TEST (OnlineTransfer, HeaderLinesKeepPrintableAsciiJoinRepeatsAndRestartAtAStatusLine)
{
    OnlineTransfer transfer (100);
    EXPECT_EQ (header (transfer, "HTTP/1.1 302 Found\r\n"), 20u);
    header (transfer, "Location: /elsewhere\r\n");
    header (transfer, "HTTP/1.1 200 OK\r\n");
    header (transfer, "Set-Cookie: a\r\n");
    header (transfer, "Set-Cookie: b\r\n");
    // The length of 17 is given because the text holds a zero byte, which would otherwise end it
    // early. The two bytes of the accented letter and the zero byte each become a question mark.
    header (transfer, std::string ("X-Name: caf\xc3\xa9\x00!\r\n", 17));
    header (transfer, "no colon here\r\n");
    header (transfer, "\r\n");

    // Set-Cookie and X-Name remain: the second status line dropped Location, and the line without
    // a colon is ignored.
    EXPECT_EQ (transfer.headers.size(), 2);
    EXPECT_EQ (transfer.headers["Set-Cookie"], "a,b");
    EXPECT_EQ (transfer.headers["X-Name"], "caf\?\?\?!");
    EXPECT_FALSE (transfer.headers.containsKey ("Location"));
}

TEST (OnlineTransfer, BodyStopsAtTheLimitAndSaysSo)
{
    OnlineTransfer transfer (10);
    EXPECT_EQ (body (transfer, "12345"), 5u);
    EXPECT_EQ (body (transfer, "67890"), 5u);
    EXPECT_FALSE (transfer.tooLarge);
    // Exactly 10 bytes still fit. The next one is refused as a whole by returning 0, and the body
    // stays as it was.
    EXPECT_EQ (body (transfer, "x"), 0u);
    EXPECT_TRUE (transfer.tooLarge);
    EXPECT_EQ (transfer.body.getSize(), 10u);
}
