// The editor's construction, layout and painting.
#include "gui/editor/PluginEditor.h"

#include "gui/layout/LayoutBounds.h"
#include "gui/look/SkinSet.h"
#include "processor/AppFolder.h"
#include "processor/PluginProcessor.h"

using namespace quenrith;

namespace
{
const layout::Page& page (const char* name)
{
    const auto* p = layout::findPage (name);
    jassert (p != nullptr);
    return *p;
}

const layout::Entry& editorEntry (const char* name) { return layout::entry (layout::editor, name); }
} // namespace

ZorvaneV2AudioProcessorEditor::ZorvaneV2AudioProcessorEditor (ZorvaneV2AudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      zorProcessor (p),
      dialogs (std::make_unique<EditorDialogs> (this)),
      presetNameButton ("Preset", 16.0f, controls::kAccent),
      versionButton ("Version", 10.0f, controls::kAccent)
{
    setOpaque (true);
    zorProcessor.editorOpen = true;

    // 1. Looks.
    createLooks();

    // 2. The preset browser's section (it fills the lists the wave menus are built from).
    createSections (SectionStage::browser);

    // 3. The shared value bubble.
    addChildComponent (tooltip);

    // 4. Header, pages and their sections.
    createHeader();
    createPages();
    createSections (SectionStage::pages);

    // 5. Overlays.
    createOverlays();
    createSections (SectionStage::overlays);
    registerMessages();

    // 6. Tabs, and what does not poll its parameter from the processor (an editor opened while
    // the processor is Idle gets no Loaded refresh from its timer).
    refreshFromProcessor();
    for (auto& s : sections)
        s->constructionFinished();

    // 7. Theme from the configuration file.
    changeTheme (readThemeIndex());

    // 8. Size from the background image.
    const auto& background = getSkin()[skin::Id::background];
    if (background.isValid())
        setSize (background.getWidth(), background.getHeight() - 23);
    else
        setSize (editorEntry ("fullScreen").w, editorEntry ("fullScreen").h);

    // 9. Background pool and timer.
    pool = std::make_unique<BackgroundWork> ("Quenrith editor", 4);
    startTimer (kTimerMs);
}

ZorvaneV2AudioProcessorEditor::~ZorvaneV2AudioProcessorEditor()
{
    stopTimer();
    closing = true;
    // Nothing started here may run once the editor's members go.
    // Queued jobs are dropped and running ones waited for (never killed).
    if (pool != nullptr)
        pool->stop();
    pool.reset();

    sections.clear();
    setLookAndFeel (nullptr);
    zorProcessor.editorOpen = false;
}

//==============================================================================
void ZorvaneV2AudioProcessorEditor::createLooks()
{
    look2.setEditorColours();
    // Children without a look of their own (drop-downs, menus, the options panel, the progress
    // bar) use the general one.
    setLookAndFeel (&generalLook);
}

void ZorvaneV2AudioProcessorEditor::createHeader()
{
    place (*this, presetNameButton, editorEntry ("presetName"), "presetName");
    presetNameButton.setButtonText (zorProcessor.presetName);

    // The arrows are painted with the background; these take the clicks over them.
    for (auto* b : { &previousButton, &nextButton })
    {
        b->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        b->setColour (juce::TextButton::textColourOffId, juce::Colours::transparentBlack);
    }
    place (*this, previousButton, editorEntry ("presetPrev"), "presetPrev");
    place (*this, nextButton, editorEntry ("presetNext"), "presetNext");
    previousButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");

    place (*this, loadButton, editorEntry ("load"), "load");
    place (*this, saveButton, editorEntry ("save"), "save");
    place (*this, browseButton, editorEntry ("browse"), "browse");
    place (*this, menuButton, editorEntry ("menu"), "menu");
    loadButton.setTooltip ("Load a preset file");
    saveButton.setTooltip ("Save the sound as a preset file");
    menuButton.setClickingTogglesState (true);
    for (auto* b : { &loadButton, &saveButton, &menuButton })
        b->addListener (this);

    versionButton.setButtonText ("VERSION " JucePlugin_VersionString);
    versionButton.setJustification (juce::Justification::centredLeft);
    place (*this, versionButton, editorEntry ("version"), "version");
    versionButton.addListener (this);
}

void ZorvaneV2AudioProcessorEditor::createPages()
{
    // Oscillator tabs and pages, each with three sub-pages and their tabs.
    oscTabs = std::make_unique<TabGroup> (zorProcessor.oscPage);
    const char* subTabNames[kNumOscSubPages] = { "subTabWave", "subTabExt", "subTabUnison" };
    const char* subPageNames[kNumOscSubPages] = { "oscWave", "oscExt", "oscUnison" };
    for (int n = 0; n < kNumOscillators; ++n)
    {
        const juce::String id ("osc" + juce::String (n));
        oscTabButtons[(size_t) n] = std::make_unique<MenuButton> ("Oscillator " + juce::String (n + 1));
        oscTabButtons[(size_t) n]->setMenuItems ({ "SOLO", "INITIALIZE" });
        place (*this, *oscTabButtons[(size_t) n], editorEntry (("oscTab" + juce::String (n)).toRawUTF8()),
               "oscTab" + juce::String (n));

        oscPages[(size_t) n] = std::make_unique<PageComponent>();
        place (*this, *oscPages[(size_t) n], page ("osc"), id);
        oscTabs->add (*oscTabButtons[(size_t) n], *oscPages[(size_t) n]);

        oscSubTabs[(size_t) n] = std::make_unique<TabGroup> (zorProcessor.oscSubPage[(size_t) n]);
        for (int s = 0; s < kNumOscSubPages; ++s)
        {
            auto& tab = oscSubTabButtons[(size_t) n][(size_t) s];
            tab = std::make_unique<juce::ImageButton> (juce::String (subTabNames[s]));
            place (*oscPages[(size_t) n], *tab, layout::entry (layout::osc, subTabNames[s]), id + "." + subTabNames[s]);

            auto& sub = oscSubPages[(size_t) n][(size_t) s];
            sub = std::make_unique<PageComponent>();
            place (*oscPages[(size_t) n], *sub, page (subPageNames[s]), id + "." + subPageNames[s]);
            oscSubTabs[(size_t) n]->add (*tab, *sub);
        }
    }

    // Lower tabs and pages.
    lowerTabs = std::make_unique<TabGroup> (zorProcessor.bottomPage);
    const char* lowerPageNames[kNumLowerPages] = { "effects", "modulation", "arp", "waveEditor" };
    const char* lowerTabTitles[kNumLowerPages] = { "Effects", "Modulation", "Arpeggiator", "Wave editor" };
    for (int n = 0; n < kNumLowerPages; ++n)
    {
        lowerTabButtons[(size_t) n] = std::make_unique<MenuButton> (lowerTabTitles[n]);
        place (*this, *lowerTabButtons[(size_t) n], editorEntry (("lowerTab" + juce::String (n)).toRawUTF8()),
               "lowerTab" + juce::String (n));
        lowerTabButtons[(size_t) n]->addChangeListener (this);

        lowerPages[(size_t) n] = std::make_unique<PageComponent>();
        place (*this, *lowerPages[(size_t) n], page (lowerPageNames[n]), lowerPageNames[n]);
        lowerTabs->add (*lowerTabButtons[(size_t) n], *lowerPages[(size_t) n]);
    }

    // The order reinstateTabs follows; sections add theirs as they are created.
    tabGroups.push_back (oscTabs.get());
    for (auto& g : oscSubTabs)
        tabGroups.push_back (g.get());
    tabGroups.push_back (lowerTabs.get());
}

void ZorvaneV2AudioProcessorEditor::createOverlays()
{
    const auto upper = layout::bounds (editorEntry ("overlay"));
    const auto full = layout::bounds (editorEntry ("fullScreen"));

    aboutScreen.setBounds (full);
    aboutScreen.setComponentID ("about");
    aboutScreen.setAlwaysOnTop (true);
    addChildComponent (aboutScreen);

    optionsPanel.setBounds (upper);
    optionsPanel.setComponentID ("options");
    optionsPanel.addActionListener (this);
    addChildComponent (optionsPanel);
    addUpperOverlay (optionsPanel);

    progressArea.setBounds (full);
    progressArea.setComponentID ("progress");
    progressArea.getBar().setLookAndFeel (&generalLook);
    addChildComponent (progressArea);

    waitScreen.setBounds (full);
    waitScreen.setComponentID ("wait");
    waitScreen.setAlwaysOnTop (true);
    addChildComponent (waitScreen);
}

//==============================================================================
const SkinSet& ZorvaneV2AudioProcessorEditor::getSkin() const
{
    // The processor holds the set; an editor always has one once its theme was chosen.
    return useTheme (zorProcessor, -1);
}

std::unique_ptr<ZorSlider> ZorvaneV2AudioProcessorEditor::makeKnob (int parameterIndex, juce::LookAndFeel& look)
{
    auto knob = std::make_unique<ZorSlider> (*zorProcessor.getParam (parameterIndex));
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 20, 20);
    knob->setLookAndFeel (&look);
    knob->enableBubble (tooltip);
    return knob;
}

