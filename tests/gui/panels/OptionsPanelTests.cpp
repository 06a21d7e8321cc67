/*
 * Checks how the options panel keeps the theme in config.zv under the fixture's app folder, which
 * action messages it sends for theme and quality changes, and where its children sit. Each test
 * builds a fresh panel after the fixture has set up the folder, so the constructor is what reads
 * or creates the file. Action messages arrive through the message loop, so each test runs settle
 * before it looks at the log.
 */
#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/panels/OptionsPanel.h"
#include "support/AppDirFixture.h"

namespace
{
// Keeps every action message in arrival order, so a test can compare the whole sequence, including
// repeats.
struct MessageLog : juce::ActionListener
{
    juce::StringArray messages;
    void actionListenerCallback (const juce::String& m) override { messages.add (m); }
};

class OptionsPanelTest : public AppDirFixture
{
protected:
    juce::File config() const { return appFolder.getChildFile ("config.zv"); }

    // Lets every pending asynchronous notification and message arrive.
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }
};
} // namespace

TEST_F (OptionsPanelTest, MissingConfigurationIsCreatedAsWhiteAndSelectsLight)
{
    // The fixture starts with no config file, so the constructor takes the path that creates it.
    ASSERT_FALSE (config().exists());
    OptionsPanel panel;
    // Building the panel is enough to write the file, before any choice is made. The content is
    // exactly the theme line, with no newline.
    EXPECT_EQ (config().loadFileAsString(), "THEME=WHITE");
    EXPECT_EQ (panel.getThemeBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (panel.getThemeBox().getText(), "Light");
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 907, 240));
}

TEST_F (OptionsPanelTest, ThemeLineSelectsTheBoxIgnoringCase)
{
    struct Case
    {
        const char* content;
        int selected; // -1: no selection
    };
    // Only the first THEME line counts: "dark" followed by "WHITE" selects dark. An empty file
    // gives no selection and is not replaced by the default.
    const Case cases[] {
        { "THEME=WHITE", 0 },
        { "THEME=white", 0 },  // any case here, unlike the editor's start-up lookup
        { "THEME=DARK", 1 },
        { "THEME=Purple", 1 }, // any other value reads as dark
        { "THEME=dark\r\nTHEME=WHITE", 1 },
        { "theme=WHITE", -1 }, // the key itself is exact
        { "COLOUR=WHITE", -1 },
        { "", -1 },
    };
    for (const auto& c : cases)
    {
        // Makes sure the folder exists so that replaceWithText can write the case's content.
        appFolder.createDirectory();
        config().replaceWithText (c.content);
        OptionsPanel panel;
        EXPECT_EQ (panel.getThemeBox().getSelectedItemIndex(), c.selected) << "\"" << c.content << "\"";
        // Reading must not rewrite the file. For the empty case this also shows that an existing
        // empty file is not treated as missing.
        EXPECT_EQ (config().loadFileAsString(), c.content) << "reading leaves the file as it was";
    }
}

TEST_F (OptionsPanelTest, ChoosingAThemeRewritesTheFileAndTellsTheEditor)
{
    OptionsPanel panel;
    MessageLog log;
    panel.addActionListener (&log);

    // With a synchronous notification the file is rewritten before the next line reads it. The
    // action message still needs settle to arrive.
    panel.getThemeBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (config().loadFileAsString(), "THEME=DARK");
    panel.getThemeBox().setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (config().loadFileAsString(), "THEME=WHITE");
    settle();
    // Messages come in the same order as the selections, one per change.
    EXPECT_EQ (log.messages, juce::StringArray ({ "CHANGE_UI_THEME_DARK", "CHANGE_UI_THEME_WHITE" }));

    // A later panel reads what was chosen.
    panel.getThemeBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    // Built while the first panel still exists, so it can only learn the dark choice from the
    // file.
    OptionsPanel next;
    EXPECT_EQ (next.getThemeBox().getSelectedItemIndex(), 1);
    // The log is destroyed before the panel at the end of the scope, so it is removed here and the
    // panel keeps no pointer to it.
    panel.removeActionListener (&log);
}

TEST_F (OptionsPanelTest, UnwritableFolderLeavesNoChoiceButStillSwitchesTheTheme)
{
    // Below a plain file no folder can be made (this holds for root too).
    const auto blocker = makeFile ("blocker");
    ::setenv ("QUENRITH_APP_DIR", blocker.getChildFile ("app").getFullPathName().toRawUTF8(), 1);

    // The app folder would lie under a plain file and cannot be created, so the panel finds no
    // theme to select and writes nothing.
    OptionsPanel panel;
    EXPECT_EQ (panel.getThemeBox().getSelectedItemIndex(), -1);
    EXPECT_FALSE (blocker.getChildFile ("app/config.zv").exists());

    MessageLog log;
    panel.addActionListener (&log);
    // Even with nothing saved, choosing a theme still sends the dark message.
    panel.getThemeBox().setSelectedItemIndex (1, juce::sendNotificationSync);
    settle();
    EXPECT_EQ (log.messages, juce::StringArray ({ "CHANGE_UI_THEME_DARK" }));
    panel.removeActionListener (&log);
}

