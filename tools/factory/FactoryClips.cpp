// The shipped MIDI clips (".mid") and arpeggiator patterns (".zpa").
#include "tools/factory/Factory.h"
#include "arp/Arp.h"

#include <algorithm>
#include <cmath>

namespace quenrith::factory
{
namespace
{
// Tick resolution for every clip: one quarter note is 96 ticks, so 0.25 quarters is 24 ticks.
constexpr int kTicksPerQuarter = 96;

// One note of a clip: start and length in quarter notes, MIDI note, velocity 0..1.
struct ClipNote
{
    double start, length;
    int note;
    float velocity;
};

// Turns notes into on/off events ordered by tick. The off tick is one less than the rounded end,
// e.g. start 0 and length 0.75 give on 0 and off 71, so a following note at tick 72 on the same
// key comes after the previous off. Each event is built with kTicksPerQuarter next to its tick.
juce::Array<ArpNote> toEvents (const std::vector<ClipNote>& notes)
{
    struct Timed
    {
        int tick;
        ArpNote event;
    };
    std::vector<Timed> timed;
    for (const auto& n : notes)
    {
        const int on = (int) std::lround (n.start * kTicksPerQuarter);
        const int off = (int) std::lround ((n.start + n.length) * kTicksPerQuarter) - 1; // ends before a note at the same key
        timed.push_back ({ on, { n.note, true, n.velocity, on, kTicksPerQuarter } });
        timed.push_back ({ off, { n.note, false, 0.0f, off, kTicksPerQuarter } });
    }
    // The stable sort keeps events that share a tick in the order they were created, so a chord's
    // note-ons stay in the order they were listed.
    std::stable_sort (timed.begin(), timed.end(), [] (const Timed& a, const Timed& b) { return a.tick < b.tick; });
    juce::Array<ArpNote> events;
    for (const auto& t : timed)
        events.add (t.event);
    return events;
}

// Lets the clip tables below pass brace lists directly.
juce::Array<ArpNote> toEvents (std::initializer_list<ClipNote> notes) { return toEvents (std::vector<ClipNote> (notes)); }

// A repeated figure: `notes` played every `step` quarters for `count` steps.
juce::Array<ArpNote> ostinato (std::initializer_list<int> notes, double step, int count, double gate, float velocity)
{
    // Copied to a vector for indexing; step i plays note i modulo the list size, so the figure
    // cycles. E.g. Arp Cascade has 8 notes, step 0.25 and 32 steps: four passes over 8 quarters,
    // each note 0.2 quarters long (on 0, off 18).
    const std::vector<int> list (notes);
    std::vector<ClipNote> out;
    for (int i = 0; i < count; ++i)
        out.push_back ({ i * step, step * gate, list[(size_t) i % list.size()], velocity });
    return toEvents (out);
}

// Pattern steps from a compact description: (octave, semitone, velocity, gate, on) per step.
ArpPreset pattern (int sync, int length, int octaves, int mode, std::initializer_list<ArpPatternStep> steps)
{
    ArpPreset p;
    p.sync = sync;
    p.length = length;
    p.octaves = octaves;
    p.mode = mode;
    // k counts the described steps, which fill the array from index 0; the loop after them repeats
    // them cyclically, so two described steps give 0,1,0,1 and so on. The k > 0 guard leaves an
    // empty description's steps at their defaults.
    int k = 0;
    for (const auto& s : steps)
        p.steps[(size_t) k++] = s;
    // Later steps repeat the described ones, so a longer ARPLEN keeps the figure.
    for (int i = k; i < ArpPreset::kNumSteps && k > 0; ++i)
        p.steps[(size_t) i] = p.steps[(size_t) (i % k)];
    return p;
}

// ARPSYNC items: 11 thirty-second notes, 14 sixteenths, 17 eighths, 20 quarters (a clip plays at
// its written tempo only at one step per beat).
constexpr int kSync32 = 11, kSync16 = 14, kSync8 = 17, kSyncQuarter = 20;
} // namespace

// Builds the clip list afresh on every call, and the other functions here call it again instead of
// caching it; makePatterns relies on Bass Groove being first.
std::vector<NamedClip> makeClips()
{
    std::vector<NamedClip> c;
    // Bass Groove spans eight quarters; its first note, start 0 and length 0.75, becomes on at
    // tick 0 and off at tick 71.
    c.push_back ({ "Bass Groove", toEvents ({ { 0, 0.75, 36, 1.0f }, { 0.75, 0.25, 36, 0.8f }, { 1.5, 0.5, 48, 0.9f },
                                               { 2, 0.5, 39, 1.0f }, { 2.5, 0.5, 41, 0.8f }, { 3, 0.75, 43, 1.0f },
                                               { 3.75, 0.25, 46, 0.7f }, { 4, 0.75, 36, 1.0f }, { 5, 0.5, 48, 0.9f },
                                               { 5.5, 0.5, 46, 0.8f }, { 6, 1.0, 43, 1.0f }, { 7, 1.0, 41, 0.9f } }) });
    // The notes of each chord share a start, so their note-ons land on one tick (0.5 quarters =
    // 48).
    c.push_back ({ "House Chords", toEvents ({ { 0.5, 0.4, 57, 1.0f }, { 0.5, 0.4, 60, 1.0f }, { 0.5, 0.4, 64, 1.0f },
                                                { 1.5, 0.4, 57, 0.9f }, { 1.5, 0.4, 60, 0.9f }, { 1.5, 0.4, 64, 0.9f },
                                                { 2.5, 0.4, 55, 1.0f }, { 2.5, 0.4, 59, 1.0f }, { 2.5, 0.4, 62, 1.0f },
                                                { 3.5, 0.4, 55, 0.9f }, { 3.5, 0.4, 59, 0.9f }, { 3.5, 0.4, 64, 0.9f } }) });
    c.push_back ({ "Arp Cascade", ostinato ({ 72, 67, 64, 60, 64, 67, 72, 76 }, 0.25, 32, 0.8, 0.95f) });
    c.push_back ({ "Walking Bass", toEvents ({ { 0, 0.9, 36, 1.0f }, { 1, 0.9, 40, 0.9f }, { 2, 0.9, 43, 0.95f }, { 3, 0.9, 45, 0.9f },
                                                { 4, 0.9, 41, 1.0f }, { 5, 0.9, 45, 0.9f }, { 6, 0.9, 48, 0.95f }, { 7, 0.9, 47, 0.9f } }) });
    // Lengths of 3.9 leave a gap before the next chord: the first chord's offs are at tick 373,
    // and the next chord's ons are at 384.
    c.push_back ({ "Pad Progression", toEvents ({ { 0, 3.9, 48, 0.9f }, { 0, 3.9, 55, 0.9f }, { 0, 3.9, 63, 0.9f },
                                                   { 4, 3.9, 44, 0.9f }, { 4, 3.9, 51, 0.9f }, { 4, 3.9, 60, 0.9f } }) });
    c.push_back ({ "Lead Riff", toEvents ({ { 0, 0.5, 72, 1.0f }, { 0.5, 0.5, 75, 0.9f }, { 1, 1.0, 77, 1.0f }, { 2, 0.5, 79, 0.9f },
                                             { 2.5, 0.5, 77, 0.8f }, { 3, 1.0, 75, 1.0f }, { 4, 1.5, 72, 1.0f }, { 6, 1.0, 70, 0.9f },
                                             { 7, 1.0, 72, 1.0f } }) });
    c.push_back ({ "Pluck Ostinato", ostinato ({ 60, 67, 70, 67, 63, 67, 72, 67 }, 0.5, 16, 0.5, 1.0f) });
    c.push_back ({ "Octave Pulse", ostinato ({ 36, 48, 36, 48, 36, 48, 39, 51 }, 0.25, 32, 0.6, 1.0f) });
    return c;
}

// Each pattern gives its sync item, length, octaves and mode, then the steps that pattern()
// repeats through the remaining slots.
std::vector<NamedPattern> makePatterns()
{
    using S = ArpPatternStep;
    std::vector<NamedPattern> p;
    p.push_back ({ "Up Sixteenths", pattern (kSync16, 8, 2, Arp::modeUp, { S { 0, 0, 1.0f, 0.75f, true }, S { 0, 0, 0.7f, 0.5f, true } }) });
    p.push_back ({ "Down Octaves", pattern (kSync16, 16, 3, Arp::modeDown, { S { 0, 0, 1.0f, 0.5f, true }, S { 1, 0, 0.6f, 0.25f, true },
                                                                             S { 0, 0, 0.8f, 0.5f, true }, S { 0, 0, 0.0f, 0.25f, false } }) });
    p.push_back ({ "Played Order", pattern (kSync8, 8, 1, Arp::modeOrder, { S { 0, 0, 1.0f, 1.0f, true }, S { 0, 0, 0.8f, 0.5f, true },
                                                                            S { 0, 7, 0.7f, 0.5f, true }, S { 0, 0, 0.9f, 0.75f, true } }) });
    p.push_back ({ "Random Sparkle", pattern (kSync32, 16, 2, Arp::modeRandom, { S { 1, 0, 0.9f, 0.25f, true }, S { 0, 0, 0.5f, 0.25f, true },
                                                                                 S { 1, 7, 0.7f, 0.25f, true }, S { 0, 0, 0.0f, 0.25f, false } }) });
    p.push_back ({ "Poly Stabs", pattern (kSync16, 8, 1, Arp::modePoly, { S { 0, 0, 1.0f, 0.5f, true }, S { 0, 0, 0.0f, 0.25f, false },
                                                                          S { 0, 0, 0.0f, 0.25f, false }, S { 0, 0, 0.8f, 0.25f, true },
                                                                          S { 0, 0, 0.0f, 0.25f, false }, S { 0, 0, 0.9f, 0.5f, true },
                                                                          S { 0, 0, 0.0f, 0.25f, false }, S { 0, 0, 0.6f, 0.25f, true } }) });
    p.push_back ({ "Trance Gate", pattern (kSync16, 16, 1, Arp::modeVelocity, { S { 0, 0, 1.0f, 1.0f, true }, S { 0, 0, 0.2f, 1.0f, true },
                                                                               S { 0, 0, 0.7f, 1.0f, true }, S { 0, 0, 0.0f, 1.0f, true } }) });
    p.push_back ({ "Octave Bounce", pattern (kSync16, 8, 1, Arp::modeUp, { S { -1, 0, 1.0f, 0.5f, true }, S { 0, 0, 0.7f, 0.5f, true },
                                                                           S { 1, 0, 0.8f, 0.5f, true }, S { 0, 0, 0.6f, 0.5f, true } }) });

    // A single value-initialised step, which pattern() copies into every slot; this preset also
    // carries the events of a clip.
    NamedPattern player { "Clip Groove", pattern (kSyncQuarter, 8, 1, Arp::modeMidiPlayer, { S {} }) };
    // Index 0 is Bass Groove, so reordering makeClips changes this preset.
    player.preset.clip = makeClips()[0].events;
    p.push_back (player);
    return p;
}

// A linear search over a freshly built list; an unknown name trips a debug assertion and returns
// an empty clip.
NamedClip clipNamed (const juce::String& name)
{
    for (auto& c : makeClips())
        if (c.name == name)
            return c;
    jassertfalse;
    return {};
}

// Works like clipNamed: an unknown name asserts in debug builds and returns an empty pattern.
NamedPattern patternNamed (const juce::String& name)
{
    for (auto& p : makePatterns())
        if (p.name == name)
            return p;
    jassertfalse;
    return {};
}

// Writes each clip as midi/<name>.mid from the bytes of clipToMidiData and each pattern through
// writeArpPreset, creating each folder first. Only successful writes are counted; main compares
// the total with the sizes of both lists.
int writeClipsAndPatterns (const juce::File& dataDir)
{
    int count = 0;
    for (const auto& c : makeClips())
    {
        const auto file = dataDir.getChildFile ("midi").getChildFile (c.name + ".mid");
        file.getParentDirectory().createDirectory();
        const auto data = clipToMidiData (c.events);
        if (file.replaceWithData (data.getData(), data.getSize()))
            ++count;
    }
    for (const auto& p : makePatterns())
    {
        const auto file = dataDir.getChildFile ("arp_presets").getChildFile (p.name + ".zpa");
        file.getParentDirectory().createDirectory();
        if (writeArpPreset (file, p.preset))
            ++count;
    }
    return count;
}
} // namespace quenrith::factory
