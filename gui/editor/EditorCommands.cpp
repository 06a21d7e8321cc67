// Header commands: the main menu, loading and saving preset files, and the lower tabs' menus.
#include "gui/editor/PluginEditor.h"

#include "processor/AppFolder.h"
#include "processor/FactoryDataSearch.h"
#include "processor/PluginProcessor.h"

using namespace quenrith;

namespace
{
constexpr const char* kManualName = "manual.html";
// Looked for beside the application, and only when neither the data folder nor the factory data
// has kManualName.
constexpr const char* kOldManualName = "KVL Quenrith Manual.pdf";
// Larger files are no preset: the processor's own limit for the initial preset.
constexpr juce::int64 kMaxPresetBytes = 64 * 1024 * 1024;

// The preset choosers: the data directory's "presets" folder, ".zv2" files.
EditorDialogs::Request presetRequest (const ZorvaneV2AudioProcessor& p, const juce::String& title, EditorDialogs::Mode mode)
{
    EditorDialogs::Request request;
    request.title = title;
    const auto dir = p.getDataDir() + "/presets";
    // A data directory that does not form an absolute path yields File(), leaving the start folder
    // to the chooser.
    request.start = juce::File::isAbsolutePath (dir) ? juce::File (dir) : juce::File();
    request.patterns = "*.zv2";
    request.mode = mode;
    return request;
}
} // namespace

void ZorvaneV2AudioProcessorEditor::buttonClicked (juce::Button* b)
{
    if (b == &loadButton)
        choosePresetToLoad();
    else if (b == &saveButton)
        choosePresetToSave();
    else if (b == &menuButton)
        showMainMenu();
    else if (b == &versionButton)
        mainMenuChosen (kMenuAbout);
}

void ZorvaneV2AudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int n = 0; n < kNumLowerPages; ++n)
    {
        auto& tab = *lowerTabButtons[(size_t) n];
        // A handler runs only for the tab that broadcast, only when a menu item with a positive id
        // was chosen, and only when that tab has a handler.
        if (source == &tab && tab.getLastChosenId() > 0 && lowerTabMenuHandlers[(size_t) n])
            lowerTabMenuHandlers[(size_t) n](tab.getLastChosenId());
    }
}

//==============================================================================
juce::File ZorvaneV2AudioProcessorEditor::manualFile() const
{
    const auto dataDir = zorProcessor.getDataDir();
    if (juce::File::isAbsolutePath (dataDir))
        if (const auto inData = juce::File (dataDir).getChildFile (kManualName); inData.existsAsFile())
            return inData;
    if (const auto installed = findFactoryDataFile (kManualName); installed.existsAsFile())
        return installed;
    if (const auto old = getAppFile (kOldManualName); old.existsAsFile())
        return old;
    return {};
}

juce::PopupMenu ZorvaneV2AudioProcessorEditor::createMainMenu()
{
    juce::PopupMenu velocity;
    // VELCURVE is held as a fraction: 0.8 becomes 80, which ticks the 80% item.
    const int ticked = juce::roundToInt (zorProcessor.paramValue (Param::VELCURVE) * 100.0f);
    for (int id = kMenuVelocityFirst; id <= kMenuVelocityLast; ++id)
    {
        // The first id gives 100%, and each following id 10% less: First+2 gives 80%.
        const int percent = 100 - 10 * (id - kMenuVelocityFirst);
        velocity.addItem (id, juce::String (percent) + "%", true, percent == ticked);
    }

    juce::PopupMenu menu;
    menu.setLookAndFeel (&generalLook);
    menu.addItem (kMenuInitialize, "Initialize");
    menu.addSeparator();
    menu.addSubMenu ("Velocity Curve", velocity);
    menu.addItem (kMenuSettings, "Settings");
    menu.addItem (kMenuChooseDataFolder, "Choose Data Folder...");
    menu.addItem (kMenuHelp, "Help");
    menu.addItem (kMenuAbout, "About");
    return menu;
}

void ZorvaneV2AudioProcessorEditor::showMainMenu()
{
    // The menu answers asynchronously, and the editor may be deleted before it does.
    juce::Component::SafePointer<ZorvaneV2AudioProcessorEditor> safe (this);
    createMainMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                                    [safe] (int result) {
                                        if (safe == nullptr)
                                            return;
                                        // The menu button is released by hand once the menu
                                        // closes, whatever was chosen.
                                        safe->menuButton.setToggleState (false, juce::dontSendNotification);
                                        safe->mainMenuChosen (result);
                                    });
}

