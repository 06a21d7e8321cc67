#pragma once

// ZorvaneV2AudioProcessorEditor: the content of the synth's window (907 x 568).
//
// The editor owns every component, keeps no sound state (what must survive a reopen lives in the
// processor: tab selections, the theme's images, preset name), and talks to the processor by
// setting parameters, by calling its operations and by polling it from a 33 ms timer. Its member
// functions are spread over gui/editor/ by concern: PluginEditor.cpp (construction, layout,
// painting), EditorTheme.cpp (themes), EditorTimer.cpp (the timer, the Loaded refresh, the
// data-directory check), EditorCommands.cpp (header buttons, the main menu, preset files),
// EditorMessages.cpp (the editor's own messages).
//
// How a page section plugs in
// ---------------------------
// Each area with components of its own (oscillators, filter, envelopes, LFOs, master, modulation
// page, and the effects, arpeggiator, wave editor and browser areas) is a quenrith::EditorSection
// (EditorSection.h) in files of its own:
// - Construction: one line in EditorSections.cpp creates it, at its place in the construction
//   order. Its constructor creates its components inside the containers the editor gives it
//   (getOscPage, getOscSubPage, getLowerPage, or the editor itself for overlays), places each from
//   the layout table (gui/layout/Layout.h, with quenrith::place) and binds them to parameters
//   (makeKnob for knobs). Tab groups it owns are registered with addTabGroup.
// - Theme: override applyTheme; it runs once at construction and after every theme change.
// - Timer: tick (every 33 ms), idleTick (load state Idle) and refreshFromProcessor (after a
//   preset load, and once at construction); constructionFinished runs once at the end of
//   construction, dataDirectoryChanged after a new data directory was accepted.
// - Messages: register handlers with getMessages().onKeyword / onType in the constructor, one
//   handler function per message; components send their action messages to the editor
//   (addActionListener (&editor)), which routes them.
// - Tab menus: setLowerTabMenu (right-click menu of a lower tab); the wave menus' owner sets
//   selectWaveMenuItem; upper overlays (options panel, browser) go through addUpperOverlay /
//   showUpperOverlay so that showing one hides the other.
// - Background work: runInBackground (the editor's pool of 4 threads, stopped and waited for
//   before the editor's members go) and getEditorLock (taken while clearing buffers the audio
//   thread reads). Nothing a section starts may outlive the editor.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "gui/controls/MenuButton.h"
#include "gui/controls/ZorSlider.h"
#include "gui/controls/ZorTooltip.h"
#include "gui/editor/EditorDialogs.h"
#include "gui/editor/EditorPieces.h"
#include "gui/editor/EditorSection.h"
#include "gui/editor/MessageRouter.h"
#include "gui/editor/TabGroup.h"
#include "gui/look/CustomLook.h"
#include "processor/BackgroundWork.h"
#include "gui/panels/OptionsPanel.h"
#include "gui/views/AboutScreen.h"
#include "gui/views/ProgressArea.h"
#include "gui/views/WaitScreen.h"

class ZorvaneV2AudioProcessor;

