#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

#include "gui/controls/ZorDropdown.h"
#include "gui/controls/ZorSlider.h"
#include "gui/look/CustomLook.h"
#include "gui/panels/EffectHolder.h"

class ZorvaneV2AudioProcessor;

namespace quenrith
{
class SkinSet;

// The effects page: six effect panels standing left to right in chain order, each with its power
// switch, variant drop-down (all but the equaliser), knobs and a drag handle. Dragging a panel by
// its handle moves it along the row and exchanges it with the neighbours it passes; letting go
// fixes the order.
//
// The row never touches the processor's chain itself. It tells its listeners with a change
// message (at the start of a drag, at mouse up, after a click on the delay's free or sync button,
// after a variant drop-down changed), and the delay's sync switch also sends
// "UPDATE_DELAY_SYNC_0" or "UPDATE_DELAY_SYNC_1". The owner then reads getOrder() and the pending
// variant selections. The power switches have no listener: the owner polls their toggle states.
//
// Effect ids: 0 reverb, 1 delay, 2 chorus, 3 phaser, 4 distortion, 5 equaliser.
class EffectOrder : public juce::Component,
                    public juce::Timer,
                    public juce::ActionListener,
                    public juce::Button::Listener,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster,
                    public juce::ActionBroadcaster
{
public:
    static constexpr int kNumEffects = 6;
    static constexpr int kNumVariants = 5; // reverb .. distortion; the equaliser has none
    enum EffectId : int { kReverb = 0, kDelay, kChorus, kPhaser, kDistortion, kEqualiser };

    static constexpr int kTimerMs = 33;
    static constexpr int kRowWidth = 780, kRowHeight = 252;
    static constexpr int kMargin = 5, kPanelWidth = 128, kPanelHeight = 239;
    // Where a press starts a drag: inside each position's panel, x 100..119 and y 0..19.
    static constexpr int kHandleZoneX = 100, kHandleZoneWidth = 20, kHandleZoneHeight = 20;
    static constexpr int kSyncRadioGroup = 7301;

    static constexpr const char* kDelaySyncOff = "UPDATE_DELAY_SYNC_0";
    static constexpr const char* kDelaySyncOn = "UPDATE_DELAY_SYNC_1";

    // Where one effect's panel stands and how it is being dragged.
    struct Slot
    {
        juce::Rectangle<float> current; // follows the mouse while dragged
        juce::Rectangle<float> home;     // the place of its position
        int position = 0;                // the chain slot the effect occupies
        bool dragging = false;
        int dragStartX = 0; // home x of its position when the drag began
        int dragX = -1;     // last placed x during the drag; -1 until the first move
    };

    // One effect's panel and its controls.
    struct Panel
    {
        EffectHolder background;
        juce::ImageButton power;
        EffectHolder handle;
        std::unique_ptr<ZorDropdown> variant; // none for the equaliser
        std::vector<std::unique_ptr<ZorSlider>> knobs;
    };

    EffectOrder();
    ~EffectOrder() override;

    // Fills the six panels: power switch, handle, variant drop-down, knobs bound to the processor's
    // parameters, and for the delay the free/sync switch and the delay time's note-value table.
    void fillPanels (ZorvaneV2AudioProcessor& processor);
    // Shows every knob's value in the shared bubble while it is held.
    void enableBubbles (ZorTooltip& tooltip);
    // The theme's images: panel backgrounds, knob strips, switch sheets and the handle icon.
    void changeTheme (const SkinSet& skin);

    // The k-th id occupies slot k. Ids that are not effects, or that name an effect already
    // placed, leave their slot to the effects the list does not place, in id order; so the row
    // always shows each effect once.
    void setOrder (const juce::Array<int>& effectIds);
    // Entry p is the effect at position p.
    juce::Array<int> getOrder() const;
    // The six power parameters in effect-id order; the switches take their states silently.
    void setActive (const std::array<const juce::AudioProcessorParameter*, kNumEffects>& powerParameters);
    // Places every panel: the dragged one half transparent at its current bounds above the others,
    // the others at the home of their position.
    void recalculateOrder();

    // Home bounds of position p.
    static juce::Rectangle<float> homeBounds (int position);
    // The power parameter of an effect (FXACTIVE4, 3, 1, 2, 0, 5 for ids 0..5) and its variant
    // selector (-1 for the equaliser).
    static int powerParameter (int effectId);
    static int variantParameter (int effectId);

    // The selected id of the variant drop-down that changed last (0 for the other four), indexed by
    // effect id; taking them clears them, so that a later change message does not apply an old
    // choice over a value set since (a preset, a chain file, the host).
    std::array<int, kNumVariants> takePendingVariants();
    const std::array<int, kNumVariants>& getPendingVariants() const noexcept { return pendingVariants; }

    const Slot& getSlot (int effectId) const { return slots[(size_t) effectId]; }
    bool isDragActive() const noexcept { return dragActive; }
    int getDraggedEffect() const noexcept { return draggedEffect; }

    Panel& getPanel (int effectId) { return *panels[(size_t) effectId]; }
    juce::ImageButton& getPowerSwitch (int effectId) { return getPanel (effectId).power; }
    ZorDropdown* getVariant (int effectId) { return getPanel (effectId).variant.get(); }
    juce::ImageButton& getFreeButton() noexcept { return freeButton; }
    juce::ImageButton& getSyncButton() noexcept { return syncButton; }
    ZorSlider* getDelayTimeKnob() noexcept { return delayTime; }
    // All 27 knobs, panel by panel.
    std::vector<ZorSlider*> getKnobs() const;

    // Turns the free (false) or sync (true) button on, with notification: a change of state sends
    // its sync message, turning on the button that is already on sends nothing.
    void showSync (bool sync);

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;
    void actionListenerCallback (const juce::String&) override {}
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:

    // Looks before the knobs that use them.
    CustomLook effectLook;    // the 46-pixel knobs: the general knob strip
    CustomLook equaliserLook; // the equaliser's 36-pixel knobs: their own strip

    std::array<Slot, kNumEffects> slots;
    std::array<std::unique_ptr<Panel>, kNumEffects> panels;
    juce::ImageButton freeButton { "FREE" }, syncButton { "SYNC" };
    ZorSlider* delayTime = nullptr;

    int draggedEffect = -1;
    bool dragActive = false;
    std::array<int, kNumVariants> pendingVariants {};

    int effectAt (int position) const;
    void startDrag (juce::Point<float> mouseDown);
    void moveDragged (const juce::MouseEvent&);
    void exchange (int effectId);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectOrder)
};
} // namespace quenrith
