/*
 * Builds the four oscillator pages, each with its main knobs and its "EXT." and "UNISON"
 * sub-pages, and keeps switches, drop-downs and EQ labels in step with the processor. Every
 * control reaches its parameter through oscParam(n, offset), except phase, which uses
 * oscPhaseParam. The four drop-downs per oscillator are bundled by listedBoxes, so refresh and
 * change handling share one table of box, list and offset. User edits go through
 * setParameterFromUser, a free function defined here that wraps each change in a host gesture.
 * CaptionedPage paints the sub-pages' captions from the same layout tables that place their
 * controls.
 */
#include "gui/editor/OscillatorSection.h"

#include "gui/editor/PluginEditor.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
namespace
{
const ListedChoice& fmTypeChoice()
{
    // Each list is a function-local static, built on first use and shared by all four oscillators.
    static const ListedChoice c { ValueLists::fmTypes() };
    return c;
}
const ListedChoice& fmModeChoice()
{
    static const ListedChoice c { ValueLists::fmModes() };
    return c;
}
const ListedChoice& unisonModeChoice()
{
    static const ListedChoice c { ValueLists::unisonModes() };
    return c;
}
const ListedChoice& unisonVoiceChoice()
{
    // Unison voice counts are plain numbers, so their items are numbered by position.
    static const ListedChoice c { ValueLists::unisonVoices(), ListedChoice::Ids::byPosition };
    return c;
}
} // namespace

std::array<OscillatorSection::ListedBox, 4> OscillatorSection::listedBoxes (Oscillator& o)
{
    // Each offset goes to oscParam. refreshFromProcessor and changeListenerCallback both iterate
    // this array, so a box added here is covered by both.
    return { { { o.fmType, fmTypeChoice(), kOscFmType },
               { o.fmMode, fmModeChoice(), kOscFmMode },
               { o.unisonMode, unisonModeChoice(), kUniMode },
               { o.unisonVoices, unisonVoiceChoice(), kUniVoices } } };
}

