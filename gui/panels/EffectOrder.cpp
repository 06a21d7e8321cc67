/*
 * Builds the effect row and lets the user reorder its panels by dragging their handles. Each panel
 * is built from a spec table: a background picture, a power button, a drag handle, an optional
 * variant drop-down, knobs bound to processor parameters and, on the delay, a free/sync radio
 * pair. The constructor creates only the backgrounds and home places. fillPanels must run before
 * enableBubbles and the button handlers, and changeTheme supplies every image. Order lives in each
 * slot's position, a permutation of the effect ids. Listeners hear drags, variant picks and button
 * clicks as change messages, the sync switch also as action messages, and read results through
 * getOrder and takePendingVariants.
 */
#include "gui/panels/EffectOrder.h"

#include "gui/editor/EditorPieces.h"
#include "gui/editor/TabGroup.h"
#include "gui/layout/LayoutBounds.h"
#include "gui/look/SkinSet.h"
#include "processor/ParameterTable.h"
#include "processor/ParameterTexts.h"
#include "processor/PluginProcessor.h"

#include <utility>

namespace quenrith
{
namespace
{
struct KnobSpec
{
    // Looked up in the page by panelEntry; a name absent from the page trips the assertion.
    const char* entry; // name in the panel's layout table
    int parameter;
};

struct PanelSpec
{
    const char* page; // the panel's layout table
    skin::Id background;
    const std::vector<ValueText>* variants; // the drop-down's items (the words hosts see too), or none
    std::vector<KnobSpec> knobs;
};

const PanelSpec& panelSpec (int effect)
{
    using namespace Param;
    // Indexed by effect id, so the entries must stay in the order of the EffectOrder effect ids,
    // as kDelay's use below relies on.
    static const PanelSpec specs[EffectOrder::kNumEffects] = {
        { "reverb", skin::Id::reverbPanel, &ValueLists::reverbVariants(),
          { { "preDelay", REVERBDELAY }, { "size", REVERBSIZE }, { "damp", REVERBDAMP }, { "mix", REVERBMIX } } },
        { "delay", skin::Id::delayPanel, &ValueLists::delayVariants(),
          { { "time", DELAYTIME }, { "feedback", DELAYFB }, { "filter", DELAYFILTER }, { "mix", DELAYMIX } } },
        { "chorus", skin::Id::chorusPanel, &ValueLists::chorusVariants(),
          { { "depth", CHORUSDEPTH }, { "rate", CHORUSRATE }, { "lowCut", CHORUSHP }, { "mix", CHORUSMIX } } },
        { "phaser", skin::Id::phaserPanel, &ValueLists::phaserVariants(),
          { { "depth", PHASERDEPTH }, { "rate", PHASERRATE }, { "feedback", PHASERFB }, { "mix", PHASERMIX } } },
        { "distortion", skin::Id::distortionPanel, &ValueLists::distortionVariants(),
          { { "drive", DISTDRIVE }, { "tone", DISTTONE }, { "amount", DISTAMT }, { "mix", DISTMIX } } },
        { "equaliser", skin::Id::equaliserPanel, nullptr,
          { { "highFreq", EQHFREQ }, { "highGain", EQHGAIN }, { "midFreq", EQMFREQ }, { "midGain", EQMGAIN },
            { "lowFreq", EQLFREQ }, { "lowGain", EQLGAIN }, { "mix", EQMIX } } },
    };
    return specs[effect];
}

const layout::Page& panelPage (int effect)
{
    const auto* page = layout::findPage (panelSpec (effect).page);
    jassert (page != nullptr);
    return *page;
}

const layout::Entry& panelEntry (int effect, const char* name)
{
    const auto* e = layout::findEntry (panelPage (effect), name);
    jassert (e != nullptr);
    // In builds without assertions a missing entry falls back to layout::missing instead of
    // dereferencing null.
    return e != nullptr ? *e : layout::missing;
}

juce::String panelId (int effectId) { return juce::String ("effects.") + panelSpec (effectId).page; }

// Guards the id read from an outside order list before it indexes placed and slots.
bool isEffect (int id) noexcept { return id >= 0 && id < EffectOrder::kNumEffects; }
} // namespace

//==============================================================================
EffectOrder::EffectOrder()
{
    setInterceptsMouseClicks (true, true);

    for (int e = 0; e < kNumEffects; ++e)
    {
        panels[(size_t) e] = std::make_unique<Panel>();
        auto& p = *panels[(size_t) e];
        p.background.setName (panelSpec (e).page);
        p.background.setComponentID (panelId (e));
        addAndMakeVisible (p.background);

        auto& s = slots[(size_t) e];
        s.position = e;
        // Every effect starts at the position equal to its id.
        s.home = s.current = homeBounds (e);
    }
    recalculateOrder();
}

EffectOrder::~EffectOrder()
{
    stopTimer();
    for (auto& p : panels)
        if (p->variant != nullptr)
            p->variant->removeChangeListener (this);
    freeButton.removeListener (this);
    syncButton.removeListener (this);
}

void EffectOrder::fillPanels (ZorvaneV2AudioProcessor& processor)
{
    for (int e = 0; e < kNumEffects; ++e)
    {
        const auto& spec = panelSpec (e);
        auto& p = *panels[(size_t) e];
        // Child component ids take the form effects.<page>.<entry>, such as effects.delay.time.
        const auto id = panelId (e) + ".";

        p.power.setClickingTogglesState (true);
        p.power.setTooltip ("Switch the effect on or off");
        place (p.background, p.power, panelEntry (e, "power"), id + "power");

        p.handle.setName ("handle");
        p.handle.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        place (p.background, p.handle, panelEntry (e, "handle"), id + "handle");

        if (spec.variants != nullptr)
        {
            // The values count up from the first; item ids are the values plus one (an id is never 0).
            juce::StringArray texts;
            for (const auto& item : *spec.variants)
                texts.add (item.text);
            p.variant = std::make_unique<ZorDropdown>();
            p.variant->addItemList (texts, spec.variants->front().value + 1);
            p.variant->addChangeListener (this);
            place (p.background, *p.variant, panelEntry (e, "variant"), id + "variant");
        }

        for (const auto& k : spec.knobs)
        {
            const auto& entry = panelEntry (e, k.entry);
            auto knob = std::make_unique<ZorSlider> (*processor.getParam (k.parameter));
            knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 20, 20);
            // Knobs whose layout entry is 36 pixels wide take the equaliser look and its strip;
            // all others take the general effect look.
            knob->setLookAndFeel (entry.w == 36 ? &equaliserLook : &effectLook);
            place (p.background, *knob, entry, id + k.entry);
            // The raw pointer stays valid after the move below because the vector takes the
            // unique_ptr, not the slider.
            if (e == kDelay && k.parameter == Param::DELAYTIME)
                delayTime = knob.get();
            p.knobs.push_back (std::move (knob));
        }
    }

