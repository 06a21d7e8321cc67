#pragma once

#include <array>
#include <memory>

#include "gui/controls/ZorDropdown.h"
#include "gui/controls/ZorSlider.h"
#include "gui/editor/EditorPieces.h"
#include "gui/editor/EditorSection.h"
#include "gui/editor/EnvelopeSection.h"
#include "gui/editor/ListedChoice.h"
#include "gui/editor/TabGroup.h"

namespace quenrith
{
// Lower page 1: the four modulation envelopes and the eight slots of the modulation matrix, and
// the page's tab menu that loads, saves and resets the routing (".qenmod" files).
class ModulationSection : public EditorSection, private juce::ChangeListener
{
public:
    static constexpr int kNumSlots = 8;
    enum TabMenuId : int { kLoad = 1, kSave = 2, kReset = 3 };

    explicit ModulationSection (ZorvaneV2AudioProcessorEditor&);
    ~ModulationSection() override;

    void applyTheme (const SkinSet&) override;
    void tick() override;
    void refreshFromProcessor() override;

    struct Slot
    {
        PageComponent strip;
        juce::Label number;
        ZorDropdown source, destination;
        std::unique_ptr<ZorSlider> range;
    };
    Slot& getSlot (int k) { return *slots[(size_t) k]; }
    EnvelopePage& getEnvelope (int m) { return *envelopes[(size_t) m]; }
    TabGroup& getTabs() noexcept { return tabs; }

    // The drop-downs' lists: item id = the stored id ("---" is 1 in both).
    static const ListedChoice& sources();
    static const ListedChoice& destinations();

    // The tab menu's commands.
    void tabMenuChosen (int id);
    // Reads a routing file into the slots; false (nothing changed) when it cannot be opened.
    bool loadRouting (const juce::File& file);
    // Writes the slots; false (nothing written) when the file cannot be replaced.
    bool saveRouting (const juce::File& file);
    void resetRouting();

private:
    std::array<juce::ImageButton, 4> tabButtons;
    std::array<std::unique_ptr<EnvelopePage>, 4> envelopes;
    std::array<std::unique_ptr<Slot>, kNumSlots> slots;
    TabGroup tabs;

    juce::File routingFolder() const;
    void showSlotsFromParameters();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
};
} // namespace quenrith
