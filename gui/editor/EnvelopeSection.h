#pragma once

#include <array>
#include <memory>

#include "gui/controls/ZorSlider.h"
#include "gui/editor/EditorPieces.h"
#include "gui/editor/EditorSection.h"
#include "gui/editor/TabGroup.h"
#include "gui/views/VisualADSR.h"

namespace quenrith
{
// An envelope's page: its view and six knobs. Parameter indices of attack, decay, sustain,
// release, curve and amount.
struct EnvelopePage
{
    struct Params
    {
        int attack, decay, sustain, release, curve, amount;
    };

    EnvelopePage (ZorvaneV2AudioProcessorEditor& editor, const Params& params, const layout::Entry* table,
                  std::size_t count, const juce::String& idPrefix);

    // Copies the parameters into the view unless one of its handles is being dragged.
    void updateView (ZorvaneV2AudioProcessor& processor);

    Params params;
    PageComponent page;
    VisualADSR view;
    std::array<std::unique_ptr<ZorSlider>, 6> knobs; // attack, decay, sustain, release, curve, amount
};

// The amplitude and filter envelopes with their two tabs.
class EnvelopeSection : public EditorSection
{
public:
    explicit EnvelopeSection (ZorvaneV2AudioProcessorEditor&);

    void applyTheme (const SkinSet&) override;
    void tick() override;

    EnvelopePage& getPage (int index) { return *pages[(size_t) index]; }
    TabGroup& getTabs() noexcept { return tabs; }

private:
    std::array<juce::ImageButton, 2> tabButtons;
    std::array<std::unique_ptr<EnvelopePage>, 2> pages;
    TabGroup tabs;
};
} // namespace quenrith
