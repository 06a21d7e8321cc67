// The editor's drop-downs against the processor: each item, chosen as a mouse chooses it, stores
// the value the host reads with the item's words, each stored value shows as the host reads it,
// and a chosen modulation source is the one heard.
#include "gui/editor/ArpSection.h"
#include "gui/editor/EditorTestSupport.h"
#include "gui/editor/EffectsSection.h"
#include "gui/editor/FilterSection.h"
#include "gui/editor/LfoSection.h"
#include "gui/editor/MasterSection.h"
#include "gui/editor/ModulationSection.h"
#include "gui/editor/OscillatorSection.h"
#include "processor/RenderProbe.h"

using namespace quenrith;

namespace
{
// Every id a drop-down's menu offers, plain items and sub-items, with its text.
std::vector<std::pair<int, juce::String>> menuItems (const ZorDropdown& d)
{
    std::vector<std::pair<int, juce::String>> items;
    for (const auto& item : d.getItems())
    {
        if (item.isSeparator)
            continue;
        if (item.isSubList)
            for (int k = 0; k < item.subItems.size(); ++k)
                items.push_back ({ item.id + k, item.subItems[k] });
        else
            items.push_back ({ item.id, item.text });
    }
    return items;
}

int idOfText (const ZorDropdown& d, const juce::String& text)
{
    for (const auto& [id, t] : menuItems (d))
        if (t == text)
            return id;
    throw std::runtime_error (("no item " + text).toStdString());
}
} // namespace

class ListedChoiceTest : public EditorTest
{
protected:
    struct Box
    {
        const char* what;
        ZorDropdown* box;
        int parameter;
    };

    std::vector<Box> boxes()
    {
        auto& osc = editor->findSection<OscillatorSection>()->getOscillator (1);
        auto& mod = *editor->findSection<ModulationSection>();
        auto& arp = *editor->findSection<ArpSection>();
        auto& row = editor->findSection<EffectsSection>()->getRow();
        std::vector<Box> list {
            { "mod source", &mod.getSlot (2).source, modSourceParam (2) },
            { "mod destination", &mod.getSlot (2).destination, modDestParam (2) },
            { "FM type", &osc.fmType, oscParam (1, kOscFmType) },
            { "FM mode", &osc.fmMode, oscParam (1, kOscFmMode) },
            { "unison mode", &osc.unisonMode, oscParam (1, kUniMode) },
            { "unison voices", &osc.unisonVoices, oscParam (1, kUniVoices) },
            { "LFO waveform", &editor->findSection<LfoSection>()->getLfo (1).waveform, Param::LFO2WAVE },
            { "voice count", &editor->findSection<MasterSection>()->getVoiceCount(), Param::VCECNT },
            { "arp mode", &arp.getModeBox(), Param::ARPMODE },
            { "arp rate", &arp.getRateBox(), Param::ARPSYNC },
            { "arp octaves", &arp.getOctaveBox(), Param::ARPOCT },
        };
        for (int e = 0; e < EffectOrder::kNumVariants; ++e)
            list.push_back ({ "effect variant", row.getVariant (e), EffectOrder::variantParameter (e) });
        return list;
    }

    juce::String hostText (int index) const
    {
        return static_cast<juce::AudioProcessorParameter*> (processor->getParam (index))->getCurrentValueAsText();
    }

    void refresh()
    {
        editor->skipDataDirectoryCheck();
        processor->loadState = ZorvaneV2AudioProcessor::Loaded;
        editor->timerCallback();
    }
};

TEST_F (ListedChoiceTest, EveryItemStoresTheValueTheHostNamesAlike)
{
    openEditor();
    for (const auto& b : boxes())
    {
        const auto items = menuItems (*b.box);
        ASSERT_FALSE (items.empty()) << b.what;
        for (const auto& [id, text] : items)
        {
            b.box->menuFinished (id);
            settle();
            EXPECT_EQ (hostText (b.parameter), text) << b.what;
        }
    }

    // The filter type is a combo box.
    auto& type = editor->findSection<FilterSection>()->getTypeBox();
    for (int k = 0; k < type.getNumItems(); ++k)
    {
        type.setSelectedItemIndex (k, juce::sendNotificationSync);
        EXPECT_EQ (hostText (Param::FILTYP), type.getText());
    }

    // What the old lists got wrong: "---" exists and is no source; "LFO1" is the engine's LFO 1;
    // the third phaser variant can be chosen.
    auto& source = editor->findSection<ModulationSection>()->getSlot (0).source;
    EXPECT_EQ (menuItems (source).front().second, "---");
    source.menuFinished (idOfText (source, "LFO1"));
    settle();
    EXPECT_EQ (processor->modMatrix.getSlot (0).source, 1);
    EXPECT_EQ (menuItems (*editor->findSection<EffectsSection>()->getRow().getVariant (3)).size(), 3u);
}

// Stored values, as old states and presets hold them, show with the host's words; values no item
// stands for show nothing (or, for LFO waves past the shapes, the custom wave they play).
TEST_F (ListedChoiceTest, StoredValuesShowAsTheHostReadsThem)
{
    openEditor();
    for (const auto& b : boxes())
    {
        const auto& info = parameterTable()[(size_t) b.parameter];
        const int top = juce::jmin ((int) info.maxValue, (int) info.minValue + 400);
        for (int v = (int) info.minValue; v <= top; ++v)
        {
            setValue (b.parameter, (float) v);
            refresh();
            editor->findSection<ArpSection>()->tick();
            const auto shown = b.box->getSelectedText();
            if (shown.isNotEmpty() || b.parameter == Param::LFO2WAVE)
                EXPECT_EQ (shown, hostText (b.parameter)) << b.what << " " << v;
            else
                EXPECT_TRUE (hostText (b.parameter) == juce::String (v) || v == 0) << b.what << " " << v << " " << hostText (b.parameter);
        }
    }
    setValue (modSourceParam (2), 2.0f);
    refresh();
    EXPECT_EQ (editor->findSection<ModulationSection>()->getSlot (2).source.getSelectedText(), "LFO1");
}

// The words chosen are the sources heard: the mod wheel raises oscillator 1 an octave through a
// third of "OSC1 PITCH" (36 semitones), and "---" leaves it alone.
TEST_F (ListedChoiceTest, ChosenSourceIsTheOneHeard)
{
    probe::plainSine (*processor);
    openEditor();
    auto& slot = editor->findSection<ModulationSection>()->getSlot (0);
    slot.destination.menuFinished (idOfText (slot.destination, "OSC1 PITCH"));
    setValue (modRangeParam (0), 1.0f / 3.0f);

    const auto pitch = [this] (const char* source)
    {
        auto& s = editor->findSection<ModulationSection>()->getSlot (0).source;
        s.menuFinished (idOfText (s, source));
        settle();
        processor->loadState = ZorvaneV2AudioProcessor::Idle;
        OfflineRender render (*processor, probe::kRate, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
        return probe::pitchHz (render.render (midi, probe::samples (0.3)).audio, 0.05, 0.3);
    };
    EXPECT_NEAR (pitch ("MOD WHEEL"), 880.0, 1.0);
    EXPECT_NEAR (pitch ("---"), 440.0, 1.0);
}
