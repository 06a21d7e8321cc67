#include "gui/panels/OptionsPanel.h"

#include "processor/AppFolder.h"

namespace
{
const juce::StringArray& qualityItems()
{
    static const juce::StringArray items { "Low", "Medium", "High" };
    return items;
}
} // namespace

OptionsPanel::OptionsPanel()
{
    setUpLabel (qualityHeader, "Quality", juce::Justification::centredLeft);
    setUpLabel (romQualityLabel, "ROM Quality", juce::Justification::centredLeft);
    setUpLabel (waveQualityLabel, "OSC Quality", juce::Justification::centredLeft);
    setUpLabel (themeLabel, "Theme", juce::Justification::centred);

    setUpBox (romQualityBox, qualityItems(), "Choose how high the quality of the ROM oscillator will be.");
    setUpBox (waveQualityBox, qualityItems(),
              "Choose how high the quality of the Subtractive/Waveform oscillator will be.");
    setUpBox (themeBox, { "Light", "Dark" }, {});

    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    // -1 (unwritable folder, or no theme line) leaves the box without a selection.
    const int theme = quenrith::readOptionsThemeIndex();
    if (theme >= 0)
        themeBox.setSelectedItemIndex (theme, juce::dontSendNotification);

    setSize (kWidth, kHeight);
    setVisible (false);
}

OptionsPanel::~OptionsPanel()
{
    closeButton.removeListener (this);
    for (auto* box : { &romQualityBox, &waveQualityBox, &themeBox })
        box->removeListener (this);
}

void OptionsPanel::setUpLabel (juce::Label& label, const juce::String& text, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (12.0f));
    label.setJustificationType (justification);
    label.setColour (juce::Label::textColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x4C));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void OptionsPanel::setUpBox (juce::ComboBox& box, const juce::StringArray& items, const juce::String& tooltip)
{
    box.addItemList (items, 1);
    box.setTooltip (tooltip);
    box.addListener (this);
    addAndMakeVisible (box);
}

void OptionsPanel::setBackground (const juce::Image& image)
{
    background = image;
    repaint();
}

void OptionsPanel::setQualities (int romIndex, int waveIndex)
{
    romQualityBox.setSelectedItemIndex (romIndex, juce::sendNotificationAsync);
    waveQualityBox.setSelectedItemIndex (waveIndex, juce::sendNotificationAsync);
}

void OptionsPanel::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

void OptionsPanel::resized()
{
    closeButton.setBounds (getWidth() - 30, 10, 20, 20);
    qualityHeader.setBounds (20, 20, 200, 20);
    romQualityLabel.setBounds (20, 50, 100, 20);
    romQualityBox.setBounds (120, 50, 100, 20);
    waveQualityLabel.setBounds (20, 80, 100, 20);
    waveQualityBox.setBounds (120, 80, 100, 20);
    themeLabel.setBounds (20, 150, 200, 20);
    themeBox.setBounds (70, 180, 100, 20);
}

void OptionsPanel::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}

void OptionsPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &themeBox)
    {
        const int index = themeBox.getSelectedItemIndex();
        if (index < 0)
            return;
        // Sent even when the file cannot be written, so this editor still switches.
        sendActionMessage (kThemeChangedPrefix + quenrith::writeTheme (index));
    }
    else if (box == &romQualityBox || box == &waveQualityBox)
    {
        sendActionMessage (kQualityChanged);
    }
}
