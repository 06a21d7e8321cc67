// The 33 ms timer: the data-directory check, the sections' steps and the load state.
#include "gui/editor/PluginEditor.h"

#include "processor/FactoryDataSearch.h"
#include "processor/PluginProcessor.h"

using namespace quenrith;

void ZorvaneV2AudioProcessorEditor::timerCallback()
{
    // Components repaint themselves when what they show changes (the views, meters and knobs
    // compare before repainting), so the whole editor is not repainted on every tick: it would
    // look the same and cost a full-window paint 30 times a second.

    checkDataDirectory();

    // Envelope views, the browser toggle, meters, arpeggiator position: each section's own step.
    for (auto& s : sections)
        s->tick();

    switch (zorProcessor.loadState.load())
    {
        case ZorvaneV2AudioProcessor::Idle:
            for (auto& s : sections)
                s->idleTick();
            break;
        case ZorvaneV2AudioProcessor::Loading:
            progressArea.setProgress (zorProcessor.loadProgress.load());
            break;
        case ZorvaneV2AudioProcessor::Loaded:
            refreshAfterLoad();
            break;
        default: break;
    }
}

void ZorvaneV2AudioProcessorEditor::refreshFromProcessor()
{
    for (auto& s : sections)
        s->refreshFromProcessor();
    showBendRange();
    reinstateTabs();
}

void ZorvaneV2AudioProcessorEditor::refreshAfterLoad()
{
    // The load has been applied: the processor's preset name can be written again.
    if (presetLoadPending && zorProcessor.lastLoadProblem.isNotEmpty())
    {
        // Nothing was applied: the name and the controls stay those of the sound that plays.
        presetLoadPending = false;
        showPresetLoadError (pendingFileName, zorProcessor.lastLoadProblem);
        pendingShownName.clear();
        pendingProcessorName.clear();
    }
    else if (presetLoadPending)
    {
        presetLoadPending = false;
        if (pendingProcessorName.isNotEmpty())
        {
            zorProcessor.presetName = pendingProcessorName;
            zorProcessor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
        }
        // Without a name of the editor's choosing, the one the sound carries.
        setPresetNameShown (pendingShownName.isNotEmpty() ? pendingShownName : zorProcessor.presetName);
        pendingShownName.clear();
        pendingProcessorName.clear();
    }
    else
    {
        // A load the editor did not start (the host restored a state).
        setPresetNameShown (zorProcessor.presetName);
    }

    refreshFromProcessor();
    repaint();
    progressArea.setVisible (false);

    // A load that started meanwhile keeps its Loading.
    int loaded = ZorvaneV2AudioProcessor::Loaded;
    if (zorProcessor.loadState.compare_exchange_strong (loaded, ZorvaneV2AudioProcessor::Idle))
        zorProcessor.loadProgress = 0.0;
}

void ZorvaneV2AudioProcessorEditor::reinstateTabs()
{
    for (auto* g : tabGroups)
        g->reinstate();
}

//==============================================================================
// Once per editor: without a data directory, ask for one behind the wait screen.
void ZorvaneV2AudioProcessorEditor::checkDataDirectory()
{
    if (dataCheckDone || waitScreen.isVisible())
        return;
    dataCheckDone = true;

    const auto dir = zorProcessor.getDataDir();
    if (juce::File::isAbsolutePath (dir) && juce::File (dir).isDirectory())
        return;

    chooseDataDirectory();
}

void ZorvaneV2AudioProcessorEditor::chooseDataDirectory()
{
    waitScreen.setVisible (true);
    waitScreen.toFront (false);

    const auto usual = usualFactoryDataDir();
    EditorDialogs::Request request;
    request.title = "Please Select Quenrith Data Directory. It holds the presets, waves, samples and arpeggiator "
                    "patterns; the factory data is usually installed in "
                    + usual.getFullPathName() + ".";
    request.mode = EditorDialogs::Mode::directory;
    const auto current = zorProcessor.getDataDir();
    if (usual.isDirectory())
        request.start = usual;
    else if (juce::File::isAbsolutePath (current) && juce::File (current).isDirectory())
        request.start = juce::File (current);
    else
        request.start = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // The dialog does not block: the timer keeps running, and the check is done for this editor.
    juce::Component::SafePointer<ZorvaneV2AudioProcessorEditor> safe (this);
    dialogs->choose (request, [safe] (const juce::File& chosen) {
        if (safe == nullptr)
            return;
        if (chosen == juce::File() || ! chosen.isDirectory())
            safe->waitScreen.setVisible (false);
        else
            safe->importDataDirectory (chosen.getFullPathName());
    });
}

void ZorvaneV2AudioProcessorEditor::importDataDirectory (const juce::String& path)
{
    juce::Component::SafePointer<ZorvaneV2AudioProcessorEditor> safe (this);
    const int pauseMs = importPauseMs;
    runInBackground ([this, safe, path, pauseMs] {
        // The pauses keep the spinner up long enough to be seen; closing the editor ends them.
        auto pause = [this] (int ms) {
            for (int waited = 0; waited < ms && ! closing.load(); waited += 20)
                juce::Thread::sleep (20);
        };

        pause (pauseMs);
        if (closing.load())
            return;

        const auto result = zorProcessor.applyDataDirectory (path);
        juce::MessageManager::callAsync ([safe, result] {
            if (safe == nullptr)
                return;
            if (result.accepted)
            {
                for (auto& s : safe->sections)
                    s->dataDirectoryChanged();
            }
            else
            {
                safe->dialogs->showMessage (result.title, result.message);
            }
        });

        pause (pauseMs);
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr)
                safe->waitScreen.setVisible (false);
        });
    });
}

void ZorvaneV2AudioProcessorEditor::runInBackground (std::function<void()> job)
{
    if (pool != nullptr && ! closing.load())
        pool->post (std::move (job));
}