    // The delay's free/sync switch: a radio pair, free on at first.
    auto& delay = panels[(size_t) kDelay]->background;
    // Both buttons sit in the delay background with one radio group id, so turning one on turns
    // the other off.
    for (auto [button, name] : { std::pair { &freeButton, "free" }, std::pair { &syncButton, "sync" } })
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (kSyncRadioGroup);
        button->addListener (this);
        place (delay, *button, panelEntry (kDelay, name), panelId (kDelay) + "." + name);
    }
    // Set without notification, so building the panels sends no sync message.
    freeButton.setToggleState (true, juce::dontSendNotification);
}

void EffectOrder::enableBubbles (ZorTooltip& tooltip)
{
    for (auto* k : getKnobs())
        k->enableBubble (tooltip);
}

void EffectOrder::changeTheme (const SkinSet& skin)
{
    // The same strip choice as applyEffectLooks.
    effectLook.knobStrip = skin[skin::Id::knobB];
    equaliserLook.knobStrip = skin[skin::Id::eqKnob];

    for (int e = 0; e < kNumEffects; ++e)
    {
        auto& p = *panels[(size_t) e];
        p.background.setImage (skin[panelSpec (e).background]);
        TabGroup::setButtonImages (p.power, skin.cell (skin::Id::powerSheet, 0), skin.cell (skin::Id::powerSheet, 1));
        p.handle.setImage (skin[skin::Id::dragHandle]);
        if (p.variant != nullptr)
            p.variant->setArrowImage (skin[skin::Id::dropArrow]);
    }
    TabGroup::setButtonImages (freeButton, skin.cell (skin::Id::freeSheet, 0), skin.cell (skin::Id::freeSheet, 1));
    TabGroup::setButtonImages (syncButton, skin.cell (skin::Id::syncSheet, 0), skin.cell (skin::Id::syncSheet, 1));
    repaint();
}

std::vector<ZorSlider*> EffectOrder::getKnobs() const
{
    // Knobs come in effect-id order and, within an effect, in spec order, not in display order.
    std::vector<ZorSlider*> all;
    for (auto& p : panels)
        for (auto& k : p->knobs)
            all.push_back (k.get());
    return all;
}

//==============================================================================
juce::Rectangle<float> EffectOrder::homeBounds (int position)
{
    return { (float) (kMargin + kPanelWidth * position), (float) kMargin, (float) kPanelWidth, (float) kPanelHeight };
}