class ZorvaneV2AudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::ActionListener,
                                      public juce::Timer,
                                      private juce::Button::Listener,
                                      private juce::ChangeListener
{
public:
    static constexpr int kTimerMs = 33;
    static constexpr int kNumOscillators = 4;
    static constexpr int kNumOscSubPages = 3;  // 0 "WAVE", 1 "EXT.", 2 "UNISON"
    static constexpr int kNumLowerPages = 4;   // 0 effects, 1 modulation, 2 arpeggiator, 3 wave editor
    static constexpr int kEffectsPage = 0, kModulationPage = 1, kArpPage = 2, kWaveEditorPage = 3;

    explicit ZorvaneV2AudioProcessorEditor (ZorvaneV2AudioProcessor&);
    ~ZorvaneV2AudioProcessorEditor() override;

    ZorvaneV2AudioProcessor& getProcessor() const noexcept { return zorProcessor; }

    //==============================================================================
    // Operations other parts call.

    // 0 light, 1 dark; any other value keeps the current images. Re-applies them everywhere.
    void changeTheme (int theme);
    // Re-opens the tabs the processor recorded.
    void reinstateTabs();
    // Redraws the oscillators' wave views from the processor (WaveViewSection.cpp).
    void renderWavetables();
    // Loads a preset file in the background behind the progress area; the timer's Loaded refresh
    // ends it. `shownName` is what the preset button shows afterwards (the file name when empty).
    void loadPresetLoud (const juce::File& file, const juce::String& shownName = {});
    // Arpeggiator files (ArpSection.cpp): a pattern preset (then handed to the engine), and a MIDI
    // file into the MIDI player's clip (a drop on the note viewer, the browser's "PLAY_MIDI").
    void loadArpPreset (const juce::File& file);
    void loadMidiToArp (const juce::String& path);
    // The text of the preset name button.
    void setPresetNameShown (const juce::String& name);
    juce::String getPresetNameShown() const { return presetNameButton.getButtonText(); }

    //==============================================================================
    // Seams for the sections (see the top of this file).

    quenrith::CustomLook& getGeneralLook() noexcept { return generalLook; }
    quenrith::CustomLook& getMainKnobLook() noexcept { return mainKnobLook; }
    quenrith::CustomLook& getRangeLook() noexcept { return rangeLook; }
    quenrith::CustomLook& getGlideLook() noexcept { return glideLook; }
    quenrith::CustomLook2& getLook2() noexcept { return look2; }
    ZorTooltip& getTooltip() noexcept { return tooltip; }
    // The current theme's images (held by the processor).
    const quenrith::SkinSet& getSkin() const;

    // A knob bound to parameter `index`: rotary, vertical drag, drawn by `look`, with the shared
    // value bubble.
    std::unique_ptr<ZorSlider> makeKnob (int parameterIndex, juce::LookAndFeel& look);

    quenrith::PageComponent& getOscPage (int osc) { return *oscPages[(size_t) osc]; }
    quenrith::PageComponent& getOscSubPage (int osc, int sub) { return *oscSubPages[(size_t) osc][(size_t) sub]; }
    quenrith::PageComponent& getLowerPage (int page) { return *lowerPages[(size_t) page]; }

    void addTabGroup (quenrith::TabGroup& group) { tabGroups.push_back (&group); }
    quenrith::TabGroup& getOscTabs() noexcept { return *oscTabs; }
    quenrith::TabGroup& getOscSubTabs (int osc) noexcept { return *oscSubTabs[(size_t) osc]; }
    quenrith::TabGroup& getLowerTabs() noexcept { return *lowerTabs; }

    // The right-click menu of lower tab `tab`: items get the ids 1, 2, ...; `handler` receives the
    // chosen id (never 0, the dismissed menu).
    void setLowerTabMenu (int tab, const juce::StringArray& items, std::function<void (int)> handler);
    MenuButton& getLowerTabButton (int tab) { return *lowerTabButtons[(size_t) tab]; }
    MenuButton& getOscTabButton (int osc) { return *oscTabButtons[(size_t) osc]; }

    // Selects an item of an oscillator's wave menu with notification (menu ids of the wave menus:
    // -5 sine ... 10010 the custom wavetable). Set by the section that owns the wave menus; until
    // then the oscillator tabs' "INITIALIZE" does nothing.
    std::function<void (int osc, int menuId)> selectWaveMenuItem;

    // The overlays at (0, 57) over the upper sections: showing one hides the others.
    void addUpperOverlay (juce::Component& overlay);
    void showUpperOverlay (juce::Component& overlay);

    // Header buttons the browser's section wires (name, previous, next, browser toggle).
    juce::Button& getPresetNameButton() noexcept { return presetNameButton; }
    juce::Button& getPreviousButton() noexcept { return previousButton; }
    juce::Button& getNextButton() noexcept { return nextButton; }
    juce::Button& getBrowseButton() noexcept { return browseButton; }
    juce::Button& getLoadButton() noexcept { return loadButton; }
    juce::Button& getSaveButton() noexcept { return saveButton; }
    juce::Button& getMenuButton() noexcept { return menuButton; }

    OptionsPanel& getOptionsPanel() noexcept { return optionsPanel; }
    AboutScreen& getAboutScreen() noexcept { return aboutScreen; }
    ProgressArea& getProgressArea() noexcept { return progressArea; }
    WaitScreen& getWaitScreen() noexcept { return waitScreen; }

    quenrith::MessageRouter& getMessages() noexcept { return messages; }

    // Runs `job` on the editor's pool of 4 threads. Jobs still queued when the editor closes are
    // dropped; running ones are waited for (they should look at isClosing between long steps).
    void runInBackground (std::function<void()> job);
    bool isClosing() const noexcept { return closing.load(); }
    juce::CriticalSection& getEditorLock() noexcept { return editorLock; }

    quenrith::EditorDialogs& getDialogs() noexcept { return *dialogs; }
    void setDialogs (std::unique_ptr<quenrith::EditorDialogs> replacement) { dialogs = std::move (replacement); }

    // The first section of a type (nullptr when there is none).
    template <typename Section>
    Section* findSection() const
    {
        for (auto& s : sections)
            if (auto* found = dynamic_cast<Section*> (s.get()))
                return found;
        return nullptr;
    }

    //==============================================================================
    // The main menu (the menu button): its items and what choosing one does.
    enum MenuId : int
    {
        kMenuInitialize = 1,
        kMenuVelocityFirst = 2, // "100%" .. "0%" are 2 .. 12
        kMenuVelocityLast = 12,
        kMenuAbout = 13,
        kMenuSettings = 15,
        kMenuHelp = 16,
        kMenuChooseDataFolder = 17
    };
    juce::PopupMenu createMainMenu();
    void mainMenuChosen (int id);

    // The manual: "manual.html" of the data directory or of the installed factory data, else the
    // application folder's PDF; none when there is none.
    juce::File manualFile() const;

    // The folder chooser for the data directory, explaining what it is and opening where the
    // factory data usually is; a chosen folder is imported, a cancel changes nothing.
    void chooseDataDirectory();

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void actionListenerCallback (const juce::String& message) override;
    void timerCallback() override;

    // Whether the data-directory check has run for this editor, and skipping it (for programs
    // that paint the editor without a user to ask).
    bool isDataCheckDone() const noexcept { return dataCheckDone; }
    void skipDataDirectoryCheck() noexcept { dataCheckDone = true; }
    // How long the wait screen stays up before and after importing a new data directory (ms).
    int importPauseMs = 1000;

private:
    ZorvaneV2AudioProcessor& zorProcessor;

    // Looks first: components using them go before them.
    quenrith::CustomLook generalLook, mainKnobLook, rangeLook, glideLook;
    quenrith::CustomLook2 look2;

    std::unique_ptr<quenrith::EditorDialogs> dialogs;
    quenrith::MessageRouter messages;

    ZorTooltip tooltip;
    juce::TooltipWindow tooltipWindow { this, 700 };

    // Header.
    quenrith::TextLinkButton presetNameButton, versionButton;
    juce::TextButton previousButton, nextButton; // over the arrows paint() draws
    juce::ImageButton loadButton { "Load" }, saveButton { "Save" }, browseButton { "Browse" }, menuButton { "Menu" };

    // Oscillator pages with their sub-pages, lower pages, and their tabs.
    std::array<std::unique_ptr<MenuButton>, kNumOscillators> oscTabButtons;
    std::array<std::unique_ptr<quenrith::PageComponent>, kNumOscillators> oscPages;
    std::array<std::array<std::unique_ptr<juce::ImageButton>, kNumOscSubPages>, kNumOscillators> oscSubTabButtons;
    std::array<std::array<std::unique_ptr<quenrith::PageComponent>, kNumOscSubPages>, kNumOscillators> oscSubPages;
    std::array<std::unique_ptr<MenuButton>, kNumLowerPages> lowerTabButtons;
    std::array<std::unique_ptr<quenrith::PageComponent>, kNumLowerPages> lowerPages;
    std::unique_ptr<quenrith::TabGroup> oscTabs, lowerTabs;
    std::array<std::unique_ptr<quenrith::TabGroup>, kNumOscillators> oscSubTabs;
    std::vector<quenrith::TabGroup*> tabGroups;
    std::array<std::function<void (int)>, kNumLowerPages> lowerTabMenuHandlers;

    // Overlays.
    OptionsPanel optionsPanel;
    AboutScreen aboutScreen;
    ProgressArea progressArea;
    WaitScreen waitScreen;
    std::vector<juce::Component*> upperOverlays;

    // Sections, in construction order; they go before the containers above.
    std::vector<std::unique_ptr<quenrith::EditorSection>> sections;

    template <typename Section>
    Section& addSection()
    {
        auto s = std::make_unique<Section> (*this);
        auto& ref = *s;
        sections.push_back (std::move (s));
        return ref;
    }

    enum class SectionStage
    {
        browser, // construction step 2: before the controls
        pages,   // step 4: header, sections and pages
        overlays // step 5: after the overlays
    };
    void createSections (SectionStage stage); // EditorSections.cpp

    // The editor lock and the background pool (last, so they go first).
    juce::CriticalSection editorLock;
    std::atomic<bool> closing { false };
    std::unique_ptr<quenrith::BackgroundWork> pool;

    bool dataCheckDone = false;
    // What the preset button shows and the processor's preset name becomes once the load the
    // editor started has been applied.
    juce::String pendingShownName, pendingProcessorName, pendingFileName;
    bool presetLoadPending = false;
    // Tells that a preset file was not loaded, by name and reason; the sound stays as it was.
    void showPresetLoadError (const juce::String& fileName, const juce::String& reason);

    // Construction steps (PluginEditor.cpp).
    void createLooks();
    void createHeader();
    void createPages();
    void createOverlays();

    // Theme (EditorTheme.cpp).
    void applyTheme();

    // Timer steps (EditorTimer.cpp).
    void checkDataDirectory();
    void importDataDirectory (const juce::String& path);
    void refreshAfterLoad();
    void refreshFromProcessor();

    // Commands (EditorCommands.cpp).
    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showMainMenu();
    void choosePresetToLoad();
    void choosePresetToSave();
    void oscTabMenuChosen (int osc, int id);

    // Messages (EditorMessages.cpp).
    void registerMessages();
    void qualityChanged();
    void bendChanged();
    void showBendRange(); // the sound's pitch-wheel range into the options panel

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvaneV2AudioProcessorEditor)
};
