/*
 * Builds the options overlay and turns each box change into one action message for the editor.
 * Labels take their captions and every child its bounds from the options entries of the layout
 * table. The theme box is preset from the stored configuration without notification. setBackground
 * picks each label's text colour from the image pixel under the label's centre, so it relies on
 * resized having placed the labels; before that every centre is (0,0) and samples the image's
 * top-left pixel.
 */
#include "gui/panels/OptionsPanel.h"

#include "gui/layout/LayoutBounds.h"
#include "processor/AppFolder.h"

namespace
{
// Item index 0..2 is the quality index the editor passes to setQualities; setUpBox gives them item
// ids 1..3.
const juce::StringArray& qualityItems()
{
    static const juce::StringArray items { "Low", "Medium", "High" };
    return items;
}

// Built once, on first use: 25 items "0 st" to "24 st", so item index k means k semitones and the
// index doubles as the bend value.
const juce::StringArray& bendItems()
{
    static const juce::StringArray items = []
    {
        juce::StringArray s;
        for (int k = 0; k <= OptionsPanel::kMaxBend; ++k)
            s.add (juce::String (k) + " st");
        return s;
    }();
    return items;
}

// Looks up the named entry in the options layout table and converts it to integer bounds; resized
// uses it for every child.
juce::Rectangle<int> placeOf (const char* name)
{
    return quenrith::layout::bounds (quenrith::layout::entry (quenrith::layout::options, name));
}
} // namespace

// The look is installed before any child is added, so the boxes and the close button draw with it
// from the start.
OptionsPanel::OptionsPanel()
{
    setLookAndFeel (&look);
    setUpLabel (qualityHeader, "qualityHeader", juce::Justification::centredLeft);
    setUpLabel (romQualityLabel, "romLabel", juce::Justification::centredLeft);
    setUpLabel (waveQualityLabel, "waveLabel", juce::Justification::centredLeft);
    setUpLabel (themeLabel, "themeLabel", juce::Justification::centred);
    setUpLabel (bendHeader, "bendHeader", juce::Justification::centredLeft);
    setUpLabel (bendUpLabel, "bendUpLabel", juce::Justification::centredLeft);
    setUpLabel (bendDownLabel, "bendDownLabel", juce::Justification::centredLeft);

    setUpBox (romQualityBox, qualityItems(), "Choose how high the quality of the ROM oscillator will be.");
    setUpBox (waveQualityBox, qualityItems(),
              "Choose how high the quality of the Subtractive/Waveform oscillator will be.");
    setUpBox (themeBox, { "Light", "Dark" }, {});
    setUpBox (bendUpBox, bendItems(), "How far the pitch wheel bends this sound up, in semitones.");
    setUpBox (bendDownBox, bendItems(), "How far the pitch wheel bends this sound down, in semitones.");

    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    // -1 (unwritable folder, or no theme line) leaves the box without a selection.
    const int theme = quenrith::readOptionsThemeIndex();
    if (theme >= 0)
        themeBox.setSelectedItemIndex (theme, juce::dontSendNotification);

    // The first setSize triggers resized, which gives the labels the bounds that setBackground
    // samples under.
    setSize (kWidth, kHeight);
    setVisible (false);
}

// Listeners are removed here because the boxes and the button outlive this body by a moment while
// members are destroyed.
OptionsPanel::~OptionsPanel()
{
    closeButton.removeListener (this);
    for (auto* box : { &romQualityBox, &waveQualityBox, &themeBox, &bendUpBox, &bendDownBox })
        box->removeListener (this);
    // Clears the panel's pointer to the look member before that member is destroyed.
    setLookAndFeel (nullptr);
}

// Label texts are the layout table's captions, which say where the skin leaves room for them.
void OptionsPanel::setUpLabel (juce::Label& label, const char* layoutName, juce::Justification justification)
{
    label.setText (quenrith::layout::entry (quenrith::layout::options, layoutName).caption, juce::dontSendNotification);
    label.setFont (juce::Font (12.0f));
    label.setJustificationType (justification);
    // A starting colour chosen as if on the default plate; setBackground replaces it once a
    // picture is known.
    label.setColour (juce::Label::textColourId, labelColourOn (juce::Colour (0xFFF3F1EC)));
    // Clicks on a caption fall through to the panel instead of stopping at the label.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
}

void OptionsPanel::setUpBox (juce::ComboBox& box, const juce::StringArray& items, const juce::String& tooltip)
{
    // Ids start at 1 because id 0 means "no selection", which setBendRange uses to clear a box.
    box.addItemList (items, 1);
    // The theme box passes an empty tooltip and so shows none.
    box.setTooltip (tooltip);
    box.addListener (this);
    addAndMakeVisible (box);
}

