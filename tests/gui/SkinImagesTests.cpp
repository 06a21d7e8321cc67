#include <gtest/gtest.h>

#include "gui/look/EditorLooks.h"
#include "gui/look/SkinSet.h"
#include "processor/PluginProcessor.h"

using quenrith::SkinSet;
namespace skin = quenrith::skin;
using skin::Id;

namespace
{
struct Expected
{
    Id id;
    int width, height, cellWidth, cellHeight;
};

// The sizes and frame layouts the editor relies on: film strips of 61 square frames, two-state
// images of two stacked cells, tab strips of 20-pixel rows, the spinner's 30 frames of 128 x 128,
// the LFO shape sheet's 25-pixel rows.
const Expected expected[] = {
    { Id::background, 907, 591, 907, 591 },       { Id::oscPanel, 238, 215, 238, 215 },
    { Id::filterPanel, 186, 236, 186, 236 },      { Id::envPanel, 349, 215, 349, 215 },
    { Id::lfoPanel, 126, 215, 126, 215 },         { Id::masterPanel, 126, 270, 126, 270 },
    { Id::lowerTabs, 777, 80, 128, 20 },          { Id::oscTabs, 238, 80, 59, 20 },
    { Id::envTabs, 349, 40, 174, 20 },            { Id::lfoTabs, 126, 40, 63, 20 },
    { Id::modEnvTabs, 347, 80, 86, 20 },          { Id::effectsPage, 777, 249, 777, 249 },
    { Id::modPage, 777, 249, 777, 249 },          { Id::arpPage, 777, 249, 777, 249 },
    { Id::waveEditorPage, 777, 249, 777, 249 },   { Id::modSlotFirst, 394, 28, 394, 28 },
    { Id::modSlotMiddle, 394, 28, 394, 28 },      { Id::modSlotLast, 394, 26, 394, 26 },
    { Id::reverbPanel, 128, 239, 128, 239 },      { Id::delayPanel, 128, 239, 128, 239 },
    { Id::chorusPanel, 128, 239, 128, 239 },      { Id::phaserPanel, 128, 239, 128, 239 },
    { Id::distortionPanel, 128, 239, 128, 239 },  { Id::equaliserPanel, 128, 239, 128, 239 },
    { Id::browserPanel, 907, 240, 907, 240 },     { Id::optionsPanel, 907, 240, 907, 240 },
    { Id::aboutScreen, 907, 591, 907, 591 },      { Id::oscOnOff, 27, 52, 27, 26 },
    { Id::browseButton, 61, 32, 61, 16 },         { Id::menuButton, 61, 32, 61, 16 },
    { Id::loadButton, 38, 32, 38, 16 },           { Id::saveButton, 38, 32, 38, 16 },
    { Id::freeSheet, 53, 46, 53, 23 },            { Id::syncSheet, 53, 46, 53, 23 },
    { Id::toggle, 55, 32, 55, 16 },               { Id::faderCap, 47, 35, 47, 35 },
    { Id::knobA, 46, 2806, 46, 46 },              { Id::knobB, 46, 2806, 46, 46 },
    { Id::smallKnob, 23, 1403, 23, 23 },          { Id::glideKnob, 36, 2196, 36, 36 },
    { Id::eqKnob, 36, 2196, 36, 36 },             { Id::meter, 24, 244, 24, 122 },
    { Id::presetFrame, 350, 37, 350, 37 },        { Id::arrowLeft, 14, 29, 14, 29 },
    { Id::arrowRight, 14, 29, 14, 29 },           { Id::dropArrow, 11, 8, 11, 8 },
    { Id::activity, 64, 32, 64, 32 },             { Id::monoPoly, 17, 76, 17, 38 },
    { Id::powerSheet, 26, 52, 26, 26 },           { Id::dragHandle, 15, 16, 15, 16 },
    { Id::spinner, 128, 3840, 128, 128 },         { Id::lfoShapes, 102, 125, 102, 25 },
    { Id::toolVerticalDrag, 23, 52, 23, 26 },     { Id::toolDraw, 23, 52, 23, 26 },
    { Id::toolHorizontalDrag, 23, 52, 23, 26 },   { Id::toolBlur, 23, 52, 23, 26 },
    { Id::toolLine, 23, 52, 23, 26 },             { Id::toolCut, 23, 52, 23, 26 },
};

// Pixels of a cell that differ between two cells.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// Pixels close to the accent colour: the lit part of a knob's value arc.
int accentPixels (const juce::Image& cell)
{
    int n = 0;
    for (int y = 0; y < cell.getHeight(); ++y)
        for (int x = 0; x < cell.getWidth(); ++x)
        {
            const auto c = cell.getPixelAt (x, y);
            n += (c.getAlpha() > 200 && c.getBlue() > 200 && c.getRed() < 120 && c.getGreen() > 140) ? 1 : 0;
        }
    return n;
}
} // namespace

