/*
 * Puts the wave editor on its lower page and ties it to the processor through two messages. A
 * source change copies the chosen slot's wave into the editor and its canvas. An edit hands the
 * editor's samples for that slot to the WaveSlotLoader. Both first write the chosen source back to
 * WVSRC. File choosers and message boxes go through the editor's dialogs, and the loader runs its
 * jobs through the editor's runInBackground.
 */
#include "gui/editor/WaveEditorSection.h"

#include "gui/editor/LfoSection.h"
#include "gui/editor/OscillatorSection.h"
#include "gui/editor/PluginEditor.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
void WaveEditorSection::Dialogs::chooseFile (const juce::String& title, const juce::String& patterns, bool forSaving,
                                             std::function<void (const juce::File&)> done)
{
    EditorDialogs::Request request;
    request.title = title;
    // Choosers start in the process's working directory, and done receives the chosen file.
    request.start = juce::File::getCurrentWorkingDirectory();
    request.patterns = patterns;
    request.mode = forSaving ? EditorDialogs::Mode::saveFile : EditorDialogs::Mode::openFile;
    editor.getDialogs().choose (request, std::move (done));
}

void WaveEditorSection::Dialogs::showMessage (const juce::String& title, const juce::String& text)
{
    editor.getDialogs().showMessage (title, text);
}

//==============================================================================
WaveEditorSection::WaveEditorSection (ZorvaneV2AudioProcessorEditor& owner)
    : EditorSection (owner),
      dialogs (owner),
      loader (owner.getProcessor(), [&owner] (std::function<void()> job) { owner.runInBackground (std::move (job)); })
{
    auto& page = editor.getLowerPage (ZorvaneV2AudioProcessorEditor::kWaveEditorPage);
    waveEditor.setDialogs (&dialogs);
    waveEditor.setBounds (page.getLocalBounds());
    waveEditor.setComponentID ("waveEditor");
    page.addAndMakeVisible (waveEditor);
    waveEditor.addActionListener (&editor);

    auto& messages = editor.getMessages();
    messages.onKeyword ("WAVE_EDIT_ON_SOURCE_CHANGE", MessageRouter::Case::exact, [this] { sourceChanged(); });
    messages.onKeyword ("WAVE_EDIT_ON_CHANGE", MessageRouter::Case::exact, [this] { waveChanged(); });
    // The sub-waveform menu closed without a change: nothing to do.
    messages.onKeyword ("WAVE_EDIT_SHOW_CLICK_MENU", MessageRouter::Case::exact, [] {});
}

WaveEditorSection::~WaveEditorSection()
{
    // Both links are undone before the members go, so the editor is no longer listening and the
    // wave editor holds no pointer to the dialogs object.
    waveEditor.removeActionListener (&editor);
    waveEditor.setDialogs (nullptr);
}

void WaveEditorSection::applyTheme (const SkinSet& skin)
{
    waveEditor.applySkin (skin);
}

int WaveEditorSection::selectedSource()
{
    // Selector IDs run from 1 to kNumSources. A combo box with nothing chosen reports 0, which
    // clamps to source 1.
    return juce::jlimit (1, WaveEditor::kNumSources, waveEditor.getSourceSelector().getSelectedId());
}

void WaveEditorSection::setSourceParameter (int source)
{
    // WVSRC is zero-based, so source 3 is stored as 2.
    setParameterFromUser (processor, Param::WVSRC, (float) (source - 1));
}

void WaveEditorSection::refreshFromProcessor()
{
    // WVSRC is read back as an item index and clamped, so a stored 2 selects the third source.
    const int source = juce::jlimit (0, WaveEditor::kNumSources - 1, (int) processor.paramValue (Param::WVSRC));
    waveEditor.getSourceSelector().setSelectedItemIndex (source, false);
    // Called directly to load that source's wave, which also writes WVSRC again.
    sourceChanged();
}

void WaveEditorSection::editSource (int source)
{
    editor.getLowerTabs().select (ZorvaneV2AudioProcessorEditor::kWaveEditorPage);
    waveEditor.getSourceSelector().setSelectedItemIndex (juce::jlimit (0, WaveEditor::kNumSources - 1, source), false);
    sourceChanged();
}

void WaveEditorSection::sourceChanged()
{
    const int k = selectedSource();
    setSourceParameter (k);
    // Sources are 1-based and slots are offset from kFirstWaveSlot, so source 5 reads slot
    // kFirstWaveSlot + 4.
    waveEditor.waveSamples = processor.getWave (ZorvaneV2AudioProcessor::kFirstWaveSlot + k - 1);
    waveEditor.getCanvas().setSamples (waveEditor.waveSamples);
}

void WaveEditorSection::waveChanged()
{
    const int k = selectedSource();
    setSourceParameter (k);
    // WVSRC is written first so the parameter names the edited source, then the edited samples go
    // to the loader for slot k.
    loader.store (k, waveEditor.waveSamples);

    // An LFO showing its custom shape shows the new one at once.
    if (k >= 5)
        if (auto* lfos = editor.findSection<LfoSection>())
            if (lfos->getLfo (k - 5).waveform.getSelectedItemIndex() == LfoSection::kCustomWave)
                lfos->showWave (k - 5);
}
} // namespace quenrith
