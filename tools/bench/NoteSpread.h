#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// The held notes every benchmark sound plays, Quenrith's own and the peers' alike.
namespace quenrith::bench
{
// `count` notes spread evenly over MIDI 36..96, all at sample `at`; repeats of a key go to the
// next MIDI channel so that they take a voice of their own.
inline juce::MidiBuffer spreadNotes (int count, int at = 0, int velocity = 100)
{
    juce::MidiBuffer midi;
    for (int k = 0; k < count; ++k)
    {
        const int note = count > 61 ? 36 + k % 61 : (count > 1 ? 36 + (int) std::lround (k * 60.0 / (count - 1)) : 60);
        const int channel = 1 + k / 61;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity), at);
    }
    return midi;
}
} // namespace quenrith::bench
