#pragma once

#include "gui/editor/EditorSection.h"
#include "gui/waveeditor/WaveEditor.h"
#include "gui/waveeditor/WaveSlotLoader.h"

namespace quenrith
{
// Lower page 3: the wave editor, and what the editor does with its messages. A source change
// fetches the slot's wave into the wave editor; every edit stores the wave into the slot and
// reloads what plays it (WaveSlotLoader): wave oscillators through the editor's thread pool, LFOs
// on the loader's own thread, an LFO's view at once when it shows its custom shape.
class WaveEditorSection : public EditorSection
{
public:
    explicit WaveEditorSection (ZorvaneV2AudioProcessorEditor&);
    ~WaveEditorSection() override;

    void applyTheme (const SkinSet&) override;
    // Selects the source WVSRC names and shows its wave (also after a preset load).
    void refreshFromProcessor() override;

    WaveEditor& getWaveEditor() noexcept { return waveEditor; }
    WaveSlotLoader& getLoader() noexcept { return loader; }

    // Opens the wave editor page on source `source` (0..5: oscillators 1-4, LFO 1, LFO 2) and
    // shows its wave, as choosing a source does.
    void editSource (int source);

private:
    // The wave editor's file choosers and message boxes go through the editor's dialogs.
    struct Dialogs : WaveEditor::Dialogs
    {
        explicit Dialogs (ZorvaneV2AudioProcessorEditor& e) : editor (e) {}
        void chooseFile (const juce::String& title, const juce::String& patterns, bool forSaving,
                         std::function<void (const juce::File&)> done) override;
        void showMessage (const juce::String& title, const juce::String& text) override;
        ZorvaneV2AudioProcessorEditor& editor;
    };

    Dialogs dialogs;
    WaveSlotLoader loader;
    WaveEditor waveEditor;

    int selectedSource();
    void setSourceParameter (int source);
    void sourceChanged(); // "WAVE_EDIT_ON_SOURCE_CHANGE"
    void waveChanged();   // "WAVE_EDIT_ON_CHANGE"
};
} // namespace quenrith
