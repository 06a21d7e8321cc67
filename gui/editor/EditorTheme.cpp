// Themes: switching the image set and handing the images to every component.
#include "gui/editor/PluginEditor.h"

#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

using namespace quenrith;

void ZorvaneV2AudioProcessorEditor::changeTheme (int theme)
{
    // 0 and 1 switch the processor's set (shared with later editors); any other value keeps it.
    useTheme (zorProcessor, theme);
    applyTheme();
    repaint();
}

void ZorvaneV2AudioProcessorEditor::applyTheme()
{
    const auto& skin = getSkin();

    mainKnobLook.knobStrip = skin[skin::Id::knobA];
    generalLook.knobStrip = skin[skin::Id::knobB];
    rangeLook.knobStrip = skin[skin::Id::smallKnob];
    glideLook.knobStrip = skin[skin::Id::glideKnob];
    look2.thumbImage = skin[skin::Id::faderCap];

    oscTabs->applyStrip (skin, skin::Id::oscTabs);
    lowerTabs->applyStrip (skin, skin::Id::lowerTabs);
    for (auto& g : oscSubTabs)
        g->applySheet (skin, skin::Id::subTab);

    const skin::Id pageImages[kNumLowerPages] = { skin::Id::effectsPage, skin::Id::modPage, skin::Id::arpPage,
                                                  skin::Id::waveEditorPage };
    for (int n = 0; n < kNumLowerPages; ++n)
        lowerPages[(size_t) n]->setImage (skin[pageImages[n]]);

    auto twoState = [&] (juce::ImageButton& b, skin::Id sheet) {
        TabGroup::setButtonImages (b, skin.cell (sheet, 0), skin.cell (sheet, 1));
    };
    twoState (loadButton, skin::Id::loadButton);
    twoState (saveButton, skin::Id::saveButton);
    twoState (browseButton, skin::Id::browseButton);
    twoState (menuButton, skin::Id::menuButton);

    optionsPanel.setBackground (skin[skin::Id::optionsPanel]);
    aboutScreen.setImage (skin[skin::Id::aboutScreen]);
    waitScreen.setSpinner (skin[skin::Id::spinner]);

    // The version text sits on the chassis: the caption colour of each theme.
    versionButton.setTextColour (skin.getTheme() == skin::darkTheme ? juce::Colour (0xFFA9B2BC) : juce::Colour (0xFF3B4047));

    for (auto& s : sections)
        s->applyTheme (skin);
}
