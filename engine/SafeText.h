#pragma once

#include <juce_core/juce_core.h>
#include <cstring>

// Text from untrusted bytes. The framework's UTF-8 handling assumes valid input: a truncated or
// malformed sequence makes it read and copy past the end of the buffer. Bytes that are not valid
// UTF-8 are taken as Latin-1 instead, which never fails and keeps every ASCII name intact.
namespace quenrith
{
// Strict UTF-8: no overlong forms (an overlong zero would hide a NUL inside the text, which the
// framework's string code then mis-measures), no surrogates, nothing past U+10FFFF.
inline bool isStrictUtf8 (const juce::uint8* b, size_t n) noexcept
{
    size_t i = 0;
    while (i < n)
    {
        const juce::uint8 c = b[i];
        if (c < 0x80) { ++i; continue; }

        size_t extra;
        juce::uint8 lo = 0x80, hi = 0xbf;
        if (c >= 0xc2 && c <= 0xdf) extra = 1;
        else if (c == 0xe0) { extra = 2; lo = 0xa0; }
        else if (c == 0xed) { extra = 2; hi = 0x9f; }
        else if (c >= 0xe1 && c <= 0xef) extra = 2;
        else if (c == 0xf0) { extra = 3; lo = 0x90; }
        else if (c >= 0xf1 && c <= 0xf3) extra = 3;
        else if (c == 0xf4) { extra = 3; hi = 0x8f; }
        else return false;

        if (i + extra >= n) return false; // truncated sequence
        if (b[i + 1] < lo || b[i + 1] > hi) return false;
        for (size_t k = 2; k <= extra; ++k)
            if (b[i + k] < 0x80 || b[i + k] > 0xbf) return false;
        i += extra + 1;
    }
    return true;
}

inline juce::String textFromBytes (const char* bytes, size_t numBytes)
{
    // A NUL ends the text, as it would for any C string.
    for (size_t i = 0; i < numBytes; ++i)
    {
        if (bytes[i] == 0)
        {
            numBytes = i;
            break;
        }
    }

    if (numBytes == 0)
        return {};
    if (isStrictUtf8 (reinterpret_cast<const juce::uint8*> (bytes), numBytes))
        return juce::String::fromUTF8 (bytes, (int) numBytes);

    juce::String text;
    text.preallocateBytes (numBytes * 2);
    for (size_t i = 0; i < numBytes; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (juce::uint8) bytes[i]);
    return text;
}

// The bytes up to the next NUL (or the end of the stream), as InputStream::readString reads them.
inline juce::String readNulTerminatedText (juce::InputStream& in)
{
    // Preset blocks and listings are read from memory: found in place, not a byte at a time.
    if (auto* memory = dynamic_cast<juce::MemoryInputStream*> (&in))
    {
        const auto position = memory->getPosition();
        const auto* start = static_cast<const char*> (memory->getData()) + position;
        const auto left = (size_t) juce::jmax ((juce::int64) 0, memory->getNumBytesRemaining());
        const auto* nul = left > 0 ? static_cast<const char*> (std::memchr (start, 0, left)) : nullptr;
        const auto length = nul != nullptr ? (size_t) (nul - start) : left;
        memory->setPosition (position + (juce::int64) length + (nul != nullptr ? 1 : 0));
        return textFromBytes (start, length);
    }

    juce::MemoryOutputStream bytes;
    while (! in.isExhausted())
    {
        const char c = in.readByte();
        if (c == 0)
            break;
        bytes.writeByte (c);
    }
    return textFromBytes (static_cast<const char*> (bytes.getData()), bytes.getDataSize());
}
} // namespace quenrith
