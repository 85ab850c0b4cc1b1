#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// What one request receives: libcurl hands the response's header lines and body pieces to the two
// receivers (the callbacks' user pointer is the transfer). Outside bytes: header lines keep only
// printable ASCII (any other byte becomes '?'), and a body past the limit stops the transfer.
struct OnlineTransfer
{
    explicit OnlineTransfer (size_t maxBodyBytes) : maxBodyBytes (maxBodyBytes) {}

    juce::MemoryBlock body;
    // Repeated names joined with commas; cleared at each new status line (a redirect).
    juce::StringPairArray headers;
    bool tooLarge = false;
    const size_t maxBodyBytes;

    // Both return the bytes taken; anything else ends the transfer.
    static size_t receiveBody (char* data, size_t size, size_t count, void* transfer);
    static size_t receiveHeader (char* data, size_t size, size_t count, void* transfer);
};
