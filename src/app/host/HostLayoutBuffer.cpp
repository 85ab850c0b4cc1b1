/*
 * Owns the zeroed byte block of a host-layout result; the sizes are set after the allocation
 * succeeds, and an empty buffer is a null pointer with count 0.
 */
#include "app/host/HostLayoutBuffer.h"

#include "imaging/buffers/SxSmartPtr.h"

#include <algorithm>

HostLayoutBuffer::HostLayoutBuffer (int bytesPerRow, int rowCount)
{
    if (bytesPerRow <= 0 || rowCount <= 0)
        return;
    bytes.reset (SxSmartPtr::allocateZeroed (bytesPerRow, rowCount, 1));
    rowBytes = bytesPerRow;
    rows = rowCount;
    // Widened before multiplying: 40000 bytes x 60000 rows is 2.4 billion, beyond int.
    count = (size_t) rowBytes * (size_t) rows;
}

HostLayoutBuffer::HostLayoutBuffer (const HostLayoutBuffer& other)
{
    if (other.count == 0)
        return;
    bytes.reset (SxSmartPtr::allocateZeroed (other.rowBytes, other.rows, 1));
    rowBytes = other.rowBytes;
    rows = other.rows;
    count = other.count;
    std::copy (other.begin(), other.end(), bytes.get());
}

HostLayoutBuffer& HostLayoutBuffer::operator= (const HostLayoutBuffer& other)
{
    // The copy is built first and then moved in, so a failed allocation leaves this buffer
    // unchanged.
    if (this != &other)
        *this = HostLayoutBuffer (other);
    return *this;
}

bool HostLayoutBuffer::operator== (const std::vector<uint8_t>& other) const noexcept
{
    return other.size() == count && std::equal (begin(), end(), other.begin());
}

void HostLayoutBuffer::Release::operator() (uint8_t* p) const noexcept
{
    SxSmartPtr::freePixels (p);
}
