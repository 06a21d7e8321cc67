#pragma once

#include <array>
#include <memory>

#include "gui/controls/LCDSlider.h"
#include "gui/controls/ZorDropdown.h"
#include "gui/controls/ZorSlider.h"
#include "gui/editor/EditorPieces.h"
#include "gui/editor/EditorSection.h"
#include "gui/editor/ListedChoice.h"
#include "gui/views/VUMeter.h"

namespace quenrith
{
// The master section: volume fader, output meters, pan, voice count, glide and the mono/poly
// switch.
class MasterSection : public EditorSection, private juce::Button::Listener, private juce::ChangeListener
{
public:
    // The voice counts of the "VOICES" items, in order.
    static const ListedChoice& voiceChoice();

    explicit MasterSection (ZorvaneV2AudioProcessorEditor&);
    ~MasterSection() override;

    void applyTheme (const SkinSet&) override;
    void tick() override;
    void refreshFromProcessor() override;

    ZorDropdown& getVoiceCount() noexcept { return voiceCount; }
    juce::ImageButton& getMonoPoly() noexcept { return monoPoly; }
    VUMeter& getMeter (int channel) noexcept { return meters[(size_t) channel]; }

private:
    PageComponent page;
    std::unique_ptr<ZorSlider> volume, glide;
    std::array<VUMeter, 2> meters;
    LCDSlider pan;
    ZorDropdown voiceCount;
    juce::ImageButton monoPoly { "Mono/Poly" };

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
};
} // namespace quenrith