void setParameterFromUser (ZorvaneV2AudioProcessor& processor, int index, float value)
{
    juce::RangedAudioParameter* p = processor.getParam (index);
    // convertTo0to1 maps the real value into the parameter's normalised range; for a range of 0 to
    // 100, 25 becomes 0.25.
    const float normalised = p->convertTo0to1 (value);
    // An exact match with the current normalised value returns early, so no empty gesture reaches
    // the host.
    if (normalised == p->getValue())
        return;
    // Bracketing the change with begin and end lets the host record it as one gesture.
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

//==============================================================================
void CaptionedPage::setCaptionColour (juce::Colour c)
{
    captionColour = c;
    // The repaint is needed because paint reads captionColour.
    repaint();
}

void CaptionedPage::paint (juce::Graphics& g)
{
    PageComponent::paint (g);
    g.setColour (captionColour);
    g.setFont (font.get (*this));
    for (std::size_t i = 0; i < numEntries; ++i)
    {
        const auto& e = table[i];
        // Skips entries marked painted, entries with an empty caption, and entries not placed
        // above their control.
        if (e.painted || e.caption[0] == 0 || e.place != layout::Place::above)
            continue;
        // Centred over the control, as wide as the page allows.
        const auto area = juce::Rectangle<int> (e.x + e.w / 2 - 40, e.y - 11, 80, 10);
        // Example: a control at x = 100, y = 50, w = 40 gets area x 80 to 160 and y 39 to 49, so
        // the text sits one pixel above the control.
        g.drawText (e.caption, area, juce::Justification::centredBottom, false);
    }
}

//==============================================================================
OscillatorSection::OscillatorSection (ZorvaneV2AudioProcessorEditor& owner) : EditorSection (owner)
{
    // Each oscillator is built completely, page by page, from 0 to 3.
    for (int n = 0; n < 4; ++n)
        build (n);
}

OscillatorSection::~OscillatorSection()
{
    // The tab buttons belong to the editor rather than to this section, so their listener is
    // removed explicitly. The other controls are owned here.
    for (int n = 0; n < 4; ++n)
        editor.getOscTabButton (n).removeChangeListener (this);
}

void OscillatorSection::build (int n)
{
    oscillators[(size_t) n] = std::make_unique<Oscillator>();
    auto& o = *oscillators[(size_t) n];
    auto& page = editor.getOscPage (n);
    const juce::String id ("osc" + juce::String (n) + ".");
    // Turns an offset into this oscillator's parameter index.
    auto param = [n] (int offset) { return oscParam (n, offset); };
    auto ranged = [this] (int index) { return processor.getParam (index); };

    o.onOff.setClickingTogglesState (true);
    o.onOff.setTooltip ("Oscillator on/off");
    o.onOff.addListener (this);
    place (page, o.onOff, layout::entry (layout::osc, "onOff"), id + "onOff");

    // Knobs come from editor.makeKnob with the main knob look and are placed by their "osc" layout
    // name.
    auto knob = [&] (std::unique_ptr<ZorSlider>& k, int index, const char* name) {
        k = editor.makeKnob (index, editor.getMainKnobLook());
        place (page, *k, layout::entry (layout::osc, name), id + name);
    };
    knob (o.semi, param (kOscSemi), "semi");
    knob (o.fine, param (kOscFine), "fine");
    knob (o.detune, param (kOscDet), "detune");
    knob (o.volume, param (kOscVol), "volume");

    // "EXT.": equaliser bars, FM, pan and phase.
    auto& ext = editor.getOscSubPage (n, 1);
    // The captions page covers the whole sub-page, and every EXT control is its child, so the
    // captions can be painted from the same layout table.
    o.extCaptions = std::make_unique<CaptionedPage> (layout::oscExt, std::size (layout::oscExt));
    o.extCaptions->setBounds (ext.getLocalBounds());
    ext.addAndMakeVisible (*o.extCaptions);

    auto bar = [&] (std::unique_ptr<ZorSlider>& b, int index, const char* name) {
        // Bars are built directly on their parameter and listened to, so sliderValueChanged can
        // update their labels at once.
        b = std::make_unique<ZorSlider> (*ranged (index));
        b->setSliderStyle (juce::Slider::LinearBarVertical);
        b->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        b->enableBubble (editor.getTooltip());
        b->addListener (this);
        place (*o.extCaptions, *b, layout::entry (layout::oscExt, name), id + name);
    };
    bar (o.lowEq, param (kOscLowEq), "lowEq");
    bar (o.highEq, param (kOscHiEq), "highEq");
    // Each label is left- or right-aligned and takes no clicks, so mouse events go to what lies
    // beneath it.
    for (auto [label, name, just] : { std::tuple { &o.lowEqValue, "lowEqValue", juce::Justification::centredLeft },
                                      std::tuple { &o.highEqValue, "highEqValue", juce::Justification::centredRight } })
    {
        label->setJustificationType (just);
        label->setBorderSize ({});
        label->setFont (editorFont (9.0f));
        label->setColour (juce::Label::textColourId, controls::kAccent);
        label->setInterceptsMouseClicks (false, false);
        place (*o.extCaptions, *label, layout::entry (layout::oscExt, name), id + name);
    }

    // Looks an entry up by name in whichever table it is given, so it serves both sub-pages; a
    // name missing from the table places nothing. The display always spans 0 to 100, whatever the
    // parameter's own range.
    auto percent = [&] (DragNumControl& d, int index, const char* name, CaptionedPage& where,
                        const layout::Entry* table, std::size_t count) {
        d.setParameter (ranged (index));
        d.setDisplayRange ({ 0.0f, 100.0f });
        for (std::size_t i = 0; i < count; ++i)
            if (juce::String (table[i].name) == name)
                place (where, d, table[i], id + name);
    };
    percent (o.fmAmount, param (kOscFm), "fmAmount", *o.extCaptions, layout::oscExt, std::size (layout::oscExt));
    percent (o.fmRate, param (kOscFmRate), "fmRate", *o.extCaptions, layout::oscExt, std::size (layout::oscExt));
    percent (o.pan, param (kOscPan), "pan", *o.extCaptions, layout::oscExt, std::size (layout::oscExt));
    // Phase is the one control here addressed by oscPhaseParam rather than by an oscParam offset.
    percent (o.phase, oscPhaseParam (n), "phase", *o.extCaptions, layout::oscExt, std::size (layout::oscExt));

    fmTypeChoice().fill (o.fmType);
    fmModeChoice().fill (o.fmMode);
    for (auto [d, name] : { std::pair { &o.fmType, "fmType" }, std::pair { &o.fmMode, "fmMode" } })
    {
        d->addChangeListener (this);
        place (*o.extCaptions, *d, layout::entry (layout::oscExt, name), id + name);
    }

    // "UNISON": mode, voices, width and mix.
    auto& unison = editor.getOscSubPage (n, 2);
    o.unisonCaptions = std::make_unique<CaptionedPage> (layout::oscUnison, std::size (layout::oscUnison));
    o.unisonCaptions->setBounds (unison.getLocalBounds());
    unison.addAndMakeVisible (*o.unisonCaptions);

    unisonModeChoice().fill (o.unisonMode);
    unisonVoiceChoice().fill (o.unisonVoices);
    // The unison names get a "unison." prefix in their component ids, e.g. "osc0.unison.mode".
    for (auto [d, name] : { std::pair { &o.unisonMode, "mode" }, std::pair { &o.unisonVoices, "voices" } })
    {
        d->addChangeListener (this);
        place (*o.unisonCaptions, *d, layout::entry (layout::oscUnison, name), id + "unison." + name);
    }
    percent (o.width, param (kUniWidth), "width", *o.unisonCaptions, layout::oscUnison, std::size (layout::oscUnison));
    percent (o.mix, param (kUniMix), "mix", *o.unisonCaptions, layout::oscUnison, std::size (layout::oscUnison));

    // This oscillator's editor tab button reports menu choices here, and changeListenerCallback
    // tells it apart from the drop-downs.
    editor.getOscTabButton (n).addChangeListener (this);
}

//==============================================================================
void OscillatorSection::applyTheme (const SkinSet& skin)
{
    const bool dark = skin.getTheme() == skin::darkTheme;
    for (auto& o : oscillators)
    {
        TabGroup::setButtonImages (o->onOff, skin.cell (skin::Id::oscOnOff, 0), skin.cell (skin::Id::oscOnOff, 1));
        for (auto* d : { &o->fmType, &o->fmMode, &o->unisonMode, &o->unisonVoices })
            d->setArrowImage (skin[skin::Id::dropArrow]);
        // The sub-pages lie in the panel's display well: light captions in both themes.
        const auto caption = dark ? juce::Colour (0xFF8A94A0) : juce::Colour (0xFF9AA3AD);
        // Both caption pages of every oscillator take the same colour, chosen only by whether the
        // theme is dark.
        o->extCaptions->setCaptionColour (caption);
        o->unisonCaptions->setCaptionColour (caption);
    }
}

void OscillatorSection::tick()
{
    // The bars follow their parameters on their own timers; their labels follow the bars.
    for (auto& o : oscillators)
        updateEqLabels (*o);
}

void OscillatorSection::updateEqLabels (Oscillator& o)
{
    for (auto [bar, label] : { std::pair { o.lowEq.get(), &o.lowEqValue }, std::pair { o.highEq.get(), &o.highEqValue } })
    {
        // Uses the bar's bubble text as the label. The text is compared first, so an unchanged
        // text is not set again.
        const auto t = bar->getStringBubble();
        if (label->getText() != t)
            label->setText (t, juce::dontSendNotification);
    }
}

void OscillatorSection::refreshFromProcessor()
{
    for (int n = 0; n < 4; ++n)
    {
        auto& o = *oscillators[(size_t) n];
        // Any nonzero stored value shows the switch as on.
        o.onOff.setToggleState (processor.paramValue (oscParam (n, kOscActive)) != 0.0f, juce::dontSendNotification);
        for (auto& b : listedBoxes (o))
            b.choice.show (b.box, processor.paramValue (oscParam (n, b.offset)));

        // The labels are updated here as well as in tick, so a refresh shows them at once.
        updateEqLabels (o);
    }
}

//==============================================================================
void OscillatorSection::buttonClicked (juce::Button* b)
{
    // The switch toggles itself when clicked, so its state is already the new one here.
    for (int n = 0; n < 4; ++n)
        if (b == &oscillators[(size_t) n]->onOff)
            setParameterFromUser (processor, oscParam (n, kOscActive), b->getToggleState() ? 1.0f : 0.0f);
}

void OscillatorSection::sliderValueChanged (juce::Slider* s)
{
    // Only changes on the EQ bars update labels; other sliders are ignored.
    for (auto& o : oscillators)
        if (s == o->lowEq.get() || s == o->highEq.get())
            updateEqLabels (*o);
}

void OscillatorSection::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int n = 0; n < 4; ++n)
    {
        auto& o = *oscillators[(size_t) n];

        // This oscillator's tab button passes its last chosen id to tabMenuChosen, and continue
        // skips the drop-down checks for it.
        if (source == &editor.getOscTabButton (n))
        {
            tabMenuChosen (n, editor.getOscTabButton (n).getLastChosenId());
            continue;
        }

        // A menu dismissed with nothing selected leaves the parameter alone.
        for (auto& b : listedBoxes (o))
            if (source == &b.box)
                if (const auto v = b.choice.valueOf (b.box.getSelectedId()))
                    setParameterFromUser (processor, oscParam (n, b.offset), (float) *v);
    }
}

void OscillatorSection::tabMenuChosen (int osc, int id)
{
    if (id == 1) // "SOLO": this oscillator on, the others off, each as a click would.
    {
        for (int n = 0; n < 4; ++n)
            oscillators[(size_t) n]->onOff.setToggleState (n == osc, juce::sendNotificationSync);
        // A switch already in the wanted state sends nothing; the parameters follow regardless.
        for (int n = 0; n < 4; ++n)
            setParameterFromUser (processor, oscParam (n, kOscActive), n == osc ? 1.0f : 0.0f);
    }
    else if (id == 2) // "INITIALIZE": the sine in the oscillator's wave menu.
    {
        if (editor.selectWaveMenuItem)
            editor.selectWaveMenuItem (osc, -5);
    }
}
} // namespace quenrith
