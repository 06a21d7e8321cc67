// Every control of the editor where the design puts it, in window coordinates. The numbers are
// the design's own (absolute, or a page's origin plus the child's place), written out here rather
// than read from the layout table, so that a wrong entry in the table fails.
#include "gui/editor/EditorTestSupport.h"

namespace
{
struct Expected
{
    juce::String id;
    int x, y, w, h;
};

std::vector<Expected> expectedBounds()
{
    std::vector<Expected> t {
        // Header.
        { "presetName", 501, 13, 306, 32 },
        { "presetPrev", 482, 13, 14, 29 },
        { "presetNext", 809, 13, 14, 29 },
        { "load", 432, 10, 38, 16 },
        { "save", 432, 31, 38, 16 },
        { "browse", 836, 10, 61, 16 },
        { "menu", 836, 31, 61, 16 },
        // Filter.
        { "filter.type", 280, 84, 140, 20 },
        { "filter.view", 252, 113, 164, 107 },
        { "filter.cutoff", 250, 230, 40, 40 },
        { "filter.resonance", 312, 230, 40, 40 },
        { "filter.drive", 369, 230, 40, 40 },
        // Envelopes: tabs, pages, views.
        { "ampEnvTab", 429, 57, 174, 22 },
        { "filterEnvTab", 604, 57, 174, 22 },
        { "ampEnv", 428, 79, 348, 246 },
        { "filterEnv", 428, 79, 348, 246 },
        { "ampEnv.view", 443, 89, 320, 130 },
        { "filterEnv.view", 443, 89, 320, 130 },
        // LFO tabs.
        { "lfo1Tab", 780, 58, 63, 20 },
        { "lfo2Tab", 843, 58, 63, 20 },
        // Master: page (780, 296).
        { "master.volume", 824, 372, 45, 142 },
        { "master.meterLeft", 784, 375, 24, 122 },
        { "master.meterRight", 878, 375, 24, 122 },
        { "master.pan", 810, 348, 67, 18 },
        { "master.voices", 863, 320, 38, 23 },
        { "master.glide", 862, 523, 36, 36 },
        { "master.monoPoly", 785, 525, 17, 38 },
        // Overlays.
        { "options", 0, 57, 907, 240 },
        { "about", 0, 0, 907, 568 },
        { "progress", 0, 0, 907, 568 },
        { "wait", 0, 0, 907, 568 },
    };

    // Oscillator tabs (1 + 60 n, 58) and pages (1, 79); the page's children are at the page's
    // origin plus their place, the sub-pages' at (1 + 12, 79 + 47) plus theirs.
    for (int n = 0; n < 4; ++n)
    {
        const juce::String o ("osc" + juce::String (n));
        t.push_back ({ "oscTab" + juce::String (n), 1 + 60 * n, 58, 59, 20 });
        t.push_back ({ o, 1, 79, 238, 215 });
        t.push_back ({ o + ".onOff", 10, 83, 27, 26 });
        t.push_back ({ o + ".subTabWave", 36, 119, 50, 12 });
        t.push_back ({ o + ".subTabExt", 96, 119, 50, 12 });
        t.push_back ({ o + ".subTabUnison", 156, 119, 50, 12 });
        t.push_back ({ o + ".semi", 11, 231, 46, 46 });
        t.push_back ({ o + ".fine", 68, 231, 46, 46 });
        t.push_back ({ o + ".detune", 126, 231, 46, 46 });
        t.push_back ({ o + ".volume", 183, 231, 46, 46 });
        for (auto* sub : { ".oscWave", ".oscExt", ".oscUnison" })
            t.push_back ({ o + sub, 13, 126, 215, 100 });
        t.push_back ({ o + ".lowEq", 16, 138, 12, 83 });
        t.push_back ({ o + ".highEq", 212, 138, 12, 83 });
        t.push_back ({ o + ".fmAmount", 43, 151, 50, 20 });
        t.push_back ({ o + ".fmType", 98, 151, 50, 20 });
        t.push_back ({ o + ".fmRate", 153, 151, 50, 20 });
        t.push_back ({ o + ".fmMode", 43, 191, 50, 20 });
        t.push_back ({ o + ".phase", 98, 191, 50, 20 });
        t.push_back ({ o + ".pan", 153, 191, 50, 20 });
        t.push_back ({ o + ".unison.mode", 58, 156, 50, 12 });
        t.push_back ({ o + ".unison.voices", 133, 156, 50, 12 });
        t.push_back ({ o + ".width", 58, 201, 50, 12 });
        t.push_back ({ o + ".mix", 133, 201, 50, 12 });
    }

    // LFO pages (780, 79).
    for (int k = 1; k <= 2; ++k)
    {
        const juce::String l ("lfo" + juce::String (k));
        t.push_back ({ l, 780, 79, 126, 215 });
        t.push_back ({ l + ".waveform", 796, 118, 94, 20 });
        t.push_back ({ l + ".waveformButton", 814, 120, 64, 16 });
        t.push_back ({ l + ".view", 793, 144, 98, 52 });
        t.push_back ({ l + ".speed", 791, 232, 46, 46 });
        t.push_back ({ l + ".amount", 853, 232, 46, 46 });
        t.push_back ({ l + ".retrig", 815, 202, 55, 16 });
        t.push_back ({ l + ".free", 788, 84, 56, 23 });
        t.push_back ({ l + ".sync", 843, 84, 56, 23 });
    }

    // Lower tabs (1 + 128 n, 296) and pages (1, 317).
    const char* lower[] = { "effects", "modulation", "arp", "waveEditor" };
    for (int n = 0; n < 4; ++n)
    {
        t.push_back ({ "lowerTab" + juce::String (n), 1 + 128 * n, 296, 128, 20 });
        t.push_back ({ lower[n], 1, 317, 777, 249 });
    }

    // Modulation page: envelope tabs (417 + 87 n, 7), envelope pages (416, 28) with the view at
    // (10, 14) and the knobs at y 150; slot strips (11, 7 + 30 k).
    for (int m = 0; m < 4; ++m)
    {
        const juce::String e ("modEnv" + juce::String (m + 1));
        t.push_back ({ e + "Tab", 1 + 417 + 87 * m, 317 + 7, 86, 20 });
        t.push_back ({ e, 417, 345, 351, 217 });
        t.push_back ({ e + ".view", 427, 359, 320, 130 });
        const std::pair<const char*, int> knobs[] = { { "amount", 297 }, { "attack", 10 }, { "decay", 62 },
                                                      { "sustain", 115 }, { "release", 167 }, { "curve", 230 } };
        for (auto [name, x] : knobs)
            t.push_back ({ e + "." + name, 417 + x, 345 + 150, 46, 46 });
    }
    for (int k = 0; k < 8; ++k)
    {
        const juce::String s ("modSlot" + juce::String (k));
        const int y = 317 + 7 + 30 * k;
        t.push_back ({ s, 12, y, 394, k == 7 ? 26 : 28 });
        t.push_back ({ s + ".number", 12 + 3, y + 3, 17, 22 });
        t.push_back ({ s + ".source", 12 + 80, y + 2, 105, 20 });
        t.push_back ({ s + ".destination", 12 + 225, y + 2, 105, 20 });
        t.push_back ({ s + ".range", 12 + 367, y + 2, 23, 23 });
    }
    return t;
}
} // namespace

TEST_F (EditorTest, EveryControlSitsWhereTheDesignPutsIt)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getWidth(), 907);
    EXPECT_EQ (e.getHeight(), 568);

    for (const auto& x : expectedBounds())
    {
        auto* c = find (x.id);
        ASSERT_NE (c, nullptr) << x.id;
        EXPECT_EQ (windowBounds (*c), juce::Rectangle<int> (x.x, x.y, x.w, x.h)) << x.id;
    }
}

// Controls the design leaves to the layout table still lie inside their page and the window.
TEST_F (EditorTest, EveryPlacedComponentLiesInsideItsParent)
{
    auto& e = openEditor();
    std::function<void (juce::Component&)> check = [&] (juce::Component& parent) {
        for (auto* child : parent.getChildren())
        {
            // The effect row is the one component the layout lets reach past its page (780 x 252
            // on the 777 x 249 effects page; its drag limits follow from that width).
            if (child->getComponentID().isNotEmpty() && &parent != &e && child->getComponentID() != "effects.row")
            {
                EXPECT_TRUE (parent.getLocalBounds().contains (child->getBounds()))
                    << child->getComponentID() << " in " << parent.getComponentID();
            }
            check (*child);
        }
    };
    check (e);
}
