#pragma once

#include <juce_core/juce_core.h>

// Text from untrusted bytes. The framework's UTF-8 handling assumes valid input: a truncated or
// malformed sequence makes it read and copy past the end of the buffer. Bytes that are not valid
// UTF-8 are taken as Latin-1 instead, which never fails and keeps every ASCII name intact.
namespace quenrith
{
inline juce::String textFromBytes (const char* bytes, size_t numBytes)
{
    if (numBytes == 0)
        return {};
    if (juce::CharPointer_UTF8::isValidString (bytes, (int) numBytes))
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
