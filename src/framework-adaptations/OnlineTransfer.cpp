/*
 * Collects a response from libcurl's callbacks, which may deliver the body in many pieces but each
 * header line whole. Both receivers write to the transfer passed as user pointer, and send reads
 * it once the transfer has ended.
 */
#include "framework-adaptations/OnlineTransfer.h"

size_t OnlineTransfer::receiveBody (char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<OnlineTransfer*> (user);
    const size_t bytes = size * count;
    // Subtracting avoids overflow in the sum. With a limit of 100 and 70 held, 30 more bytes fit,
    // while 40 are refused whole.
    if (bytes > transfer->maxBodyBytes || transfer->body.getSize() > transfer->maxBodyBytes - bytes)
    {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append (data, bytes);
    return bytes;
}

size_t OnlineTransfer::receiveHeader (char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<OnlineTransfer*> (user);
    const size_t bytes = size * count;
    // Header lines are ASCII; any other byte becomes '?', so no invalid text reaches the caller.
    juce::String line;
    line.preallocateBytes (bytes + 1);
    for (size_t i = 0; i < bytes; ++i)
    {
        const auto c = (unsigned char) data[i];
        if (c == '\r' || c == '\n')
            continue;
        line += (c >= 0x20 && c < 0x7F) || c == '\t' ? (juce::juce_wchar) c : (juce::juce_wchar) '?';
    }
    line = line.trim();
    if (line.startsWithIgnoreCase ("HTTP/"))
    {
        transfer->headers.clear(); // a new response after a redirect
    }
    else if (line.containsChar (':'))
    {
        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
        // Names compare without regard to case, so "Vary: a" followed by "vary: b" gives "a,b".
        const auto previous = transfer->headers[name];
        transfer->headers.set (name, previous.isEmpty() ? value : previous + "," + value);
    }
    return bytes;
}
