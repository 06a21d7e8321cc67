// The editor's shell: tabs that survive a reopen, themes, the message router and the seams the
// page sections plug into.
#include "gui/editor/EditorTestSupport.h"
#include "gui/look/SkinSet.h"

using quenrith::MessageRouter;

TEST_F (EditorTest, ReopenedEditorShowsTheTabsSubTabsAndThemeItWasClosedWith)
{
    auto& first = openEditor();
    // A fresh processor opens the first tab of every group.
    for (auto* id : { "osc0", "osc0.oscWave", "ampEnv", "lfo1", "effects" })
        EXPECT_TRUE (showing (id)) << id;

    get<juce::Button> ("oscTab2").triggerClick();
    get<juce::Button> ("osc2.subTabUnison").triggerClick();
    get<juce::Button> ("filterEnvTab").triggerClick();
    get<juce::Button> ("lfo2Tab").triggerClick();
    get<juce::Button> ("lowerTab1").triggerClick();
    get<juce::Button> ("modEnv3Tab").triggerClick();
    // The options panel stores the theme and tells the editor.
    first.getOptionsPanel().getThemeBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    settle();

    auto expectRestored = [this] {
        for (auto* id : { "osc2", "osc2.oscUnison", "filterEnv", "lfo2", "modulation", "modEnv3" })
            EXPECT_TRUE (showing (id)) << id;
        for (auto* id : { "osc0", "osc2.oscWave", "ampEnv", "lfo1", "effects", "modEnv1" })
            EXPECT_FALSE (showing (id)) << id;
        EXPECT_TRUE (get<juce::Button> ("oscTab2").getToggleState());
        EXPECT_FALSE (get<juce::Button> ("oscTab0").getToggleState());
        EXPECT_EQ (editor->getSkin().getTheme(), 1);
    };
    expectRestored();

    for (int reopen = 0; reopen < 2; ++reopen)
    {
        openEditor();
        expectRestored();
    }
}

TEST_F (EditorTest, ConfigurationWordPicksTheStartingThemeCaseSensitively)
{
    struct Case
    {
        const char* content; // nullptr: no file
        int theme;
    };
    // An unknown word keeps the images the processor holds: light on a fresh processor.
    const Case cases[] = { { "THEME=DARK", 1 }, { "THEME=WHITE", 0 }, { "THEME=dark", 0 },
                           { "THEME", 0 },      { nullptr, 0 },       { "THEME=DARK=X", 1 } };
    for (const auto& c : cases)
    {
        closeEditor();
        processor = std::make_unique<ZorvaneV2AudioProcessor>();
        appFolder.createDirectory();
        if (c.content != nullptr)
            appFolder.getChildFile ("config.zv").replaceWithText (c.content);
        else
            appFolder.getChildFile ("config.zv").deleteFile();
        openEditor();
        EXPECT_EQ (editor->getSkin().getTheme(), c.theme) << (c.content != nullptr ? c.content : "no file");
    }

    // With the dark set already chosen, an unknown word keeps it.
    editor->changeTheme (1);
    appFolder.getChildFile ("config.zv").replaceWithText ("THEME=dark");
    openEditor();
    EXPECT_EQ (editor->getSkin().getTheme(), 1);
}

