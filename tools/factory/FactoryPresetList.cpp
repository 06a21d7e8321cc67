// The shipped presets, one recipe each: what the sound is made of, by parameter name.
#include "tools/factory/PresetBuilder.h"

namespace quenrith::factory
{
namespace
{
using B = PresetBuilder;
using Src = ModulationMatrix::Source;

// Common envelope shapes: amplitude (ms, level) and filter.
Settings pluckyAmp() { return { { "ADSRAttack", 1 }, { "ADSRDecay", 400 }, { "ADSRSustain", 0.0f }, { "ADSRRelease", 250 } }; }
Settings padAmp() { return { { "ADSRAttack", 600 }, { "ADSRDecay", 800 }, { "ADSRSustain", 0.8f }, { "ADSRRelease", 1200 } }; }
Settings organAmp() { return { { "ADSRAttack", 3 }, { "ADSRDecay", 50 }, { "ADSRSustain", 1.0f }, { "ADSRRelease", 80 } }; }

// Cutoffs are in Hz, where the filter sits. The sounds below 1 kHz were voiced when the filter
// sat lower than its knob said (100 Hz played at 28 Hz); their values are where they sounded.
// Levels (MAINAMP, oscillator levels) leave every sound 1 dB below full scale for a four-note
// chord held at full velocity and for the factory tests' phrase; the factory tests hold this.
const std::vector<PresetRecipe> kRecipes {
    // The sound at start and after "Initialize": two oscillators, open low-pass, no effects.
    { "", "init", [] (B& b) {
        b.osc (0, "Saw", 0.6f).osc (1, "Square", 0.4f)
            .set ({ { "OSCFINE1", 0.08f }, { "FILTYP", 3 }, { "FILCUT", 6000 }, { "FILRES", 1.5f },
                    { "ADSRAttack", 4 }, { "ADSRDecay", 300 }, { "ADSRSustain", 0.7f }, { "ADSRRelease", 300 }, { "MAINAMP", 0.8f } });
    } },

    //==========================================================================
    { "Bass", "Sub Ladder", [] (B& b) { // mono legato with glide, 4-pole ladder, filter envelope
        b.osc (0, "Saw", 0.7f).osc (1, "Square", 0.5f).osc (2, "Sine", 0.6f)
            .set ({ { "OSCSEMI1", -12 }, { "OSCSEMI2", -12 }, { "KEYMDE", 1 }, { "GLIDE", 0.1f },
                    { "FILTYP", 3 }, { "FILCUT", 175.9f }, { "FILRES", 3 }, { "FADSRAmt", 0.35f }, { "FADSRDecay", 350 },
                    { "FADSRSustain", 0.2f }, { "ADSRDecay", 600 }, { "ADSRSustain", 0.8f }, { "ADSRRelease", 120 } });
    } },
    { "Bass", "FM Growl", [] (B& b) { // FM in musical intervals, envelope on FM depth, overdrive
        b.osc (0, "Sine", 0.9f)
            .set ({ { "OSCSEMI0", -12 }, { "OSCFM0", 0.5f }, { "OSCFMMODE0", 1 }, { "OSCFMTYPE0", 2 }, { "OSCFMRATE0", 0.27f },
                    { "MODADSRAmt0", 1 }, { "MODADSRAttack0", 0 }, { "MODADSRDecay0", 500 }, { "MODADSRSustain0", 0.3f },
                    { "FILTYP", 0 }, { "FILCUT", 2500 }, { "DISTSEL", 0 }, { "DISTDRIVE", 0.6f }, { "DISTMIX", 0.7f },
                    { "DISTAMT", 0.6f }, { "DISTTONE", -0.2f } })
            .route (0, Src::kModEnv1, Dest::fmAmount (0), 0.6f)
            .effects ({ Fx::Distortion });
    } },
    { "Bass", "Reese Unison", [] (B& b) { // detuned unison saws, slow free LFO on the cutoff, chorus
        b.osc (0, "Saw", 0.7f).osc (1, "Saw", 0.6f)
            .set ({ { "OSCSEMI0", -12 }, { "OSCSEMI1", -12 }, { "OSCFINE1", 0.15f }, { "OSCDET0", 0.25f }, { "UNIVOICES0", 5 },
                    { "UNIMODE0", 1 }, { "UNIWIDTH0", 0.6f }, { "FILTYP", 0 }, { "FILCUT", 698.1f }, { "FILRES", 2 },
                    { "LFO1VOL", 0.8f }, { "LFO1SPD", 0.01f }, { "CHRSEL", 1 }, { "CHORUSMIX", 40 }, { "CHORUSDEPTH", 40 } })
            .route (0, Src::kLfo1, Dest::Cutoff, 0.25f)
            .effects ({ Fx::Chorus });
    } },
    { "Bass", "Formant Wobble", [] (B& b) { // vowel wave, state-variable low-pass, tempo-synced LFO 2
        b.osc (0, "Throat Growl.zvw", 0.9f).osc (1, "Sine", 0.5f)
            .set ({ { "OSCSEMI0", -12 }, { "OSCSEMI1", -24 }, { "FILTYP", 6 }, { "FILCUT", 299.2f }, { "FILRES", 4 },
                    { "LFO2VOL", 1 }, { "LFO2SYN", 1 }, { "LFO2SPD", 0.3f }, { "LFO2RETRIG", 1 },
                    { "DISTSEL", 3 }, { "DISTDRIVE", 0.4f }, { "DISTMIX", 0.5f }, { "DISTAMT", 0.5f }, { "MAINAMP", 0.48f } })
            .route (0, Src::kLfo2, Dest::Cutoff, 0.5f)
            .effects ({ Fx::Distortion });
    } },
    { "Bass", "Acid Squelch", [] (B& b) { // 2-pole ladder near self-oscillation, velocity to cutoff, ping-pong delay
        b.osc (0, "Saw", 0.8f)
            .set ({ { "OSCSEMI0", -12 }, { "KEYMDE", 1 }, { "GLIDE", 0.05f }, { "FILTYP", 0 }, { "FILCUT", 240.9f }, { "FILRES", 7 },
                    { "FILOD", 1.6f }, { "FADSRAmt", 0.3f }, { "FADSRDecay", 200 }, { "FADSRSustain", 0 },
                    { "DELAYSEL", 1 }, { "DELAYSYNC", 1 }, { "DELAYTIME", 600 }, { "DELAYFB", 40 }, { "DELAYMIX", 25 } })
            .route (0, Src::kVelocity, Dest::Cutoff, 0.2f)
            .effects ({ Fx::Delay });
    } },

    //==========================================================================
    { "Lead", "Sync Lead", [] (B& b) { // shaped wave, mod wheel brings in vibrato through LFO 1's depth
        b.osc (0, "Sync Sweep.zvw", 0.7f).osc (1, "Saw", 0.5f)
            .set ({ { "OSCFINE1", -0.1f }, { "FILTYP", 3 }, { "FILCUT", 4000 }, { "FILRES", 2 }, { "LFO1VOL", 0 },
                    { "LFO1SPD", 0.18f }, { "KEYMDE", 1 }, { "GLIDE", 0.06f },
                    { "DELAYSEL", 0 }, { "DELAYTIME", 320 }, { "DELAYFB", 35 }, { "DELAYMIX", 20 } })
            .route (0, Src::kLfo1, Dest::AllPitch, 0.04f)
            .route (1, Src::kModWheel, Dest::Lfo1Depth, 1)
            .route (2, Src::kPitchWheel, Dest::AllPitch, 2.0f / 12.0f)
            .set ({ { "BENDUP", 0 }, { "BENDDOWN", 0 } }) // the slot above bends
            .effects ({ Fx::Delay });
    } },
    { "Lead", "Vowel Lead", [] (B& b) { // two vowel waves crossfaded by a modulation envelope
        b.osc (0, "Vowel A.zvw", 0.9f).osc (1, "Vowel O.zvw", 0.0f)
            .set ({ { "MODADSRAmt1", 1 }, { "MODADSRAttack1", 700 }, { "MODADSRDecay1", 400 }, { "MODADSRSustain1", 0.6f },
                    { "ADSRAttack", 30 }, { "ADSRSustain", 0.9f }, { "FILTYP", 3 }, { "FILCUT", 9000 },
                    { "REVERBMIX", 18 }, { "REVERBSIZE", 1800 }, { "MAINAMP", 0.72f } })
            .route (0, Src::kModEnv2, Dest::oscVolume (1), 0.9f)
            .route (1, Src::kModEnv2, Dest::oscVolume (0), -0.6f)
            .effects ({ Fx::Reverb });
    } },
    { "Lead", "Flanged Square", [] (B& b) { // square through the flanger, 2-pole high-pass, equaliser lift
        b.osc (0, "Square", 0.7f).osc (1, "Square", 0.3f)
            .set ({ { "OSCSEMI1", 12 }, { "FILTYP", 1 }, { "FILCUT", 240.9f }, { "FILRES", 2 },
                    { "CHRSEL", 2 }, { "CHORUSMIX", 60 }, { "CHORUSDEPTH", 70 }, { "CHORUSRATE", 0.4f },
                    { "EQHGAIN", 4 }, { "EQMGAIN", -6 }, { "EQMFREQ", 800 }, { "MAINAMP", 0.57f } })
            .effects ({ Fx::Chorus, Fx::Equaliser });
    } },
    { "Lead", "Screamer", [] (B& b) { // unison saws, hard clipping, then phaser (distortion first in the chain)
        b.osc (0, "Saw", 0.6f)
            .set ({ { "OSCDET0", 0.15f }, { "UNIVOICES0", 7 }, { "UNIMODE0", 2 }, { "UNIWIDTH0", 0.8f },
                    { "FILTYP", 3 }, { "FILCUT", 3000 }, { "FILRES", 4 },
                    { "DISTSEL", 2 }, { "DISTDRIVE", 0.7f }, { "DISTMIX", 0.8f }, { "DISTAMT", 0.7f },
                    { "PHRSEL", 1 }, { "PHASERMIX", 0.5f }, { "PHASERDEPTH", 70 }, { "PHASERRATE", 0.3f } })
            .route (0, Src::kPitchWheel, Dest::AllPitch, 2.0f / 12.0f)
            .set ({ { "BENDUP", 0 }, { "BENDDOWN", 0 } }) // the slot above bends
            .effects ({ Fx::Distortion, Fx::Phaser })
            .order ({ Fx::Distortion, Fx::Phaser, Fx::Chorus, Fx::Delay, Fx::Reverb, Fx::Equaliser });
    } },
    { "Lead", "Glass Bell Lead", [] (B& b) { // FM in carrier ratios on an additive wave, band-pass SVF
        b.osc (0, "Glass Squares.zvw", 0.8f)
            .set ({ { "OSCSEMI0", 12 }, { "OSCFM0", 0.3f }, { "OSCFMMODE0", 4 }, { "OSCFMTYPE0", 0 }, { "OSCFMRATE0", 0.5f },
                    { "FILTYP", 8 }, { "FILCUT", 2500 }, { "FILRES", 2 }, { "ADSRDecay", 900 }, { "ADSRSustain", 0.4f },
                    { "ADSRRelease", 900 }, { "REVERBMIX", 25 }, { "MAINAMP", 0.72f } })
            .route (0, Src::kVelocity, Dest::fmAmount (0), 0.4f)
            .effects ({ Fx::Reverb });
    } },

    //==========================================================================
    { "Pad", "Choir Pad", [] (B& b) { // wide unison choir wave, cathedral reverb, chorus
        b.osc (0, "Choir Ah.zvw", 0.8f)
            .set ({ { "OSCDET0", 0.2f }, { "UNIVOICES0", 9 }, { "UNIMODE0", 2 }, { "UNIWIDTH0", 1 }, { "UNIMIX0", 0.9f } })
            .set (padAmp())
            .set ({ { "FILTYP", 3 }, { "FILCUT", 12000 }, { "REVSEL", 1 }, { "REVERBMIX", 35 }, { "REVERBSIZE", 3500 },
                    { "CHRSEL", 1 }, { "CHORUSMIX", 30 } })
            .effects ({ Fx::Chorus, Fx::Reverb });
    } },
    { "Pad", "Warm Strings", [] (B& b) { // unison saws, slow pan LFO, shelving equaliser
        b.osc (0, "Saw", 0.6f).osc (1, "Soft Saw.zvw", 0.5f)
            .set ({ { "OSCDET0", 0.12f }, { "UNIVOICES0", 7 }, { "UNIWIDTH0", 0.7f }, { "OSCFINE1", 0.05f },
                    { "FILTYP", 0 }, { "FILCUT", 2200 }, { "LFO1VOL", 0.7f }, { "LFO1SPD", 0.005f } })
            .set (padAmp())
            .set ({ { "EQLGAIN", -6 }, { "EQLFREQ", 200 }, { "EQHGAIN", 3 }, { "REVERBMIX", 25 } })
            .route (0, Src::kLfo1, Dest::Pan, 0.6f)
            .effects ({ Fx::Equaliser, Fx::Reverb });
    } },
    { "Pad", "Glass Pad", [] (B& b) { // the oscillator's own custom wavetable, 4-pole high-pass, phaser
        b.customWave (0, "Bell Partials", 0.8f).customWave (1, "Octave Fifth", 0.6f)
            .set ({ { "OSCSEMI0", 12 }, { "FILTYP", 4 }, { "FILCUT", 395.2f }, { "FILRES", 2 } })
            .set (padAmp())
            .set ({ { "PHRSEL", 2 }, { "PHASERMIX", 0.6f }, { "PHASERRATE", 0.15f }, { "PHASERDEPTH", 80 }, { "REVERBMIX", 30 } })
            .effects ({ Fx::Phaser, Fx::Reverb });
    } },
    { "Pad", "Noise Sweep", [] (B& b) { // noise and triangle through a 4-pole band-pass swept by synced LFO 2
        b.osc (0, "Noise", 0.5f).osc (1, "Triangle", 0.7f)
            .set ({ { "FILTYP", 5 }, { "FILCUT", 1200 }, { "FILRES", 3 }, { "LFO2VOL", 1 }, { "LFO2SYN", 1 }, { "LFO2SPD", 0.72f } })
            .set (padAmp())
            .set ({ { "REVERBMIX", 40 }, { "REVERBSIZE", 4000 }, { "REVERBDAMP", 0.4f } })
            .route (0, Src::kLfo2, Dest::Cutoff, 0.3f)
            .effects ({ Fx::Reverb });
    } },
    { "Pad", "Vowel Morph", [] (B& b) { // modulation envelopes move two vowels through a state-variable band-pass
        b.osc (0, "Vowel I.zvw", 0.8f).osc (1, "Vowel U.zvw", 0.0f)
            .set ({ { "MODADSRAmt2", 1 }, { "MODADSRAttack2", 1500 }, { "MODADSRSustain2", 1 },
                    { "MODADSRAmt3", 1 }, { "MODADSRAttack3", 2000 }, { "MODADSRDecay3", 1000 }, { "MODADSRSustain3", 0.5f },
                    { "FILTYP", 8 }, { "FILCUT", 899 }, { "FILRES", 1.5f } })
            .set (padAmp())
            .set ({ { "CHRSEL", 0 }, { "CHORUSMIX", 50 }, { "REVERBMIX", 30 } })
            .route (0, Src::kModEnv3, Dest::oscVolume (1), 0.9f)
            .route (1, Src::kModEnv4, Dest::Cutoff, 0.2f)
            .effects ({ Fx::Chorus, Fx::Reverb });
    } },

    //==========================================================================
    { "Keys", "Tine Piano", [] (B& b) { // the modal piano instrument, velocity to brightness, tremolo
        b.osc (0, "Tine Piano.zi2", 0.8f)
            .set ({ { "ADSRDecay", 1500 }, { "ADSRSustain", 0.3f }, { "ADSRRelease", 300 }, { "FILTYP", 3 }, { "FILCUT", 1500 },
                    { "LFO1VOL", 0.6f }, { "LFO1SPD", 0.15f }, { "CHRSEL", 1 }, { "CHORUSMIX", 25 }, { "MAINAMP", 0.66f } })
            .route (0, Src::kVelocity, Dest::Cutoff, 0.4f)
            .route (1, Src::kLfo1, Dest::Pan, 0.4f)
            .effects ({ Fx::Chorus });
    } },
    { "Keys", "Drawbar Organ", [] (B& b) { // additive organ wave, vibrato chorus, soft clip
        b.osc (0, "Drawbar Organ.zvw", 0.8f)
            .set (organAmp())
            .set ({ { "CHRSEL", 0 }, { "CHORUSMIX", 70 }, { "CHORUSRATE", 5.0f }, { "CHORUSDEPTH", 30 },
                    { "DISTSEL", 3 }, { "DISTDRIVE", 0.3f }, { "DISTMIX", 0.4f }, { "DISTAMT", 0.3f } })
            .effects ({ Fx::Chorus, Fx::Distortion })
            .order ({ Fx::Distortion, Fx::Chorus, Fx::Reverb, Fx::Delay, Fx::Phaser, Fx::Equaliser });
    } },
    { "Keys", "FM Keys", [] (B& b) { // FM in free semitones, envelope and velocity on FM depth
        b.osc (0, "Sine", 0.8f).osc (1, "Sine", 0.3f)
            .set ({ { "OSCSEMI1", 12 }, { "OSCFM0", 0.35f }, { "OSCFMMODE0", 2 }, { "OSCFMTYPE0", 0 }, { "OSCFMRATE0", 0.6f },
                    { "MODADSRAmt0", 1 }, { "MODADSRDecay0", 700 }, { "MODADSRSustain0", 0.1f },
                    { "ADSRDecay", 1200 }, { "ADSRSustain", 0.4f }, { "ADSRRelease", 400 }, { "MAINAMP", 0.56f } })
            .route (0, Src::kModEnv1, Dest::fmAmount (0), 0.5f)
            .route (1, Src::kVelocity, Dest::fmAmount (0), 0.3f)
            .effects ({});
    } },
    { "Keys", "Funk Clav", [] (B& b) { // narrow pulse wave, state-variable high-pass, punch distortion
        b.osc (0, "Pulse 25.zvw", 0.8f)
            .set ({ { "FILTYP", 7 }, { "FILCUT", 496.5f }, { "FILRES", 2 }, { "ADSRDecay", 250 }, { "ADSRSustain", 0.2f },
                    { "ADSRRelease", 60 }, { "DISTSEL", 4 }, { "DISTDRIVE", 0.5f }, { "DISTMIX", 0.6f }, { "DISTAMT", 0.5f },
                    { "MAINAMP", 0.47f } })
            .effects ({ Fx::Distortion });
    } },
    { "Keys", "Lo-Fi Keys", [] (B& b) { // stepped wave, decimator, narrow equaliser; the chain runs backwards
        b.osc (0, "Stepped Sine.zvw", 0.8f).osc (1, "Triangle", 0.4f)
            .set ({ { "ADSRDecay", 900 }, { "ADSRSustain", 0.5f }, { "FILTYP", 3 }, { "FILCUT", 3500 },
                    { "DISTSEL", 1 }, { "DISTDRIVE", 0.5f }, { "DISTMIX", 0.7f }, { "DISTAMT", 0.6f },
                    { "EQLGAIN", -12 }, { "EQLFREQ", 300 }, { "EQHGAIN", -10 }, { "EQHFREQ", 4000 }, { "REVERBMIX", 15 }, { "MAINAMP", 1.45f } })
            .effects ({ Fx::Distortion, Fx::Equaliser, Fx::Reverb })
            .order ({ Fx::Equaliser, Fx::Distortion, Fx::Phaser, Fx::Chorus, Fx::Delay, Fx::Reverb });
    } },

    //==========================================================================
    { "Pluck", "Harp String", [] (B& b) { // the plucked-string instrument in a hall
        b.osc (0, "Plucked String.zi2", 0.8f)
            .set ({ { "ADSRDecay", 1500 }, { "ADSRSustain", 0.0f }, { "ADSRRelease", 600 }, { "REVERBMIX", 30 }, { "REVERBSIZE", 2500 }, { "MAINAMP", 1.35f } })
            .effects ({ Fx::Reverb });
    } },
    { "Pluck", "Koto Echo", [] (B& b) { // plucked string plus a shaped wave, synced ping-pong delay
        b.osc (0, "Plucked String.zi2", 0.8f).osc (1, "Asym Drive.zvw", 0.4f)
            .set ({ { "MAINAMP", 1.55f }, { "OSCSEMI0", 12 }, { "ADSRDecay", 1200 }, { "ADSRSustain", 0.0f }, { "FILTYP", 2 }, { "FILCUT", 2500 },
                    { "DELAYSEL", 1 }, { "DELAYSYNC", 1 }, { "DELAYTIME", 900 }, { "DELAYFB", 50 }, { "DELAYMIX", 35 }, { "DELAYFILTER", 0.3f } })
            .effects ({ Fx::Delay });
    } },
    { "Pluck", "Synth Pluck", [] (B& b) { // fast filter envelope on a 4-pole ladder
        b.osc (0, "Saw", 0.6f).osc (1, "Square", 0.4f)
            .set ({ { "OSCFINE1", 0.1f }, { "FILTYP", 3 }, { "FILCUT", 192.6f }, { "FILRES", 3 }, { "FADSRAmt", 0.45f }, { "FADSRDecay", 180 },
                    { "FADSRSustain", 0.0f }, { "DELAYTIME", 375 }, { "DELAYMIX", 20 }, { "MAINAMP", 1.5f } })
            .set (pluckyAmp())
            .effects ({ Fx::Delay });
    } },
    { "Pluck", "Bell Pluck", [] (B& b) { // inharmonic-sounding partials through a state-variable low-pass
        b.osc (0, "Bell Partials.zvw", 0.8f)
            .set ({ { "FILTYP", 6 }, { "FILCUT", 5000 }, { "ADSRDecay", 900 }, { "ADSRSustain", 0 }, { "ADSRRelease", 900 },
                    { "REVERBMIX", 30 }, { "REVERBDELAY", 30 } })
            .effects ({ Fx::Reverb });
    } },

    //==========================================================================
    { "Arp", "Up Sixteenths", [] (B& b) { // the up pattern over two octaves
        b.osc (0, "Saw", 0.6f).osc (1, "Hollow Square.zvw", 0.4f)
            .set ({ { "FILTYP", 3 }, { "FILCUT", 899 }, { "FILRES", 3 }, { "FADSRAmt", 0.3f }, { "FADSRDecay", 120 }, { "FADSRSustain", 0 } })
            .set (pluckyAmp())
            .set ({ { "DELAYSYNC", 1 }, { "DELAYTIME", 900 }, { "DELAYMIX", 25 } })
            .arpeggiate (patternNamed ("Up Sixteenths").preset)
            .effects ({ Fx::Delay });
    } },
    { "Arp", "Random Sparkle", [] (B& b) { // random order in thirty-seconds, bright FM sine
        b.osc (0, "Sine", 0.8f)
            .set ({ { "OSCSEMI0", 12 }, { "OSCFM0", 0.2f }, { "OSCFMMODE0", 3 }, { "OSCFMRATE0", 0.5f }, { "ADSRDecay", 150 }, { "ADSRSustain", 0 },
                    { "REVERBMIX", 35 }, { "MAINAMP", 1.99f } })
            .arpeggiate (patternNamed ("Random Sparkle").preset)
            .effects ({ Fx::Reverb });
    } },
    { "Arp", "Trance Gate", [] (B& b) { // velocity mode: the pattern's step levels gate a pad
        b.osc (0, "Saw", 0.6f).osc (1, "Comb Saw.zvw", 0.5f)
            .set ({ { "OSCDET0", 0.1f }, { "FILTYP", 0 }, { "FILCUT", 3000 }, { "MAINAMP", 0.02f } })
            .arpeggiate (patternNamed ("Trance Gate").preset)
            .route (0, Src::kArpVelocity, Dest::Gain, 1.0f)
            .set ({ { "REVERBMIX", 20 } })
            .effects ({ Fx::Reverb });
    } },
    { "Arp", "Clip Player Bass", [] (B& b) { // the MIDI player looping a stored bass clip
        b.osc (0, "Square", 0.7f).osc (1, "Sine", 0.6f)
            .set ({ { "OSCSEMI1", -12 }, { "FILTYP", 3 }, { "FILCUT", 599.1f }, { "FILRES", 2 }, { "FADSRAmt", 0.25f }, { "FADSRDecay", 200 },
                    { "FADSRSustain", 0.1f } })
            .arpeggiate (patternNamed ("Clip Groove").preset);
    } },
    { "Arp", "Poly Stabs", [] (B& b) { // poly mode: every held key on each step, with an organ wave
        b.osc (0, "Octave Fifth.zvw", 0.7f).osc (1, "Saw", 0.3f)
            .set ({ { "FILTYP", 3 }, { "FILCUT", 2000 }, { "ADSRDecay", 200 }, { "ADSRSustain", 0.3f },
                    { "PHRSEL", 0 }, { "PHASERMIX", 0.4f }, { "PHASERRATE", 2 }, { "MAINAMP", 0.7f } })
            .arpeggiate (patternNamed ("Poly Stabs").preset)
            .effects ({ Fx::Phaser });
    } },

    //==========================================================================
    { "FX", "Noise Riser", [] (B& b) { // modulation envelope sweeps a 4-pole high-pass on noise
        b.osc (0, "Noise", 0.6f).osc (1, "Saw", 0.2f)
            .set ({ { "FILTYP", 4 }, { "FILCUT", 28.2f }, { "FILRES", 3 }, { "MODADSRAmt0", 1 }, { "MODADSRAttack0", 2500 },
                    { "MODADSRSustain0", 1 }, { "ADSRAttack", 800 }, { "PHASERMIX", 0.5f }, { "REVERBMIX", 40 }, { "MAINAMP", 1.99f } })
            .route (0, Src::kModEnv1, Dest::Cutoff, 0.7f)
            .route (1, Src::kModEnv1, Dest::oscPitch (1), 0.3f)
            .effects ({ Fx::Phaser, Fx::Reverb });
    } },
    { "FX", "Laser Zap", [] (B& b) { // pitch dive from a fast modulation envelope, feedback delay
        b.osc (0, "Sine", 0.8f).osc (1, "Triangle", 0.4f)
            .set ({ { "OSCSEMI0", 12 }, { "MODADSRAmt1", 1 }, { "MODADSRDecay1", 250 }, { "MODADSRSustain1", 0 },
                    { "OSCFM0", 0.4f }, { "OSCFMMODE0", 1 }, { "OSCFMRATE0", 0.5f }, { "ADSRDecay", 400 }, { "ADSRSustain", 0.2f },
                    { "DELAYTIME", 230 }, { "DELAYFB", 60 }, { "DELAYMIX", 35 }, { "MAINAMP", 0.66f } })
            .route (0, Src::kModEnv2, Dest::oscPitch (0), 0.6f)
            .route (1, Src::kModEnv2, Dest::oscPitch (1), 0.6f)
            .effects ({ Fx::Delay });
    } },
    { "FX", "Bit Crusher", [] (B& b) { // decimated square, mid-boost equaliser, chain in reverse order
        b.osc (0, "Square", 0.6f).osc (1, "Folded Sine.zvw", 0.5f)
            .set ({ { "OSCSEMI1", 7 }, { "DISTSEL", 1 }, { "DISTDRIVE", 0.8f }, { "DISTMIX", 1 }, { "DISTAMT", 0.8f },
                    { "EQMGAIN", 9 }, { "EQMFREQ", 1500 }, { "EQLGAIN", -10 }, { "MAINAMP", 0.6f } })
            .effects ({ Fx::Distortion, Fx::Equaliser })
            .order ({ Fx::Equaliser, Fx::Distortion, Fx::Phaser, Fx::Chorus, Fx::Delay, Fx::Reverb });
    } },
    { "FX", "Space Drone", [] (B& b) { // custom LFO shape on the cutoff, unison folded wave, huge reverb
        b.osc (0, "Folded Sine.zvw", 0.7f).osc (1, "Tanh Sine.zvw", 0.5f)
            .set ({ { "OSCSEMI0", -12 }, { "OSCDET0", 0.3f }, { "UNIVOICES0", 12 }, { "UNIWIDTH0", 1 },
                    { "FILTYP", 3 }, { "FILCUT", 1200 }, { "FILRES", 3 }, { "LFO1VOL", 1 }, { "LFO1SPD", 0.1f } })
            .lfoShape (0, waveNamed ("Phase Bend"))
            .set (padAmp())
            .set ({ { "REVSEL", 1 }, { "REVERBMIX", 50 }, { "REVERBSIZE", 5000 }, { "DELAYSYNC", 1 }, { "DELAYTIME", 1400 },
                    { "DELAYMIX", 25 }, { "DELAYFB", 60 } })
            .route (0, Src::kLfo1, Dest::Cutoff, 0.3f)
            .effects ({ Fx::Delay, Fx::Reverb });
    } },
};
} // namespace

const std::vector<PresetRecipe>& presetRecipes() { return kRecipes; }
} // namespace quenrith::factory
