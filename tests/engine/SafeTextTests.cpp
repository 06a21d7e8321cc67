#include <gtest/gtest.h>

#include "engine/SafeText.h"
#include "processor/DataListing.h"

using namespace quenrith;

// Untrusted bytes must never reach the framework's string code as malformed UTF-8.
TEST (SafeText, OverlongTruncatedAndNulBytesAreReadSafely)
{
    struct Case { std::string bytes; juce::String expected; };
    const Case cases[] = {
        { "plain", "plain" },
        { "caf\xc3\xa9", juce::String::fromUTF8 ("caf\xc3\xa9") },
        { std::string ("d\xe0\x80\x80" "a", 5), juce::String::charToString (0x64) + juce::String::charToString (0xe0)
                                                   + juce::String::charToString (0x80) + juce::String::charToString (0x80) + "a" },
        { "\xc0\x80", juce::String::charToString (0xc0) + juce::String::charToString (0x80) },
        { "ab\xe2\x82", "ab" + juce::String::charToString (0xe2) + juce::String::charToString (0x82) },
        { std::string ("ab\0cd", 5), "ab" },
        { "\xed\xa0\x80", juce::String::charToString (0xed) + juce::String::charToString (0xa0) + juce::String::charToString (0x80) },
    };
    for (const auto& c : cases)
    {
        const auto text = textFromBytes (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (text, c.expected);
        EXPECT_EQ (juce::File ("/x/" + text + ".zv2").getFileNameWithoutExtension(), c.expected);
    }
}

// A listing record holding an overlong-encoded zero inside a path (found by fuzzing).
TEST (SafeText, ListingWithAnOverlongZeroLoads)
{
    const char bytes[] = "/s\ns\n\0/pr/d\xe0\x80\x80" "a{\r\r\"O\r\"\"\0";
    juce::MemoryInputStream in (bytes, sizeof (bytes) - 1, false);
    const auto list = readListing (in);
    ASSERT_EQ (list.size(), 2);
    EXPECT_TRUE (list[1][0].toString().startsWith ("/pr/d"));
}

// Texts read one after another up to each NUL: a stream in memory (read in place) and any other
// stream (a byte at a time) leave the same texts and the same position.
TEST (SafeText, NulTerminatedTextsReadAlikeFromMemoryAndOtherStreams)
{
    struct Case { std::string bytes; std::vector<juce::String> texts; };
    const Case cases[] = {
        { std::string ("ab\0cd\0", 6), { "ab", "cd", "" } },
        { std::string ("\0\0x", 3), { "", "", "x", "" } }, // an empty text; the last one without its NUL
        { "", { "" } },
        { std::string ("caf\xc3\xa9\0\xff", 7), { juce::String::fromUTF8 ("caf\xc3\xa9"), juce::String::charToString (0xff) } },
    };
    for (const auto& c : cases)
    {
        const juce::MemoryBlock bytes (c.bytes.data(), c.bytes.size());
        juce::MemoryInputStream memory (bytes, false);
        juce::BufferedInputStream other (new juce::MemoryInputStream (bytes, false), 4, true);
        for (const auto& expected : c.texts)
        {
            EXPECT_EQ (readNulTerminatedText (memory), expected);
            EXPECT_EQ (readNulTerminatedText (other), expected);
            EXPECT_EQ (memory.getPosition(), other.getPosition());
        }
        EXPECT_TRUE (memory.isExhausted());
    }
}
