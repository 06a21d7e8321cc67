// quenrith-sf2: lists the presets of a SoundFont 2 file and extracts one of them into a ".zi2"
// sample instrument for the data directory. Errors: one line on stderr and exit status 2.
#include "tools/sf2/FluidCompare.h"
#include "tools/sf2/SoundFontImport.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
// Printed by usage() whenever the arguments fit none of these forms; compare's --preset may
// repeat, and the presets are compared in the order given.
constexpr const char* kUsage = "usage: quenrith-sf2 list FILE.sf2\n"
                               "       quenrith-sf2 extract FILE.sf2 --preset BANK:PROGRAM --out NAME.zi2\n"
                               "       quenrith-sf2 compare FILE.sf2 [--preset BANK:PROGRAM]... [--fluidsynth PATH]\n";

// Each failing command hands this 2 back through main, so it becomes the process exit status.
int fail (const juce::String& message)
{
    std::fprintf (stderr, "quenrith-sf2: %s\n", message.toRawUTF8());
    return 2;
}

// Returns the same status 2 as fail, so a misuse and a failed command look alike to a caller.
int usage()
{
    std::fputs (kUsage, stderr);
    return 2;
}

// Relative paths resolve against the current working directory, while getChildFile keeps an
// absolute path as it is.
juce::File argumentFile (const char* text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (text));
}

// "BANK:PROGRAM", each 0..127 (bank up to 16383).
bool parsePreset (const juce::String& text, int& bank, int& program)
{
    const auto b = text.upToFirstOccurrenceOf (":", false, false);
    const auto p = text.fromFirstOccurrenceOf (":", false, false);
    // containsOnly is true for an empty string, hence the separate isEmpty checks. The length caps
    // keep getIntValue inside int range before the limits are checked: "0:0" passes, "1:" fails on
    // the empty program, and "99999:0" parses but fails against kMaxBank.
    if (! text.contains (":") || ! b.containsOnly ("0123456789") || ! p.containsOnly ("0123456789") || b.isEmpty()
        || p.isEmpty() || b.length() > 5 || p.length() > 3)
        return false;
    bank = b.getIntValue();
    program = p.getIntValue();
    // bank and program are written even when this returns false, so callers must not use them
    // then.
    return bank <= quenrith::sf2::SoundFontFile::kMaxBank && program <= quenrith::sf2::SoundFontFile::kMaxProgram;
}

int list (const juce::File& file)
{
    quenrith::sf2::SoundFontFile sf;
    juce::String error;
    if (! sf.load (file, error))
        return fail (error);
    int leftOut = 0;
    // presets() counts into leftOut the presets it does not return; they are reported once, after
    // the listing.
    for (const auto& p : sf.presets (&leftOut))
    {
        std::printf ("%3d:%-3d  %s\n", p.bank, p.program, p.name.toRawUTF8());
        // Below each preset: its zones, how many sound together, what they use, what is not carried.
        SF2Writer none;
        // Each listed preset is extracted into the writer `none` so that its report can be
        // printed; a preset that fails is listed with its error and the loop goes on.
        const auto r = sf.extract (p.bank, p.program, none, quenrith::sf2::SoundFontFile::kMaxPoints, true);
        if (! r.ok)
        {
            std::printf ("         cannot be extracted: %s\n", r.error.toRawUTF8());
            continue;
        }
        // Subtracting the pairs counts each stereo pair once: 10 source zones with 2 pairs by link
        // and 1 by pan print as "7 zones (3 stereo pairs)".
        const int pairs = r.report.stereoByLink + r.report.stereoByPan;
        std::printf ("         %d zones (%d stereo pairs), up to %d sounding together; uses: %s\n",
                     r.report.sourceZones - pairs, pairs, r.report.layers,
                     r.report.uses.isEmpty() ? "samples only" : r.report.uses.joinIntoString (", ").toRawUTF8());
        for (const auto& note : r.report.notes)
            std::printf ("         note: %s\n", note.toRawUTF8());
    }
    // This is only a warning on stderr: the exit status stays 0.
    if (leftOut > 0)
        std::fprintf (stderr, "quenrith-sf2: %d preset(s) with a bank above %d or a program above %d left out: no host can select them\n",
                      leftOut, quenrith::sf2::SoundFontFile::kMaxBank, quenrith::sf2::SoundFontFile::kMaxProgram);
    return 0;
}

int extract (const juce::File& file, int bank, int program, const juce::File& out)
{
    // The name is checked before the SoundFont is read, so a wrong ending fails without any
    // extraction work.
    if (out.getFileExtension() != ".zi2")
        return fail ("the output file name must end in \".zi2\" (the data directory lists instruments by that ending): "
                     + out.getFullPathName());
    const auto result = quenrith::sf2::extractToFile (file, bank, program, out);
    if (! result.ok)
        return fail (result.error);

    const auto& r = result.report;
    std::printf ("%s: preset %d:%d \"%s\", %d zones (%d stereo) from %d SoundFont zones, %.1f MB of samples\n",
                 out.getFileName().toRawUTF8(), bank, program, r.presetName.toRawUTF8(), r.outputZones,
                 r.stereoByLink + r.stereoByPan, r.sourceZones, (double) r.samplePoints * 2.0 / 1.0e6);
    if (r.layers > 1)
        std::printf ("  up to %d zones sound together on one note\n", r.layers);
    if (r.filledCells > 0)
        std::printf ("  keys or velocities without a zone play the nearest key's zones\n");
    if (r.retunedSamples > 0)
        std::printf ("  %d samples resampled to fold in their fine tuning\n", r.retunedSamples);
    for (const auto& note : r.notes)
        std::printf ("  note: %s\n", note.toRawUTF8());
    return 0;
}
// Piano, strings, a pad, a choir, an organ, a flute, a plucked string and a bass of a General
// MIDI set.
const std::pair<int, int> kComparedPresets[] = { { 0, 0 }, { 0, 48 }, { 0, 89 }, { 0, 52 },
                                                 { 0, 16 }, { 0, 73 }, { 0, 24 }, { 0, 33 } };

