#pragma once

#include <cstddef>
#include <cstdint>

// Bounded walks over RIFF chunks (SoundFont 2 files), shared by the sample player's loader and
// the SoundFont import.
namespace quenrith::riff
{
// A bounded view of one region of a file.
struct Span
{
    const std::uint8_t* data = nullptr;
    size_t size = 0;

    // Whole records of `record` bytes, and the one at `index`.
    size_t count (size_t record) const noexcept { return size / record; }
    const std::uint8_t* at (size_t index, size_t record) const noexcept { return data + index * record; }
};

inline std::uint32_t readU32 (const std::uint8_t* p) noexcept
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
}

// Calls fn (id, body) for every chunk inside `span`; a chunk longer than what remains is cut to
// the bytes present (a truncated file reads as far as it goes).
template <typename Fn>
void forEachChunk (Span span, Fn&& fn)
{
    size_t pos = 0;
    while (span.size >= 8 && pos <= span.size - 8)
    {
        const auto* header = span.data + pos;
        const size_t declared = readU32 (header + 4);
        const size_t available = span.size - pos - 8;
        const size_t size = declared < available ? declared : available;
        fn (header, Span { header + 8, size });
        if (declared > available)
            break;
        pos += 8 + size + (size & 1); // bodies are padded to an even length
    }
}
} // namespace quenrith::riff
