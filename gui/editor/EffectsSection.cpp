/*
 * Wires lower page 0's effect row to the processor in both directions. The constructor places the
 * row, sends its action messages to the editor and its change messages to this section, and seeds
 * order, panels, power, variants and sync from the processor. Row changes become parameter writes
 * and one whole-array order assignment in changeListenerCallback. refreshFromProcessor and
 * applyChain pull processor state back into the row. The tab menu's load and save commands go
 * through the editor's dialogs and end in that same pull.
 */
#include "gui/editor/EffectsSection.h"

#include "gui/editor/OscillatorSection.h"
#include "gui/editor/PluginEditor.h"
#include "gui/look/SkinSet.h"
#include "processor/EffectChainFile.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
namespace
{
using Editor = ZorvaneV2AudioProcessorEditor;
using Ids = std::array<int, EffectOrder::kNumEffects>;

// Copies the ids in slot order into the JUCE array form that the row's setOrder receives.
juce::Array<int> toArray (const Ids& ids) { return juce::Array<int> (ids.data(), (int) ids.size()); }

// The processor's chain order, read as one whole.
juce::Array<int> currentOrder (const ZorvaneV2AudioProcessor& p)
{
    // The member is copied to a local first, so every id in the result comes from that one read.
    const Ids ids = p.effectOrder;
    return toArray (ids);
}
} // namespace

// Order matters. The row is placed and given its look before setOrder and fillPanels fill it.
// showActive then records the switch states in powerInStep, which idleTick compares against. After
// that the bubbles are enabled and the sync keywords are registered.
EffectsSection::EffectsSection (Editor& owner) : EditorSection (owner), row()
{
    auto& page = editor.getLowerPage (Editor::kEffectsPage);
    place (page, row, layout::entry (layout::effects, "row"), "effects.row");
    row.setLookAndFeel (&editor.getGeneralLook());

    // The row runs its own timer; the destructor stops it before anything else.
    row.startTimer (EffectOrder::kTimerMs);
    row.addActionListener (&editor);
    row.addChangeListener (this);
    row.setOrder (currentOrder (processor));
    row.fillPanels (processor);

    showActive();
    showVariantsFromParameters();
    row.enableBubbles (editor.getTooltip());
    showSyncFromParameter();

    auto& messages = editor.getMessages();
    // Both keywords are matched in any case, and each one sets the delay's sync through delaySync
    // under the editor lock.
    messages.onKeyword (EffectOrder::kDelaySyncOff, MessageRouter::Case::any, [this] { delaySync (false); });
    messages.onKeyword (EffectOrder::kDelaySyncOn, MessageRouter::Case::any, [this] { delaySync (true); });

    // tabMenuChosen compares the chosen id with kLoad, kSave and kReset (1, 2, 3), in the order of
    // these labels.
    editor.setLowerTabMenu (Editor::kEffectsPage, { "LOAD EFFECT CHAIN", "SAVE EFFECT CHAIN", "RESET EFFECT CHAIN" },
                            [this] (int id) { tabMenuChosen (id); });
}

// Stops the row's timer, detaches both listeners and clears the editor's look from the row before
// the row member is destroyed.
EffectsSection::~EffectsSection()
{
    row.stopTimer();
    row.removeChangeListener (this);
    row.removeActionListener (&editor);
    row.setLookAndFeel (nullptr);
}

void EffectsSection::applyTheme (const SkinSet& skin)
{
    row.changeTheme (skin);
}

//==============================================================================
std::array<const juce::AudioProcessorParameter*, EffectOrder::kNumEffects> EffectsSection::powerParameters() const
{
    std::array<const juce::AudioProcessorParameter*, EffectOrder::kNumEffects> power {};
    for (int e = 0; e < EffectOrder::kNumEffects; ++e)
        power[(size_t) e] = processor.getParam (EffectOrder::powerParameter (e));
    return power;
}

void EffectsSection::showActive()
{
    // The switches follow the parameters first. The loop then reads the switches back, so
    // powerInStep records what is shown.
    row.setActive (powerParameters());
    for (int e = 0; e < EffectOrder::kNumEffects; ++e)
        powerInStep[(size_t) e] = row.getPowerSwitch (e).getToggleState();
}

void EffectsSection::showVariantsFromParameters()
{
    // Item id = whole selector value + 1; a value no item has shows nothing.
    for (int e = 0; e < EffectOrder::kNumVariants; ++e)
    {
        auto* variant = row.getVariant (e);
        // Clearing first means a value past the last item leaves the box empty instead of keeping
        // the old choice.
        variant->clearSelection();
        variant->setSelectedItemIndex ((int) processor.paramValue (EffectOrder::variantParameter (e)), false);
    }
}

void EffectsSection::showSyncFromParameter()
{
    // Any non-zero value counts as synced.
    row.showSync (processor.paramValue (Param::DELAYSYNC) != 0.0f);
}