void OptionsPanel::setBackground (const juce::Image& image)
{
    background = image;
    // Each label reads against what it stands on in this theme's picture: dark text on a light
    // plate, light text on a dark one.
    for (auto* label : labels())
    {
        // Panel coordinates equal image coordinates because paint draws the picture at (0,0).
        const auto spot = label->getBounds().getCentre();
        // A missing picture, or a label lying outside it, falls back to the same plate colour
        // setUpLabel uses.
        const auto under = background.isValid() && background.getBounds().contains (spot)
                               ? background.getPixelAt (spot.x, spot.y)
                               : juce::Colour (0xFFF3F1EC);
        label->setColour (juce::Label::textColourId, labelColourOn (under));
    }
    repaint();
}

juce::Colour OptionsPanel::labelColourOn (juce::Colour background)
{
    const juce::Colour dark (0xFF23272C), light (0xFFE6E9EC);
    // A white pixel is brighter than 0.5 and gets dark text; a black one gets light text.
    return background.getPerceivedBrightness() > 0.5f ? dark : light;
}

std::array<juce::Label*, 7> OptionsPanel::labels() noexcept
{
    // The order is fixed and the count must match the array size of 7.
    return { &qualityHeader, &romQualityLabel, &waveQualityLabel, &themeLabel, &bendHeader, &bendUpLabel, &bendDownLabel };
}

void OptionsPanel::setQualities (int romIndex, int waveIndex)
{
    romQualityBox.setSelectedItemIndex (romIndex, juce::sendNotificationAsync);
    waveQualityBox.setSelectedItemIndex (waveIndex, juce::sendNotificationAsync);
}

void OptionsPanel::setBendRange (int up, int down)
{
    // An out-of-range value, such as 30 or -1, clears the box so its getter returns -1; 2 selects
    // "2 st". No notification, so setting the range never echoes an "OPT_BEND_CHANGED" back to the
    // editor.
    auto show = [] (juce::ComboBox& box, int semitones)
    {
        if (semitones >= 0 && semitones <= kMaxBend)
            box.setSelectedItemIndex (semitones, juce::dontSendNotification);
        else
            box.setSelectedId (0, juce::dontSendNotification);
    };
    show (bendUpBox, up);
    show (bendDownBox, down);
}

void OptionsPanel::paint (juce::Graphics& g)
{
    // Without a picture nothing is drawn behind the children.
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

void OptionsPanel::resized()
{
    // With the panel at its width of 907 the button stands at x 877; only its y and size come from
    // the layout.
    closeButton.setBounds (placeOf ("close").withX (getWidth() - 30)); // keeps to the right edge
    qualityHeader.setBounds (placeOf ("qualityHeader"));
    romQualityLabel.setBounds (placeOf ("romLabel"));
    romQualityBox.setBounds (placeOf ("romQuality"));
    waveQualityLabel.setBounds (placeOf ("waveLabel"));
    waveQualityBox.setBounds (placeOf ("waveQuality"));
    themeLabel.setBounds (placeOf ("themeLabel"));
    themeBox.setBounds (placeOf ("theme"));
    bendHeader.setBounds (placeOf ("bendHeader"));
    bendUpLabel.setBounds (placeOf ("bendUpLabel"));
    bendUpBox.setBounds (placeOf ("bendUp"));
    bendDownLabel.setBounds (placeOf ("bendDownLabel"));
    bendDownBox.setBounds (placeOf ("bendDown"));
}

void OptionsPanel::buttonClicked (juce::Button* button)
{
    // Closing only hides the panel; every selection stays as it was for the next showing.
    if (button == &closeButton)
        setVisible (false);
}

void OptionsPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &themeBox)
    {
        const int index = themeBox.getSelectedItemIndex();
        // An index below 0 means the box has no selection; nothing is written or sent.
        if (index < 0)
            return;
        // Sent even when the file cannot be written, so this editor still switches.
        sendActionMessage (kThemeChangedPrefix + quenrith::writeTheme (index));
    }
    else if (box == &romQualityBox || box == &waveQualityBox)
    {
        // One message serves both boxes; the receiver reads getRomQuality and getWaveQuality to
        // learn which value changed.
        sendActionMessage (kQualityChanged);
    }
    else if (box == &bendUpBox || box == &bendDownBox)
    {
        // As with quality, one message for both; the receiver reads getBendUp and getBendDown.
        sendActionMessage (kBendChanged);
    }
}
