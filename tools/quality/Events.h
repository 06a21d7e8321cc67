#pragma once

// The MIDI a quality figure is measured on, written as text so that quenrith-quality and the peer
// host (quenrith-bench-peers --play) play exactly the same events: comma-separated
// "SECONDS:on:NOTE:VELOCITY", "SECONDS:off:NOTE" and "SECONDS:bend:0..16383" (8192 is the centre).
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace quenrith::quality
{
// Adds the events to `midi` at their sample positions for `rate`, within [0, total); false (with
// `error` set) for an event it cannot read.
inline bool parseEvents (const juce::String& text, double rate, int total, juce::MidiBuffer& midi, juce::String& error)
{
    for (const auto& event : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto f = juce::StringArray::fromTokens (event.trim(), ":", "");
        const int at = juce::jlimit (0, juce::jmax (0, total - 1), (int) std::lround (f[0].getDoubleValue() * rate));
        if (f.size() == 4 && f[1] == "on")
            midi.addEvent (juce::MidiMessage::noteOn (1, juce::jlimit (0, 127, f[2].getIntValue()),
                                                      (juce::uint8) juce::jlimit (1, 127, f[3].getIntValue())), at);
        else if (f.size() == 3 && f[1] == "off")
            midi.addEvent (juce::MidiMessage::noteOff (1, juce::jlimit (0, 127, f[2].getIntValue())), at);
        else if (f.size() == 3 && f[1] == "bend")
            midi.addEvent (juce::MidiMessage::pitchWheel (1, juce::jlimit (0, 16383, f[2].getIntValue())), at);
        else
        {
            error = "cannot read the event \"" + event + "\"";
            return false;
        }
    }
    return true;
}
} // namespace quenrith::quality