// Each switch falls into one of three cases. If shown equals the parameter, the state is just
// recorded. If shown differs from both the parameter and the last in-step state, the user toggled
// it and the parameter follows. Otherwise the parameter moved and the switch follows. Example:
// inStep true, switch clicked off so shown is false, parameter still 1. Then shown differs from on
// and from inStep, so the parameter is set to 0.
void EffectsSection::idleTick()
{
    for (int e = 0; e < EffectOrder::kNumEffects; ++e)
    {
        const int index = EffectOrder::powerParameter (e);
        auto& power = row.getPowerSwitch (e);
        const bool shown = power.getToggleState();
        const bool on = processor.paramValue (index) != 0.0f;
        auto& inStep = powerInStep[(size_t) e];

        if (shown == on)
            inStep = shown;
        else if (shown != inStep)
        {
            // The user clicked the switch.
            setParameterFromUser (processor, index, shown ? 1.0f : 0.0f);
            inStep = shown;
        }
        else
        {
            // The parameter changed elsewhere (host automation): the switch follows.
            power.setToggleState (on, juce::dontSendNotification);
            inStep = on;
        }
    }
}

void EffectsSection::refreshFromProcessor()
{
    // The taken picks are dropped, and the boxes then show the parameter values the load set.
    row.takePendingVariants();
    showVariantsFromParameters();
    showSyncFromParameter();
    // The order is read from the processor, which a preset load may have changed.
    row.setOrder (currentOrder (processor));
    showActive();
}

void EffectsSection::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A zero entry means no new pick for that variant. An entry v is written as parameter value v
    // - 1 (item id 3 becomes 2.0), which is the inverse of showVariantsFromParameters.
    const auto variants = row.takePendingVariants();
    for (int e = 0; e < EffectOrder::kNumVariants; ++e)
        if (variants[(size_t) e] != 0)
            setParameterFromUser (processor, EffectOrder::variantParameter (e), (float) (variants[(size_t) e] - 1));

    // One assignment: the audio thread takes the six ids together.
    const auto order = row.getOrder();
    Ids ids {};
    for (int k = 0; k < EffectOrder::kNumEffects; ++k)
        ids[(size_t) k] = order[k];
    processor.effectOrder = ids;
}

void EffectsSection::delaySync (bool sync)
{
    // Synced, the time is the note value the processor's rule takes from the knob, the one its
    // bubble and the host name.
    const juce::ScopedLock lock (editor.getEditorLock());
    processor.updateDelaySync (sync, {});
}

//==============================================================================
juce::File EffectsSection::chainFolder() const
{
    // When the result is not an absolute path, a default File goes to the dialog as its start.
    const auto dir = processor.getDataDir() + "/presets/";
    return juce::File::isAbsolutePath (dir) ? juce::File (dir) : juce::File();
}

// Load and save act in the dialog's callback; reset acts at once. A failure shows a message, and
// load and save name the file in it.
void EffectsSection::tabMenuChosen (int id)
{
    EditorDialogs::Request request;
    request.start = chainFolder();
    request.patterns = "*.qec";

    if (id == kLoad)
    {
        request.title = "Load Effect Chain";
        request.mode = EditorDialogs::Mode::openFile;
        editor.getDialogs().choose (request, [this] (const juce::File& f) {
            // A default File as the choice is ignored and no message is shown.
            if (f != juce::File() && ! loadChain (f))
                editor.getDialogs().showMessage ("Error loading effect chain", "Could not read " + f.getFullPathName());
        });
    }
    else if (id == kSave)
    {
        request.title = "Save Effect Chain";
        request.mode = EditorDialogs::Mode::saveFile;
        editor.getDialogs().choose (request, [this] (const juce::File& f) {
            if (f != juce::File() && ! saveChain (f))
                editor.getDialogs().showMessage ("Error saving effect chain", "Could not write " + f.getFullPathName());
        });
    }
    else if (id == kReset)
    {
        if (! resetChain())
            editor.getDialogs().showMessage ("Error resetting effect chain", "Could not read \"Init.qec\" from the data files");
    }
}

bool EffectsSection::loadChain (const juce::File& file)
{
    EffectChainSettings chain;
    // The existence check comes first, so readEffectChainFile only sees an existing regular file.
    if (! file.existsAsFile() || ! readEffectChainFile (file, chain))
        return false;
    applyChain (chain);
    return true;
}

bool EffectsSection::resetChain()
{
    const auto file = processor.findDataFile ("Init.qec");
    return file.existsAsFile() && loadChain (file);
}

// Once the processor takes the chain, the row is rebuilt from it: order, dropped pending picks,
// variants, sync, then power. showActive puts the switches and powerInStep in step with the new
// power values.
void EffectsSection::applyChain (const EffectChainSettings& chain)
{
    // Power values, the order (when it names each effect once), then the 33 values, all through
    // the host-notifying setter.
    applyEffectChain (processor, chain);
    row.setOrder (currentOrder (processor));
    row.takePendingVariants();
    showVariantsFromParameters();
    showSyncFromParameter();
    showActive();
}

bool EffectsSection::saveChain (const juce::File& file)
{
    // A directory is refused before anything is captured.
    if (file.isDirectory())
        return false;
    // The values come from the processor and the order from the row.
    auto chain = captureEffectChain (processor);
    const auto order = row.getOrder();
    for (int k = 0; k < EffectOrder::kNumEffects; ++k)
        chain.order[(size_t) k] = order[k];
    // Written to a temporary file and moved over the old one: a failed write leaves the old file.
    return writeEffectChainFile (file, chain);
}
} // namespace quenrith
