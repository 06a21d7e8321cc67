#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "gui/look/CustomLook.h"

// The settings overlay: the two oscillator quality choices, the sound's pitch-wheel range and the
// theme. It stores the theme in "config.zv" and tells the editor about every change through
// action messages: "OPT_QUALITY_CHANGED" when either quality box changes, "OPT_BEND_CHANGED" when
// either bend box does, and "CHANGE_UI_THEME_WHITE" or "CHANGE_UI_THEME_DARK" when the theme box
// does. The quality values and the bend parameters live in the processor; the editor applies them.
class OptionsPanel : public juce::Component,
                     public juce::ActionBroadcaster,
                     private juce::Button::Listener,
                     private juce::ComboBox::Listener
{
public:
    static constexpr int kWidth = 907;
    static constexpr int kHeight = 240;
    static constexpr const char* kQualityChanged = "OPT_QUALITY_CHANGED";
    static constexpr const char* kBendChanged = "OPT_BEND_CHANGED";
    static constexpr int kMaxBend = 24; // semitones
    static constexpr const char* kThemeChangedPrefix = "CHANGE_UI_THEME_";

    // Reads (and when missing creates) the configuration file to preset the theme box.
    OptionsPanel();
    ~OptionsPanel() override;

    // The theme's picture; the labels take the text colour that reads on it.
    void setBackground (const juce::Image& image);

    // Dark text on a light ground, light text on a dark one.
    static juce::Colour labelColourOn (juce::Colour background);
    std::array<juce::Label*, 7> labels() noexcept;
    const juce::Image& getBackground() const noexcept { return background; }

    // What the editor does before showing the panel: selects the processor's quality indices
    // (0 "Low", 1 "Medium", 2 "High") with asynchronous notification, so every box whose
    // selection changes sends one "OPT_QUALITY_CHANGED".
    void setQualities (int romIndex, int waveIndex);
    int getRomQuality() const { return romQualityBox.getSelectedItemIndex(); }
    int getWaveQuality() const { return waveQualityBox.getSelectedItemIndex(); }

    // The pitch-wheel range shown (whole semitones up and down), set without a message; -1 for
    // a box without a selection.
    void setBendRange (int up, int down);
    int getBendUp() const { return bendUpBox.getSelectedItemIndex(); }
    int getBendDown() const { return bendDownBox.getSelectedItemIndex(); }

    juce::ComboBox& getBendUpBox() noexcept { return bendUpBox; }
    juce::ComboBox& getBendDownBox() noexcept { return bendDownBox; }
    juce::ComboBox& getRomQualityBox() noexcept { return romQualityBox; }
    juce::ComboBox& getWaveQualityBox() noexcept { return waveQualityBox; }
    juce::ComboBox& getThemeBox() noexcept { return themeBox; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    quenrith::CustomLook look; // boxes, their menus and the close button; outlives the children
    juce::Image background;
    juce::TextButton closeButton { "X" };
    juce::Label qualityHeader, romQualityLabel, waveQualityLabel, themeLabel, bendHeader, bendUpLabel, bendDownLabel;
    juce::ComboBox romQualityBox, waveQualityBox, themeBox, bendUpBox, bendDownBox;

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void setUpLabel (juce::Label& label, const char* layoutName, juce::Justification justification);
    void setUpBox (juce::ComboBox& box, const juce::StringArray& items, const juce::String& tooltip);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsPanel)
};
