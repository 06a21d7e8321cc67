#pragma once

#include <array>
#include <optional>

#include "gui/editor/EditorSection.h"
#include "gui/waveeditor/WaveViewer.h"

namespace quenrith
{
// The four oscillators' wave views on their "WAVE" sub-pages: filled from the oscillators by
// renderWavetables (at construction, after a preset load, after a wave-menu choice), re-read
// while no preset load runs (oscillators playing an instrument keep their rendered view), and the
// views' "Send To Wave Editor", which stores the shown cycle in the oscillator's custom slot and
// chooses "CUSTOM WAVETABLE" in its wave menu.
class WaveViewSection : public EditorSection, private juce::ChangeListener
{
public:
    explicit WaveViewSection (ZorvaneV2AudioProcessorEditor&);
    ~WaveViewSection() override;

    void constructionFinished() override { renderWavetables(); }
    void refreshFromProcessor() override { renderWavetables(); }
    void idleTick() override;

    // Every view from its oscillator, instruments included (their whole sample as an envelope).
    void renderWavetables();

    WaveViewer& getView (int osc) { return views[(size_t) osc]; }

    // What a view shows of oscillator `osc` (0..3): 2048 outputs of one cycle, or the whole sample
    // of an instrument. Nothing while a preset load holds the processor.
    std::optional<juce::Array<double>> renderOscillator (int osc);

private:
    std::array<WaveViewer, 4> views;

    bool visibleInEditor (const juce::Component&) const;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
};
} // namespace quenrith
