#pragma once

#include <array>

#include "gui/editor/EditorSection.h"
#include "gui/panels/EffectOrder.h"

namespace quenrith
{
struct EffectChainSettings;

// Lower page 0: the effect row (EffectOrder) and the page's tab menu, which loads, saves and
// resets the whole chain (".qec" files).
//
// The row reports; this section writes the processor: on the row's change message the variant
// the user picked and the chain order (handed to the audio thread as one object), on its sync
// messages the delay's sync switch (under the editor lock). While no preset load runs, the power
// switches and their parameters are kept in step: a click reaches the parameter (and the host),
// a change made elsewhere (automation) reaches the switch.
class EffectsSection : public EditorSection, private juce::ChangeListener
{
public:
    enum TabMenuId : int { kLoad = 1, kSave = 2, kReset = 3 };

    explicit EffectsSection (ZorvaneV2AudioProcessorEditor&);
    ~EffectsSection() override;

    void applyTheme (const SkinSet&) override;
    void idleTick() override;
    void refreshFromProcessor() override;

    EffectOrder& getRow() noexcept { return row; }

    // The tab menu's commands.
    void tabMenuChosen (int id);
    // Reads a chain file and applies it; false (nothing changed) when it cannot be opened.
    bool loadChain (const juce::File& file);
    // Writes the chain as the row shows it; false (nothing written) when the file cannot be written.
    bool saveChain (const juce::File& file);
    // Applies the data directory's "Init.qec"; false when there is none.
    bool resetChain();

private:
    EffectOrder row;
    // The power switch states last in step with their parameters.
    std::array<bool, EffectOrder::kNumEffects> powerInStep {};

    std::array<const juce::AudioProcessorParameter*, EffectOrder::kNumEffects> powerParameters() const;
    void showActive();
    void showVariantsFromParameters();
    void showSyncFromParameter();
    void applyChain (const EffectChainSettings&);
    void delaySync (bool sync);
    juce::File chainFolder() const;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
};
} // namespace quenrith