TEST_F (EditorTest, ThemeChangeReappliesTheImagesEverywhere)
{
    auto& e = openEditor();
    const auto light = quenrith::SkinSet::get (0), dark = quenrith::SkinSet::get (1);
    auto pixel = [] (juce::Image img) { return img.isValid() ? img.getPixelAt (img.getWidth() / 2, img.getHeight() / 2) : juce::Colour(); };

    e.actionListenerCallback ("change_ui_theme_dark"); // the options panel's message, any case
    EXPECT_EQ (e.getSkin().getTheme(), 1);
    EXPECT_EQ (e.getGeneralLook().knobStrip.getPixelAt (23, 23), (*dark)[quenrith::skin::Id::knobB].getPixelAt (23, 23));
    EXPECT_EQ (pixel (get<quenrith::PageComponent> ("modulation").getImage()), pixel ((*dark)[quenrith::skin::Id::modPage]));
    EXPECT_EQ (pixel (get<quenrith::PageComponent> ("lfo1").getImage()), pixel ((*dark)[quenrith::skin::Id::lfoPanel]));

    e.actionListenerCallback ("CHANGE_UI_THEME_WHITE");
    EXPECT_EQ (e.getSkin().getTheme(), 0);
    EXPECT_EQ (pixel (get<quenrith::PageComponent> ("modulation").getImage()), pixel ((*light)[quenrith::skin::Id::modPage]));

    // Any other number keeps the set but still re-applies it.
    e.changeTheme (5);
    EXPECT_EQ (e.getSkin().getTheme(), 0);
    EXPECT_EQ (pixel (get<quenrith::PageComponent> ("modulation").getImage()), pixel ((*light)[quenrith::skin::Id::modPage]));
}

TEST (MessageRouter, RoutesKeywordsAndJsonTypesToTheirOneHandler)
{
    MessageRouter router;
    juce::StringArray log;
    router.onKeyword ("LOAD_PRESET", MessageRouter::Case::exact, [&] { log.add ("load"); });
    router.onKeyword ("UPDATE_DELAY_SYNC_0", MessageRouter::Case::any, [&] { log.add ("sync0"); });
    router.onType ("addTags", [&] (const juce::StringArray& e) { log.add ("tags " + e[1] + " " + e[3]); });

    EXPECT_TRUE (router.dispatch ("LOAD_PRESET"));
    EXPECT_FALSE (router.dispatch ("load_preset")); // exact keywords are exact
    EXPECT_TRUE (router.dispatch ("update_delay_sync_0"));
    EXPECT_TRUE (router.dispatch (MessageRouter::makeArray ({ "Type:addTags", "warm, soft", "List:Child", "Glass Pad" })));
    EXPECT_FALSE (router.dispatch (MessageRouter::makeArray ({ "Type:removeTags", "x", "List:Child", "y" })));
    EXPECT_FALSE (router.dispatch ("[not json"));
    EXPECT_FALSE (router.dispatch ("CHANGE_LIST"));
    EXPECT_EQ (log, juce::StringArray ({ "load", "sync0", "tags warm, soft Glass Pad" }));

    // The "Type:" element may stand anywhere in the array.
    EXPECT_TRUE (router.handles (MessageRouter::makeArray ({ "idC:x", "Type:addTags" })));
}

TEST_F (EditorTest, SectionsReachTheEditorThroughItsSeams)
{
    auto& e = openEditor();

    // A message a component sends reaches the handler a section registered.
    int seen = 0;
    e.getMessages().onKeyword ("TEST_MESSAGE", MessageRouter::Case::exact, [&] { ++seen; });
    e.actionListenerCallback ("TEST_MESSAGE");
    EXPECT_EQ (seen, 1);

    // A lower tab's menu hands the chosen id to the section's handler; a dismissed menu nothing.
    juce::Array<int> chosen;
    e.setLowerTabMenu (0, { "A", "B", "C" }, [&] (int id) { chosen.add (id); });
    auto& tab = e.getLowerTabButton (0);
    EXPECT_EQ (tab.getMenuItems(), juce::StringArray ({ "A", "B", "C" }));
    tab.menuFinished (2);
    settle();
    tab.menuFinished (0);
    settle();
    EXPECT_EQ (chosen, juce::Array<int> ({ 2 }));

    // Showing one upper overlay hides the others.
    juce::Component other;
    e.addChildComponent (other);
    e.addUpperOverlay (other);
    e.showUpperOverlay (other);
    e.mainMenuChosen (ZorvaneV2AudioProcessorEditor::kMenuSettings);
    EXPECT_TRUE (e.getOptionsPanel().isVisible());
    EXPECT_FALSE (other.isVisible());
    e.showUpperOverlay (other);
    EXPECT_FALSE (e.getOptionsPanel().isVisible());
    e.removeChildComponent (&other);
}