void ZorvaneV2AudioProcessorEditor::setLowerTabMenu (int tab, const juce::StringArray& items,
                                                       std::function<void (int)> handler)
{
    if (tab < 0 || tab >= kNumLowerPages)
        return;
    lowerTabButtons[(size_t) tab]->setMenuItems (items);
    lowerTabMenuHandlers[(size_t) tab] = std::move (handler);
}

void ZorvaneV2AudioProcessorEditor::addUpperOverlay (juce::Component& overlay)
{
    upperOverlays.push_back (&overlay);
}

void ZorvaneV2AudioProcessorEditor::showUpperOverlay (juce::Component& overlay)
{
    for (auto* o : upperOverlays)
        if (o != &overlay)
            o->setVisible (false);
    overlay.setVisible (true);
    overlay.toFront (false);
}

void ZorvaneV2AudioProcessorEditor::setPresetNameShown (const juce::String& name)
{
    presetNameButton.setButtonText (name);
}

//==============================================================================
void ZorvaneV2AudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto& skin = getSkin();
    auto drawAt = [&] (skin::Id id, const char* entry) {
        const auto& e = editorEntry (entry);
        g.drawImageAt (skin[id], e.x, e.y);
    };

    g.fillAll (juce::Colours::black);
    g.drawImageAt (skin[skin::Id::background], 0, 0);
    drawAt (skin::Id::oscPanel, "oscPanel");
    drawAt (skin::Id::filterPanel, "filterPanel");
    drawAt (skin::Id::envPanel, "envPanel");
    drawAt (skin::Id::masterPanel, "masterPanel");

    // The lower tab row to the right of the four tabs: the same stretch of the tab strip.
    const auto& fill = editorEntry ("lowerTabFill");
    const auto& strip = skin[skin::Id::lowerTabs];
    if (strip.isValid())
        g.drawImage (strip, fill.x, fill.y, fill.w, fill.h, fill.x - 1, 0, fill.w, fill.h);

    drawAt (skin::Id::presetFrame, "presetFrame");
    drawAt (skin::Id::arrowLeft, "presetPrevArrow");
    drawAt (skin::Id::arrowRight, "presetNextArrow");
    drawAt (skin::Id::activity, "activity");
}

void ZorvaneV2AudioProcessorEditor::resized()
{
    // Fixed size: every component was placed from the layout table at construction.
}