void ZorvaneV2AudioProcessorEditor::mainMenuChosen (int id)
{
    if (id == kMenuInitialize)
    {
        // The sound a new instance starts with (the data directory's or the one built in), under
        // the one name it carries wherever it is reached from.
        progressArea.setAlwaysOnTop (true);
        progressArea.setVisible (true);
        progressArea.toFront (false);
        // The pending fields tell the editor a load is under way; the two names are cleared and
        // pendingFileName names the load in place of a file.
        presetLoadPending = true;
        pendingShownName.clear();
        pendingProcessorName.clear();
        pendingFileName = "the initial sound";
        auto& synth = zorProcessor;
        runInBackground ([&synth] { synth.loadInitialPreset(); });
    }
    else if (id >= kMenuVelocityFirst && id <= kMenuVelocityLast)
    {
        auto* p = zorProcessor.getParam (Param::VELCURVE);
        // The inverse of createMainMenu's percentages: First+2 gives 1.0 − 0.2 = 0.8.
        const float value = 1.0f - (float) (id - kMenuVelocityFirst) / 10.0f;
        p->beginChangeGesture();
        // convertTo0to1 maps the plain value into the host's normalised range; the begin and end
        // gesture calls bracket it as one user change.
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        p->endChangeGesture();
    }
    else if (id == kMenuSettings)
    {
        // The panel is shown the processor's current quality values before it opens.
        optionsPanel.setQualities (zorProcessor.romQuality.load(), zorProcessor.waveQuality.load());
        showBendRange();
        showUpperOverlay (optionsPanel);
    }
    else if (id == kMenuHelp)
    {
        const auto manual = manualFile();
        if (manual.existsAsFile())
            dialogs->openDocument (manual);
        else
            dialogs->showMessage ("Help", "The manual (" + juce::String (kManualName)
                                              + ") is in neither the data folder nor the installed factory data ("
                                              + usualFactoryDataDir().getFullPathName() + ").");
    }
    else if (id == kMenuChooseDataFolder)
    {
        chooseDataDirectory();
    }
    else if (id == kMenuAbout)
    {
        aboutScreen.setVisible (true);
        aboutScreen.toFront (false);
    }
}

//==============================================================================
void ZorvaneV2AudioProcessorEditor::loadPresetLoud (const juce::File& file, const juce::String& shownName)
{
    progressArea.setAlwaysOnTop (true);
    progressArea.setVisible (true);
    progressArea.toFront (false);

    juce::MemoryBlock block;
    juce::String problem;
    if (file.isDirectory())
        problem = "it is a folder, not a preset file";
    else if (! file.existsAsFile())
        problem = "the file does not exist";
    else if (file.getSize() > kMaxPresetBytes)
        problem = "the file is far larger than any preset";
    else if (! file.loadFileAsData (block))
        problem = "the file could not be read";
    else if (block.getSize() == 0)
        problem = "the file is empty";
    // On any failure the progress area is hidden again and the sound is left as it was.
    if (problem.isNotEmpty())
    {
        showPresetLoadError (file.getFileName(), problem);
        progressArea.setVisible (false);
        return;
    }

    progressArea.setProgress (0.1);
    // The block is passed through scramblePresetBlock in place before it is handed to the load.
    ZorvaneV2AudioProcessor::scramblePresetBlock (block.getData(), block.getSize());

    presetLoadPending = true;
    // With no shown name, "Pad.zv2" is shown as "Pad".
    pendingShownName = shownName.isNotEmpty() ? shownName : file.getFileNameWithoutExtension();
    pendingFileName = file.getFileName();
    pendingProcessorName.clear();

    // The load runs on the editor's pool, which the editor waits for when it closes: it never
    // outlives the editor, nor so the processor.
    auto& synth = zorProcessor;
    // The block is moved into the task, so the background load owns its own copy of the data.
    runInBackground ([&synth, block = std::move (block)] { synth.memPresetLoad (block); });
}

void ZorvaneV2AudioProcessorEditor::showPresetLoadError (const juce::String& fileName, const juce::String& reason)
{
    dialogs->showMessage ("Error loading preset",
                          "\"" + fileName + "\" was not loaded: " + reason + ". The sound is unchanged.");
}

void ZorvaneV2AudioProcessorEditor::choosePresetToLoad()
{
    const auto request = presetRequest (zorProcessor, "Load Preset", EditorDialogs::Mode::openFile);
    juce::Component::SafePointer<ZorvaneV2AudioProcessorEditor> safe (this);
    dialogs->choose (request, [safe] (const juce::File& file) {
        // A cancelled chooser gives File(), which does not exist, so nothing is loaded.
        if (safe == nullptr || ! file.existsAsFile())
            return;
        safe->loadPresetLoud (file);
        // The host is told that state outside the parameters changed.
        safe->zorProcessor.updateHostDisplay (
            juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    });
}

void ZorvaneV2AudioProcessorEditor::choosePresetToSave()
{
    const auto request = presetRequest (zorProcessor, "Save Preset", EditorDialogs::Mode::saveFile);
    juce::Component::SafePointer<ZorvaneV2AudioProcessorEditor> safe (this);
    dialogs->choose (request, [safe] (const juce::File& chosen) {
        if (safe == nullptr || chosen == juce::File() || chosen.isDirectory())
            return;
        auto& synth = safe->zorProcessor;
        // "Lead" becomes "Lead.zv2"; a name already ending in .zv2 is kept as it is.
        const auto file = chosen.hasFileExtension ("zv2") ? chosen : chosen.withFileExtension ("zv2");

        // Not while a load rewrites the sound.
        if (synth.loadState.load() == ZorvaneV2AudioProcessor::Loading)
            return;

        // The file's base name becomes the processor's preset name and, once the write succeeds,
        // the name shown in the header.
        synth.presetName = file.getFileNameWithoutExtension();
        const auto block = synth.putMemoryPreset();
        if (! file.replaceWithData (block.getData(), block.getSize()))
        {
            safe->dialogs->showMessage ("Error saving preset", "Could not write " + file.getFullPathName());
            return;
        }
        safe->setPresetNameShown (synth.presetName);

        // The data list is reloaded so the new file is in it before each section refills its lists
        // from it, and before the presets are registered.
        synth.loadDataList();
        for (auto& s : safe->sections)
            s->presetListChanged();
        synth.registerPresets();
    });
}
