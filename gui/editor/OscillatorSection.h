#pragma once

#include <array>
#include <memory>

#include "gui/controls/DragNumControl.h"
#include "gui/controls/ZorDropdown.h"
#include "gui/controls/ZorSlider.h"
#include "gui/editor/EditorSection.h"
#include "gui/editor/EditorPieces.h"
#include "gui/editor/ListedChoice.h"

namespace quenrith
{
// A page of fixed children whose captions the editor draws itself (the oscillator sub-pages, which
// have no image of their own): every entry of its layout table that has an unpainted caption.
class CaptionedPage : public PageComponent
{
public:
    CaptionedPage (const layout::Entry* entries, std::size_t count) : table (entries), numEntries (count) {}
    void setCaptionColour (juce::Colour c);
    void paint (juce::Graphics&) override;

private:
    const layout::Entry* table;
    std::size_t numEntries;
    juce::Colour captionColour { 0xFFA9B2BC };
    controls::CachedFont font { 9.0f };
};

// The four oscillator pages: on/off switch, the four main knobs, and the "EXT." and "UNISON"
// sub-pages (the "WAVE" sub-page and the wave menu belong to other sections). Also the oscillator
// tabs' menus, "SOLO" and "INITIALIZE".
class OscillatorSection : public EditorSection,
                          private juce::Button::Listener,
                          private juce::Slider::Listener,
                          private juce::ChangeListener
{
public:
    explicit OscillatorSection (ZorvaneV2AudioProcessorEditor&);
    ~OscillatorSection() override;

    void applyTheme (const SkinSet&) override;
    void tick() override;
    void refreshFromProcessor() override;

    struct Oscillator
    {
        juce::ImageButton onOff;
        std::unique_ptr<ZorSlider> semi, fine, detune, volume;
        std::unique_ptr<ZorSlider> lowEq, highEq;
        juce::Label lowEqValue, highEqValue;
        DragNumControl fmAmount, fmRate, pan, phase, width, mix;
        ZorDropdown fmType, fmMode, unisonMode, unisonVoices;
        std::unique_ptr<CaptionedPage> extCaptions, unisonCaptions;
    };
    Oscillator& getOscillator (int osc) { return *oscillators[(size_t) osc]; }

    // What a click on an oscillator tab's menu item does (1 "SOLO", 2 "INITIALIZE").
    void tabMenuChosen (int osc, int id);

private:
    std::array<std::unique_ptr<Oscillator>, 4> oscillators;

    // An oscillator's drop-downs, each with its list and its parameter's offset.
    struct ListedBox
    {
        ZorDropdown& box;
        const ListedChoice& choice;
        int offset;
    };
    static std::array<ListedBox, 4> listedBoxes (Oscillator&);

    void build (int osc);
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void updateEqLabels (Oscillator&);
};

// Sets a parameter to a real value as a user's change: one host gesture, only when the value
// differs.
void setParameterFromUser (ZorvaneV2AudioProcessor&, int index, float value);
} // namespace quenrith