TEST (SkinImages, EveryImageOfBothThemesHasItsSizeAndCells)
{
    for (int theme = 0; theme < skin::numThemes; ++theme)
    {
        const auto set = SkinSet::get (theme);
        for (const auto& e : expected)
        {
            const auto& info = skin::info (e.id);
            SCOPED_TRACE (juce::String (info.name) + " theme " + juce::String (theme));
            EXPECT_EQ (info.width, e.width);
            EXPECT_EQ (info.height, e.height);
            EXPECT_EQ (info.cellWidth, e.cellWidth);
            EXPECT_EQ (info.cellHeight, e.cellHeight);
            const auto& image = (*set)[e.id];
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), e.width);
            EXPECT_EQ (image.getHeight(), e.height);
        }
        // Every catalogue entry decodes at its catalogue size (pictures beyond the table too).
        for (const auto& info : skin::catalogue)
        {
            SCOPED_TRACE (info.name);
            EXPECT_EQ ((*set)[info.id].getWidth(), info.width);
            EXPECT_EQ ((*set)[info.id].getHeight(), info.height);
            EXPECT_EQ (info.height % info.cellHeight, 0);
            if (skin::isTabStrip (info.id))
                EXPECT_LE (info.cellWidth * skin::tabCount (info.id), info.width);
            else
                EXPECT_EQ (info.width % info.cellWidth, 0);
        }
    }
}

TEST (SkinImages, CellsShowTheirStates)
{
    const auto set = SkinSet::get (skin::darkTheme);

    // Knob strips: 61 frames whose lit arc grows from none (frame 0) to the whole arc (frame 60).
    for (auto id : { Id::knobA, Id::knobB, Id::smallKnob, Id::glideKnob, Id::eqKnob })
    {
        SCOPED_TRACE (skin::info (id).name);
        ASSERT_EQ (skin::info (id).rows(), 61);
        EXPECT_EQ (accentPixels (set->cell (id, 0)), 0);
        int previous = 0;
        for (int frame = 10; frame <= 60; frame += 10)
        {
            const int lit = accentPixels (set->cell (id, frame));
            EXPECT_GT (lit, previous) << "frame " << frame;
            previous = lit;
        }
        EXPECT_FALSE (set->cell (id, 61).isValid());
    }

    // Two-state images: the on cell differs from the off cell.
    for (auto id : { Id::oscOnOff, Id::browseButton, Id::menuButton, Id::loadButton, Id::saveButton, Id::freeSheet,
                     Id::syncSheet, Id::toggle, Id::subTab, Id::monoPoly, Id::powerSheet, Id::meter, Id::toolDraw })
    {
        SCOPED_TRACE (skin::info (id).name);
        ASSERT_EQ (skin::info (id).rows(), 2);
        EXPECT_GT (differingPixels (set->cell (id, 0), set->cell (id, 1)), 20);
    }

    // Tab strips: each tab's open cell (top row) differs from its closed cell.
    for (auto id : { Id::lowerTabs, Id::oscTabs, Id::envTabs, Id::lfoTabs, Id::modEnvTabs })
        for (int tab = 0; tab < skin::tabCount (id); ++tab)
        {
            SCOPED_TRACE (juce::String (skin::info (id).name) + " tab " + juce::String (tab));
            EXPECT_GT (differingPixels (set->tab (id, tab, true), set->tab (id, tab, false)), 20);
        }

    // The spinner turns: consecutive frames differ, and the loop closes.
    ASSERT_EQ (skin::info (Id::spinner).rows(), 30);
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_GT (differingPixels (set->cell (Id::spinner, frame), set->cell (Id::spinner, (frame + 1) % 30)), 20);
}

