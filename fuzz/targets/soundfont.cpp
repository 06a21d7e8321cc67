// SoundFont 2 / ".zi2" instruments: parse any bytes, then play every zone through the player
// at every interpolation, which reads the sample data, loop points and lengths it accepted; a
// layered instrument also plays its notes' layers with the voicing read from the generators.
#include "FuzzFiles.h"
#include "FuzzTarget.h"
#include "engine/SFLoader.h"

#include <cmath>

QUENRITH_FUZZ_TARGET (soundfont)
{
    static SFLoader player;
    auto instrument = SFLoader::parse (data, size);
    if (instrument == nullptr)
        return;
    instrument->loopEnabled = (size & 1) != 0;
    player.setInstrument (std::move (instrument));
    for (int mode = 0; mode < 3; ++mode)
    {
        player.interpolation = mode;
        for (int key : { 0, 60, 127 })
        {
            const int zone = player.findZone (key, 100);
            double positions[2] = { 0.0, 0.0 };
            for (int i = 0; i < 64; ++i)
            {
                double left = 0.0, right = 0.0;
                player.process (left, right, positions, zone, 1.37 + 3.0 * mode, 0.25f * (float) mode, true);
                quenrith::fuzz::check (std::isfinite (left) && std::isfinite (right), "the player's output is finite");
            }
        }
    }

    // A layered instrument: every zone of a few notes with its voicing, through the envelopes,
    // LFOs and filter, released halfway.
    if (const auto* layered = player.instrument(); layered != nullptr && layered->layered)
    {
        static quenrith::SampleLayers layers;
        for (int key : { 0, 60, 127 })
            for (int velocity : { 1, 100 })
            {
                player.startLayers (layers, key, velocity, 44100.0);
                double left[64], right[64];
                for (int half = 0; half < 2; ++half)
                {
                    player.processLayers (layers, left, right, 1.37, 0.0f, true, 64);
                    for (int i = 0; i < 64; ++i)
                        quenrith::fuzz::check (std::isfinite (left[i]) && std::isfinite (right[i]), "the layers' output is finite");
                    layers.release();
                }
            }
    }

    // The file path goes through Load as well now and then (it maps the file).
    if (size > 0 && data[0] == 'Z')
    {
        const auto file = quenrith::fuzz::writeScratchFile ("input.zi2", data, size);
        player.Load (file.getFullPathName());
    }
}