int EffectOrder::powerParameter (int effectId)
{
    // Indexed directly by effectId, so only a valid effect id may be passed.
    static constexpr int switchOf[kNumEffects] = { 4, 3, 1, 2, 0, 5 };
    return fxActiveParam (switchOf[effectId]);
}

int EffectOrder::variantParameter (int effectId)
{
    // The equaliser has no variant selector, so its entry is -1.
    static constexpr int selectors[kNumEffects] = { Param::REVSEL, Param::DELAYSEL, Param::CHRSEL,
                                                    Param::PHRSEL, Param::DISTSEL, -1 };
    return selectors[effectId];
}

void EffectOrder::setOrder (const juce::Array<int>& ids)
{
    // placed is kept per effect id, taken per position.
    std::array<bool, kNumEffects> placed {}, taken {};
    for (int k = 0; k < kNumEffects; ++k)
    {
        const int e = ids[k]; // 0 past the end of the list
        if (! isEffect (e) || placed[(size_t) e])
            continue;
        // Example with ids {1, 1, 0, 2, 3, 4}: effect 1 takes position 0; the second 1 is skipped;
        // effects 0, 2, 3 and 4 take positions 2 to 5; effect 5 is left out for the loop below.
        placed[(size_t) e] = taken[(size_t) k] = true;
        slots[(size_t) e].position = k;
    }

    // A damaged list (an id twice, an unknown id): the effects it leaves out take the free slots.
    int free = 0;
    for (int e = 0; e < kNumEffects; ++e)
    {
        if (placed[(size_t) e])
            continue;
        // Never runs past the end: each placed effect took exactly one position, so there are as
        // many free positions as unplaced effects. In the example, effect 5 skips taken position 0
        // and gets position 1.
        while (taken[(size_t) free])
            ++free;
        taken[(size_t) free] = true;
        slots[(size_t) e].position = free;
    }

    for (auto& s : slots)
    {
        // Every panel goes back to its home place and stops dragging.
        s.current = s.home = homeBounds (s.position);
        s.dragging = false;
    }
    recalculateOrder();
}

juce::Array<int> EffectOrder::getOrder() const
{
    juce::Array<int> order;
    for (int p = 0; p < kNumEffects; ++p)
        order.add (juce::jmax (0, effectAt (p)));
    return order;
}

int EffectOrder::effectAt (int position) const
{
    for (int e = 0; e < kNumEffects; ++e)
        if (slots[(size_t) e].position == position)
            return e;
    return -1;
}

void EffectOrder::setActive (const std::array<const juce::AudioProcessorParameter*, kNumEffects>& power)
{
    // A null parameter leaves its button as it is; any non-zero value shows the effect as on.
    for (int e = 0; e < kNumEffects; ++e)
        if (power[(size_t) e] != nullptr)
            panels[(size_t) e]->power.setToggleState (power[(size_t) e]->getValue() != 0.0f, juce::dontSendNotification);
}

void EffectOrder::recalculateOrder()
{
    for (int e = 0; e < kNumEffects; ++e)
    {
        const auto& s = slots[(size_t) e];
        // A position out of range leaves that panel where it is.
        if (s.position < 0 || s.position >= kNumEffects)
            continue;

        auto& panel = panels[(size_t) e]->background;
        // The dragged panel is drawn half transparent, above the others, at its moving place;
        // every other panel sits at the home place of its position.
        if (s.dragging)
        {
            panel.setAlpha (0.5f);
            panel.setBounds (s.current.toNearestInt());
            panel.setAlwaysOnTop (true);
            panel.toFront (false);
        }
        else
        {
            panel.setAlpha (1.0f);
            panel.setAlwaysOnTop (false);
            panel.setBounds (homeBounds (s.position).toNearestInt());
        }
    }
}

//==============================================================================
void EffectOrder::mouseDrag (const juce::MouseEvent& e)
{
    // The press position decides, so a drag that starts off a handle never becomes a drag, even if
    // it later crosses one.
    if (! dragActive)
        startDrag (e.mouseDownPosition);

    if (dragActive)
    {
        moveDragged (e);
        exchange (draggedEffect);
        repaint();
    }
}

void EffectOrder::startDrag (juce::Point<float> mouseDown)
{
    // Only a press on a handle starts a drag; the zones are those of the home places.
    const auto at = mouseDown.roundToInt();
    for (int p = 0; p < kNumEffects; ++p)
    {
        // Zones belong to home places, so effectAt finds whichever effect now occupies that
        // position.
        const juce::Rectangle<int> zone (kMargin + kPanelWidth * p + kHandleZoneX, kMargin, kHandleZoneWidth,
                                         kHandleZoneHeight);
        if (! zone.contains (at))
            continue;

        const int e = effectAt (p);
        if (e < 0)
            return;
        auto& s = slots[(size_t) e];
        s.dragging = true;
        s.current = s.home;
        s.dragStartX = kMargin + kPanelWidth * p;
        // -1 marks that the panel has not moved yet, so the first move jumps straight to the
        // mouse.
        s.dragX = -1;
        draggedEffect = e;
        dragActive = true;
        // Tells listeners a drag has begun.
        sendChangeMessage();
        return;
    }
}