TEST (SkinImages, ThemesDifferAndShareTheirCommonPictures)
{
    const auto light = SkinSet::get (skin::lightTheme), dark = SkinSet::get (skin::darkTheme);
    EXPECT_EQ (light->getTheme(), skin::lightTheme);
    EXPECT_EQ (dark->getTheme(), skin::darkTheme);
    EXPECT_NE ((*light)[Id::background].getPixelAt (5, 200), (*dark)[Id::background].getPixelAt (5, 200));
    // Shared pictures are one decoded image, not two copies.
    EXPECT_EQ ((*light)[Id::aboutScreen].getPixelData(), (*dark)[Id::aboutScreen].getPixelData());
    EXPECT_EQ ((*light)[Id::presetFrame].getPixelData(), (*dark)[Id::presetFrame].getPixelData());
}

// A theme's set is decoded once and shared while anyone holds it; the processor holds none until
// an editor asks.
TEST (SkinTheme, SetsAreDecodedOnceAndSharedBetweenProcessors)
{
    ZorvaneV2AudioProcessor a, b;
    EXPECT_EQ (a.skinImages, nullptr);

    const int before = SkinSet::decodeCount();
    quenrith::useTheme (a, skin::darkTheme);
    const int afterFirst = SkinSet::decodeCount();
    quenrith::useTheme (b, skin::darkTheme);
    EXPECT_EQ (SkinSet::decodeCount(), afterFirst);
    EXPECT_LE (afterFirst - before, 1); // 0 when another test still holds the dark set
    EXPECT_EQ (a.skinImages, b.skinImages);

    // Once nobody holds it, the set is freed and a later request decodes it again.
    std::weak_ptr<const SkinSet> weak = a.skinImages;
    a.skinImages.reset();
    b.skinImages.reset();
    EXPECT_TRUE (weak.expired());
    quenrith::useTheme (a, skin::darkTheme);
    EXPECT_EQ (SkinSet::decodeCount(), afterFirst + 1);
}

TEST (SkinTheme, OtherThemeNumbersKeepTheCurrentSet)
{
    std::shared_ptr<const SkinSet> slot;
    // A fresh slot shows the light theme whatever the number.
    EXPECT_EQ (quenrith::useTheme (slot, 5).getTheme(), skin::lightTheme);

    quenrith::useTheme (slot, skin::darkTheme);
    const auto* dark = slot.get();
    for (int theme : { 5, -1, 2 })
    {
        EXPECT_EQ (&quenrith::useTheme (slot, theme), dark) << theme;
        EXPECT_EQ (slot.get(), dark);
    }
    EXPECT_EQ (quenrith::useTheme (slot, skin::lightTheme).getTheme(), skin::lightTheme);
}

TEST (SkinTheme, LooksTakeTheirStripsFromTheSet)
{
    const auto dark = SkinSet::get (skin::darkTheme);
    quenrith::EditorLooks looks;
    looks.applySkin (*dark);
    EXPECT_EQ (looks.general.knobStrip, (*dark)[Id::knobB]);
    EXPECT_EQ (looks.mainKnobs.knobStrip, (*dark)[Id::knobA]);
    EXPECT_EQ (looks.range.knobStrip, (*dark)[Id::smallKnob]);
    EXPECT_EQ (looks.glide.knobStrip, (*dark)[Id::glideKnob]);
    EXPECT_EQ (looks.toggles.thumbImage, (*dark)[Id::faderCap]);
    EXPECT_EQ (looks.toggles.findColour (juce::ComboBox::textColourId), juce::Colour (0xFF6495ED));

    quenrith::CustomLook effect, equaliser;
    quenrith::applyEffectLooks (effect, equaliser, *dark);
    EXPECT_EQ (effect.knobStrip, (*dark)[Id::knobB]);
    EXPECT_EQ (equaliser.knobStrip.getHeight(), 2196);
}