TEST_F (OptionsPanelTest, ShowingTheQualitiesSendsOneMessagePerChangedBox)
{
    OptionsPanel panel;
    MessageLog log;
    panel.addActionListener (&log);

    struct Step
    {
        int rom, wave, messages;
    };
    // Boxes start empty, so the first showing changes both.
    const Step steps[] { { 1, 1, 2 }, { 1, 1, 0 }, { 1, 2, 1 }, { 0, 0, 2 } };
    // Step by step: both boxes go from empty to 1 (two messages); the same values again (none);
    // only the wave box changes (one); both go back to 0 (two).
    for (const auto& s : steps)
    {
        log.messages.clear();
        panel.setQualities (s.rom, s.wave);
        settle();
        EXPECT_EQ (log.messages.size(), s.messages) << s.rom << ", " << s.wave;
        for (const auto& m : log.messages)
            EXPECT_EQ (m, "OPT_QUALITY_CHANGED");
        EXPECT_EQ (panel.getRomQuality(), s.rom);
        EXPECT_EQ (panel.getWaveQuality(), s.wave);
    }

    // A user's choice sends one too; the theme is untouched.
    log.messages.clear();
    panel.getWaveQualityBox().setSelectedItemIndex (2, juce::sendNotificationSync);
    settle();
    EXPECT_EQ (log.messages, juce::StringArray ({ "OPT_QUALITY_CHANGED" }));
    // A quality choice leaves the file exactly as the constructor wrote it.
    EXPECT_EQ (config().loadFileAsString(), "THEME=WHITE");
    panel.removeActionListener (&log);
}

TEST_F (OptionsPanelTest, ChildrenSitWhereThePanelsTablePutsThemAndCloseHidesIt)
{
    OptionsPanel panel;
    struct Place
    {
        juce::String text;
        juce::Rectangle<int> bounds;
    };
    // Labels by their texts, boxes by their first item.
    const Place expected[] {
        { "X", { 877, 10, 20, 20 } },          { "Quality", { 20, 20, 200, 20 } },
        { "ROM Quality", { 20, 50, 100, 20 } }, { "Low", { 120, 50, 100, 20 } },
        { "OSC Quality", { 20, 80, 100, 20 } }, { "Low", { 120, 80, 100, 20 } },
        { "Theme", { 20, 150, 200, 20 } },      { "Light", { 70, 180, 100, 20 } },
        { "Pitch Wheel", { 260, 70, 200, 20 } }, { "Bend Up", { 260, 100, 100, 20 } },
        { "0 st", { 360, 100, 100, 20 } },      { "Bend Down", { 260, 130, 100, 20 } },
        { "0 st", { 360, 130, 100, 20 } },
    };
    // "Low" and "0 st" each appear twice, so each expected entry is matched on text and bounds
    // together. Children that are not labels, combo boxes or buttons are not collected.
    std::vector<Place> found;
    for (auto* child : panel.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
            found.push_back ({ label->getText(), label->getBounds() });
        else if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            found.push_back ({ box->getItemText (0), box->getBounds() });
        else if (auto* button = dynamic_cast<juce::Button*> (child))
            found.push_back ({ button->getButtonText(), button->getBounds() });
    }
    // Equal counts catch an extra or missing label, box or button that the any_of checks alone
    // would miss.
    ASSERT_EQ (found.size(), std::size (expected));
    for (const auto& e : expected)
        EXPECT_TRUE (std::any_of (found.begin(), found.end(), [&] (const Place& f) {
            return f.text == e.text && f.bounds == e.bounds;
        })) << e.text << " at " << e.bounds.toString();

    EXPECT_EQ (panel.getRomQualityBox().getTooltip(), "Choose how high the quality of the ROM oscillator will be.");
    EXPECT_EQ (panel.getWaveQualityBox().getTooltip(),
               "Choose how high the quality of the Subtractive/Waveform oscillator will be.");

    panel.setVisible (true);
    // JUCE's triggerClick delivers the click asynchronously, so settle has to run before
    // visibility is checked.
    panel.getCloseButton().triggerClick();
    settle();
    EXPECT_FALSE (panel.isVisible());
}
