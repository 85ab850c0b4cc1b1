#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/** A result in a host's layout: rows x rowBytes bytes that read as zero until written. A large buffer is
    fresh memory that no thread has touched, so rows written in parallel fault their pages in on their
    own threads instead of one thread clearing the whole buffer first. */
class HostLayoutBuffer
{
public:
    using value_type = uint8_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    HostLayoutBuffer() = default;
    /** Throws std::bad_alloc when memory runs out; a negative size gives an empty buffer. */
    HostLayoutBuffer (int bytesPerRow, int rowCount);
    HostLayoutBuffer (const HostLayoutBuffer& other);
    HostLayoutBuffer& operator= (const HostLayoutBuffer& other);
    HostLayoutBuffer (HostLayoutBuffer&&) noexcept = default;
    HostLayoutBuffer& operator= (HostLayoutBuffer&&) noexcept = default;

    uint8_t* data() noexcept { return bytes.get(); }
    const uint8_t* data() const noexcept { return bytes.get(); }
    size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    uint8_t* begin() noexcept { return bytes.get(); }
    uint8_t* end() noexcept { return bytes.get() + count; }
    const uint8_t* begin() const noexcept { return bytes.get(); }
    const uint8_t* end() const noexcept { return bytes.get() + count; }

    bool operator== (const std::vector<uint8_t>& other) const noexcept;

private:
    struct Release
    {
        void operator() (uint8_t* p) const noexcept;
    };
    std::unique_ptr<uint8_t[], Release> bytes;
    int rowBytes = 0, rows = 0;
    size_t count = 0;
};