// presets is taken by value so that the default set can be filled in here when the caller gave
// none.
int compare (const juce::File& file, std::vector<std::pair<int, int>> presets, const juce::File& fluidsynth)
{
    // Both paths are checked before any temporary folder is made, so these failures leave nothing
    // behind.
    if (! file.existsAsFile())
        return fail ("cannot open " + file.getFullPathName() + ": no such file");
    if (! fluidsynth.existsAsFile())
        return fail ("cannot find FluidSynth at " + fluidsynth.getFullPathName() + " (install Debian's fluidsynth or give --fluidsynth PATH)");
    if (presets.empty())
        presets.assign (std::begin (kComparedPresets), std::end (kComparedPresets));

    // Only the unique name is used: a folder is created at that path.
    juce::TemporaryFile folderName;
    const auto work = folderName.getFile();
    if (! work.createDirectory())
        return fail ("cannot make a temporary folder " + work.getFullPathName());
    // The synth starts from its default sound: an application folder of its own, no data search.
    ::setenv ("QUENRITH_APP_DIR", work.getChildFile ("app").getFullPathName().toRawUTF8(), 1);
    ::setenv ("QUENRITH_NO_DATA_SEARCH", "1", 1);
    const auto schedule = quenrith::sf2::CompareSchedule::standard();
    std::vector<quenrith::sf2::PresetComparison> results;
    for (const auto& [bank, program] : presets)
    {
        auto r = quenrith::sf2::comparePreset (fluidsynth, file, bank, program, schedule, work);
        // When the comparison yields no name, the row is labelled "bank:program", e.g. "0:48".
        if (r.name.isEmpty())
            r.name = juce::String (bank) + ":" + juce::String (program);
        // Progress goes to stderr so that stdout carries only the final table.
        std::fprintf (stderr, "%s done\n", r.name.toRawUTF8());
        results.push_back (std::move (r));
    }
    // The folder is removed only after every preset has been rendered.
    work.deleteRecursively();
    // The keys and velocities in this header are fixed text; they match
    // CompareSchedule::standard() as its declaration describes it.
    std::printf ("%s: Quenrith (extract + play) against FluidSynth, keys 36..96 every 6, velocities 64 and 127\n%s",
                 file.getFileName().toRawUTF8(), quenrith::sf2::formatComparison (results).toRawUTF8());
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Every command needs at least the command word and the SoundFont path.
    if (argc < 3)
        return usage();
    const juce::String command (argv[1]);
    const auto file = argumentFile (argv[2]);

    // list takes no further arguments; a list with extras falls through to usage at the end.
    if (command == "list" && argc == 3)
        return list (file);

    if (command == "extract")
    {
        juce::String preset, out;
        // Options may come in any order, and a repeated option keeps its last value. An unknown
        // option, or one without a following value, ends in usage.
        for (int i = 3; i < argc; ++i)
        {
            const juce::String a (argv[i]);
            if (a == "--preset" && i + 1 < argc)
                preset = argv[++i];
            else if (a == "--out" && i + 1 < argc)
                out = juce::String::fromUTF8 (argv[++i]);
            else
                return usage();
        }
        int bank = 0, program = 0;
        if (preset.isEmpty() || out.isEmpty())
            return usage();
        if (! parsePreset (preset, bank, program))
            return fail ("--preset takes BANK:PROGRAM, for example 0:0 (bank 0..16383, program 0..127), not \"" + preset + "\"");
        return extract (file, bank, program, argumentFile (out.toRawUTF8()));
    }
    if (command == "compare")
    {
        std::vector<std::pair<int, int>> presets;
        auto fluidsynth = juce::File ("/usr/bin/fluidsynth");
        for (int i = 3; i < argc; ++i)
        {
            const juce::String a (argv[i]);
            // Each --preset is checked as soon as it is read, so a bad one stops the run before
            // any rendering.
            int bank = 0, program = 0;
            if (a == "--preset" && i + 1 < argc)
            {
                const juce::String text (argv[++i]);
                if (! parsePreset (text, bank, program))
                    return fail ("--preset takes BANK:PROGRAM, for example 0:0 (bank 0..16383, program 0..127), not \"" + text + "\"");
                presets.push_back ({ bank, program });
            }
            else if (a == "--fluidsynth" && i + 1 < argc)
                fluidsynth = argumentFile (argv[++i]);
            else
                return usage();
        }
        // Without any --preset, compare falls back to kComparedPresets.
        return compare (file, presets, fluidsynth);
    }
    return usage();
}
