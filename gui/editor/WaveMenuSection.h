#pragma once

#include <array>
#include <memory>

#include "gui/browser/cMenu.h"
#include "gui/editor/EditorSection.h"

namespace quenrith
{
class BrowserSection;

// The four oscillators' wave menus and what a choice does to the oscillator: a basic shape, its
// custom wavetable, a wave file or a sample instrument ("Type:Menu" messages), and the browser's
// "LOAD_OSC". The menus' entries come from the browser's section, created before this one.
class WaveMenuSection : public EditorSection
{
public:
    explicit WaveMenuSection (ZorvaneV2AudioProcessorEditor&);
    ~WaveMenuSection() override;

    cMenu& getMenu (int osc) { return *menus[(size_t) osc]; }

    // Applies menu id `id` to oscillator k (what the menu's message asks for).
    void applyMenuChoice (int k, int id);

    void applyTheme (const SkinSet&) override;
    void refreshFromProcessor() override;
    void dataDirectoryChanged() override;

private:
    BrowserSection& browserSection;
    std::array<std::unique_ptr<cMenu>, 4> menus;

    void handleMenuMessage (const juce::StringArray& elements);
    void loadFromBrowser();
    void fillMenu (cMenu& menu);
    void loadSampleInstrument (int k, const juce::String& fileName);
    void renderWavetables();
};
} // namespace quenrith