void EffectOrder::moveDragged (const juce::MouseEvent& event)
{
    auto& s = slots[(size_t) draggedEffect];
    // The offset is measured from the press, not from the last event.
    const int dx = juce::roundToInt (event.position.x - event.mouseDownPosition.x);

    // The first move jumps to the mouse; later ones go half way, so the panel glides after it.
    int x, limit;
    if (s.dragX == -1)
    {
        x = s.dragStartX + dx;
        limit = getWidth() - (kPanelWidth - 1);
    }
    else
    {
        // Example: with dragStartX 100, dx 40 and a previous dragX of 110, x = 140 × 0.5 + 110 ×
        // 0.5 = 125.
        x = (int) ((s.dragStartX + dx) * 0.5 + s.dragX * 0.5);
        limit = getWidth() - (kPanelWidth + kMargin);
    }
    // Clamped between the margin and a right limit that differs between the first move and later
    // moves.
    x = juce::jmin (juce::jmax (x, kMargin), limit);

    s.dragX = x;
    // This moves only the slot's place; the panel follows when recalculateOrder runs.
    s.current.setX ((float) x);
}

void EffectOrder::exchange (int effectId)
{
    auto& s = slots[(size_t) effectId];
    const auto centre = s.current.getCentre();
    const int from = s.position;

    for (int q = 0; q < kNumEffects; ++q)
    {
        if (q == from)
            continue;
        const auto home = homeBounds (q);
        // The centre must lie inside another home place, with one pixel spare on the right and
        // bottom edges.
        const bool inside = home.getX() <= centre.x && centre.x + 1.0f <= home.getRight() && home.getY() <= centre.y
                            && centre.y + 1.0f <= home.getBottom();
        if (! inside)
            continue;

        // The panels between the old and the new place each move one step towards the old place.
        // Moving to a neighbour (the usual case, as the smoothed drag passes each position) is a
        // plain exchange; a jump across several positions keeps the order a permutation.
        for (auto& other : slots)
        {
            // Example: moving from 1 to 3, the panels at 2 and 3 move to 1 and 2. The dragged
            // panel is not shifted because its position equals from.
            if (from < q && other.position > from && other.position <= q)
                --other.position;
            else if (from > q && other.position >= q && other.position < from)
                ++other.position;
        }
        s.position = q;
        return;
    }
}

void EffectOrder::mouseUp (const juce::MouseEvent&)
{
    // Ends any drag and snaps every panel home. The change message lets listeners read the order
    // the drag left through getOrder.
    for (auto& s : slots)
        s.dragging = false;
    draggedEffect = -1;
    dragActive = false;
    sendChangeMessage();
    recalculateOrder();
    repaint();
}

void EffectOrder::timerCallback()
{
    // Keeps the dragged panel following its place only while a drag is active.
    if (dragActive)
        recalculateOrder();
}

//==============================================================================
void EffectOrder::showSync (bool sync)
{
    (sync ? syncButton : freeButton).setToggleState (true, juce::sendNotification);
}

void EffectOrder::buttonClicked (juce::Button* b)
{
    // Turning one button of the pair on also reports the other one turning off: only the button
    // that is on speaks. A click on the button already on speaks again (the delay is cleared again).
    if ((b != &freeButton && b != &syncButton) || ! b->getToggleState())
        return;

    // The action message carries which mode was chosen; the change message tells change listeners
    // that the row changed.
    const bool sync = b == &syncButton;
    sendActionMessage (sync ? kDelaySyncOn : kDelaySyncOff);
    sendChangeMessage();
}

void EffectOrder::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the first kNumVariants panels can own a drop-down source.
    for (int e = 0; e < kNumVariants; ++e)
    {
        auto* variant = panels[(size_t) e]->variant.get();
        if (source != variant)
            continue;
        // Only the latest pick is kept: every other entry is 0, and 0 means no change because item
        // ids are never 0.
        pendingVariants.fill (0);
        pendingVariants[(size_t) e] = variant->getSelectedId();
        sendChangeMessage();
        return;
    }
}

std::array<int, EffectOrder::kNumVariants> EffectOrder::takePendingVariants()
{
    // Hands over the pending picks and clears them, so each pick is taken once.
    return std::exchange (pendingVariants, {});
}
} // namespace quenrith
