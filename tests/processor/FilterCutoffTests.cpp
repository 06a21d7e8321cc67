// The filter's cutoff heard through the processor: a filter at full resonance rings on its own
// (the ladder at the self-oscillation edge, the state-variable design undamped), and it must ring
// at the frequency the cutoff knob shows, for every filter type, over the whole range and at the
// usual sample rates.
#include "RenderProbe.h"
#include "engine/CutoffLaw.h"

using namespace quenrith;
using namespace probe;

namespace
{
// Cents between the ringing of a filter set to `hz` and `hz`: a saw excites it for 20 ms, then
// the oscillator is faded out and the filter rings alone; its pitch is read from zero crossings.
double cutoffErrorCents (int filterType, double hz, double rate)
{
    ZorvaneV2AudioProcessor p;
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    OfflineRender render (p, rate, 512);
    plainSine (p);
    p.oscWaveNames[0] = "Saw";
    p.applyOscillatorSource (0);
    setReal (p, Param::FILTYP, (float) filterType);
    setReal (p, Param::FILRES, 10.0f);
    setReal (p, Param::FILCUT, (float) hz);

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 0);
    render.render (on, (int) (0.02 * rate));
    setReal (p, oscParam (0, kOscVol), 0.0f);
    // Settled (the level ramp is 10 ms), then at least 20 cycles or 0.2 s.
    render.render ({}, (int) (0.05 * rate));
    const int length = (int) (std::max (0.2, 20.0 / hz) * rate);
    const auto audio = render.render ({}, length).audio;

    const auto t = upwardCrossings (audio, 0, 0, length);
    if (t.size() < 2)
        return 1.0e9;
    const double measured = (double) (t.size() - 1) * rate / (t.back() - t.front());
    return 1200.0 * std::log2 (measured / hz);
}
} // namespace

TEST (FilterCutoff, TheLawGoesBothWaysExactly)
{
    for (double hz : { 20.0, 20.5, 28.0, 100.0, 150.0, 1000.0, 17999.0, 18000.0 })
        EXPECT_NEAR (cutoff::toHz (cutoff::toPosition (hz)), hz, hz * 1e-9) << hz;
    EXPECT_EQ (cutoff::toHz (-0.5), 20.0);
    EXPECT_EQ (cutoff::toHz (1.5), 18000.0);
    EXPECT_NEAR (cutoff::toHz (0.5), 20.0 + 17980.0 / 32.0, 1e-9);
}

// Within 3 cents everywhere (the old interpolated law put 100 Hz 2194 cents flat).
TEST (FilterCutoff, FiltersRingAtTheCutoffTheKnobShows)
{
    struct Case
    {
        double rate;
        std::vector<int> types;
    };
    // Ladder 2- and 4-pole low, high and band pass (0..5), state-variable low, high, band (6..8).
    const Case cases[] = { { 44100.0, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } }, { 48000.0, { 3, 7 } }, { 96000.0, { 0, 3, 8 } } };
    for (const auto& c : cases)
        for (int type : c.types)
            for (double hz : { 20.0, 28.0, 100.0, 150.0, 400.0, 1000.0, 5000.0, 12000.0, 18000.0 })
                EXPECT_NEAR (cutoffErrorCents (type, hz, c.rate), 0.0, 3.0) << "type " << type << " at " << hz << " Hz, "
                                                                           << c.rate << " Hz";
}
