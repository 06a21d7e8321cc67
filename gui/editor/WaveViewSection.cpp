/*
 * Shows each of the four wave oscillators in a viewer on its WAVE sub-page, and sends a viewer's
 * cycle back to the processor. renderOscillator reads one oscillator only when the preset lock is
 * free, and both renderWavetables and idleTick use it. A viewer's change notice stores its samples
 * in the oscillator's custom slot and selects the custom item in that oscillator's wave menu.
 */
#include "gui/editor/WaveViewSection.h"

#include "gui/editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
namespace
{
constexpr int kFirstWaveOscillator = 2; // processor oscillators 0, 1 are the LFOs
constexpr int kCustomWavetableItem = 10010;
} // namespace

bool WaveViewSection::visibleInEditor (const juce::Component& c) const
{
    // Its page and sub-page are the open tabs (isShowing would also ask for a window).
    for (auto* p = &c; p != nullptr && p != &editor; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    // A component that is not inside the editor walks up to null and counts as visible.
    return true;
}

WaveViewSection::WaveViewSection (ZorvaneV2AudioProcessorEditor& owner) : EditorSection (owner)
{
    for (int osc = 0; osc < 4; ++osc)
    {
        auto& view = views[(size_t) osc];
        place (editor.getOscSubPage (osc, 0), view, layout::entry (layout::oscWave, "waveView"),
               "osc" + juce::String (osc + 1) + ".waveView");
        view.addChangeListener (this);
    }
}

WaveViewSection::~WaveViewSection()
{
    for (auto& view : views)
        view.removeChangeListener (this);
}

std::optional<juce::Array<double>> WaveViewSection::renderOscillator (int osc)
{
    // The message thread never waits for a preset load: the view is read again next time.
    const juce::ScopedTryLock noLoad (processor.getPresetLock());
    if (! noLoad.isLocked())
        return std::nullopt;

    CWTOscState state;
    // Both increments step through one cycle in 2048 samples.
    state.increment = 1.0 / 2048.0;
    state.fmIncrement = 1.0 / 2048.0;
    // View osc reads processor oscillator osc + 2, past the two LFOs.
    return processor.oscillators[(size_t) (kFirstWaveOscillator + osc)].getSampleArray (state);
}

void WaveViewSection::renderWavetables()
{
    for (int osc = 0; osc < 4; ++osc)
        if (auto samples = renderOscillator (osc))
            views[(size_t) osc].setSamples (*samples);
}

void WaveViewSection::idleTick()
{
    // Only what can be seen; an instrument's view is drawn once, by renderWavetables.
    for (int osc = 0; osc < 4; ++osc)
    {
        auto& view = views[(size_t) osc];
        if (! visibleInEditor (view)
            || processor.oscillators[(size_t) (kFirstWaveOscillator + osc)].getSourceType() == Oscillator::kSample)
            continue;
        if (auto samples = renderOscillator (osc))
            view.setSamples (*samples);
    }
}

void WaveViewSection::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int osc = 0; osc < 4; ++osc)
    {
        auto& view = views[(size_t) osc];
        // Acts only on the view that changed, and only when it holds exactly kCycleLength samples.
        if (source != &view || view.getSamples().size() != WaveViewer::kCycleLength)
            continue;

        juce::Array<float> cycle;
        for (double v : view.getSamples())
            cycle.add ((float) v);
        // Doubles are narrowed to floats before the slot is written.
        processor.setWaveSamples (ZorvaneV2AudioProcessor::kFirstWaveSlot + osc, cycle);
        // The callback is null when no wave menu section has set it.
        if (editor.selectWaveMenuItem != nullptr)
            editor.selectWaveMenuItem (osc, kCustomWavetableItem);
    }
}
} // namespace quenrith

void ZorvaneV2AudioProcessorEditor::renderWavetables()
{
    // Nothing happens when the editor has no wave view section.
    if (auto* section = findSection<quenrith::WaveViewSection>())
        section->renderWavetables();
}
