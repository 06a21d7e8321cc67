/*
 * Tests CustomLook and CustomLook2 by painting real JUCE components into transparent offscreen
 * ARGB images and reading pixels back. The cases cover which film-strip frame a knob shows, where
 * a vertical fader thumb lands, the margins of popup menu text, and the embedded font family. The
 * helpers in the anonymous namespace build a numbered strip, paint a component, and test an area
 * for any drawn pixel. The last test nests two EditorFontScope objects and checks that the default
 * typeface changes while either is alive and returns to the plain one once both are gone.
 */
#include <gtest/gtest.h>

#include "gui/look/CustomLook.h"
#include "gui/look/EmbeddedFont.h"

using quenrith::CustomLook;
using quenrith::CustomLook2;

namespace
{
// A 4-pixel film strip whose frame k is filled with the grey level k, so a drawn knob tells which
// frame it shows.
juce::Image numberedStrip()
{
    // There are 61 frames of 4 x 4 pixels stacked vertically, so the strip is 244 pixels tall.
    // Frame k has red = k, so the painted colour tells which frame was drawn.
    juce::Image strip (juce::Image::ARGB, 4, 4 * 61, true);
    for (int frame = 0; frame < 61; ++frame)
        strip.clear ({ 0, frame * 4, 4, 4 }, juce::Colour ((juce::uint8) frame, (juce::uint8) frame, (juce::uint8) frame));
    return strip;
}

juce::Image paintComponent (juce::Component& c)
{
    // The image is created cleared, so every pixel the component leaves alone has alpha 0, which
    // isBlank relies on.
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Returns true only when every pixel in the area has zero alpha. Any drawn pixel, however faint,
// makes it false.
bool isBlank (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace

TEST (CustomLook, KnobShowsTheFrameOfItsValue)
{
    CustomLook look;
    look.knobStrip = numberedStrip();
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&look);
    knob.setRange (0.0, 1.0);
    knob.setSize (20, 20);

    // Frames are picked by truncation, not rounding. For example, 0.999 * 60 = 59.94 gives frame
    // 59, and only exactly 1.0 reaches frame 60. Each case checks both the centre pixel of the
    // painted knob and knobFrame itself.
    const struct
    {
        double value;
        int frame;
    } cases[] = { { 0.0, 0 }, { 0.5, 30 }, { 0.999, 59 }, { 1.0, 60 } };
    for (const auto& c : cases)
    {
        knob.setValue (c.value, juce::dontSendNotification);
        const auto image = paintComponent (knob);
        EXPECT_EQ (image.getPixelAt (10, 10).getRed(), c.frame) << c.value;
        EXPECT_EQ (CustomLook::knobFrame (c.value), c.frame);
    }
    // Values outside 0..1 are clamped to the first and last frame.
    EXPECT_EQ (CustomLook::knobFrame (-0.2), 0);
    EXPECT_EQ (CustomLook::knobFrame (1.5), 60);
    knob.setLookAndFeel (nullptr);
}

TEST (CustomLook, VerticalThumbIsCentredOnItsPositionAndMissingThumbDrawsNothing)
{
    // The same checks run for both look classes. Each pass builds fresh looks, so the thumb image
    // starts empty.
    for (int which = 0; which < 2; ++which)
    {
        CustomLook look1;
        CustomLook2 look2;
        // The looks are viewed through the base class so the same getSliderThumbRadius call and
        // painting serve either one.
        juce::LookAndFeel& look = which == 0 ? (juce::LookAndFeel&) look1 : (juce::LookAndFeel&) look2;
        juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setLookAndFeel (&look);
        fader.setRange (0.0, 1.0);
        fader.setBounds (0, 0, 45, 142);
        fader.setValue (0.5, juce::dontSendNotification);

        // No image: nothing at all is drawn, and nothing fails.
        EXPECT_TRUE (isBlank (paintComponent (fader), fader.getLocalBounds()));

        juce::Image cap (juce::Image::ARGB, 10, 7, true);
        cap.clear (cap.getBounds(), juce::Colours::red);
        (which == 0 ? look1.thumbImage : look2.thumbImage) = cap;
        const auto image = paintComponent (fader);
        // Thumb radius 15: positions run from 15 to 127, the middle is 71; top = 71 - 7 / 2 = 68.
        EXPECT_EQ (look.getSliderThumbRadius (fader), 15);
        // The 10 x 7 cap covers rows 68 to 74 and columns 0 to 9. The empty rows 67 and 75 and the
        // empty column 10 show it is drawn unscaled at the left edge.
        EXPECT_EQ (image.getPixelAt (0, 68), juce::Colours::red);
        EXPECT_EQ (image.getPixelAt (9, 74), juce::Colours::red);
        EXPECT_EQ (image.getPixelAt (0, 67).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (0, 75).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (10, 70).getAlpha(), 0);
        fader.setLookAndFeel (nullptr);
    }
}

TEST (CustomLook, PopupItemTextEndsBeforeTheSubMenuArrow)
{
    CustomLook look;
    // Wide letters make the text far longer than the 200-pixel item, so drawing must stop at the
    // right margin.
    const juce::String longText ("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    const int width = 200, height = 20;
    for (bool subMenu : { false, true })
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        // The item is drawn as an active, unhighlighted, unticked, non-separator entry with no
        // shortcut text or icon.
        look.drawPopupMenuItem (g, { 0, 0, width, height }, false, true, false, false, subMenu, longText, {}, nullptr,
                                nullptr);
        // Text ends 50 pixels before the right edge with a sub-menu and 30 without, so end is 150
        // or 170. Ink must reach the 20 pixels before end, and the space from end onward and the
        // 30-pixel left margin must stay blank.
        const int end = width - (subMenu ? 50 : 30);
        EXPECT_FALSE (isBlank (image, { 30, 0, 20, height })) << subMenu;
        EXPECT_FALSE (isBlank (image, { end - 20, 0, 20, height })) << subMenu;
        EXPECT_TRUE (isBlank (image, { end, 0, (subMenu ? 20 : 30), height })) << subMenu;
        EXPECT_TRUE (isBlank (image, { 0, 0, 30, height })) << subMenu;
        // Only a sub-menu item has its arrow near the right edge.
        EXPECT_EQ (isBlank (image, { width - 25, 0, 25, height }), ! subMenu);
    }

    // The menu asks for room for the whole text between those margins ("Import Audio File" was cut).
    for (const juce::String text : { "Import Audio File", "Send To Wave Editor", "x" })
    {
        int idealWidth = 0, idealHeight = 0;
        look.getIdealPopupMenuItemSize (text, false, 0, idealWidth, idealHeight);
        // The ideal width, less the 30-pixel left margin and the larger 50-pixel right margin,
        // must hold the whole text measured in the popup font, for long and one-letter strings
        // alike.
        EXPECT_GE (idealWidth - 30 - 50, look.getPopupMenuFont().getStringWidth (text)) << text;
    }
}

TEST (CustomLook, TextIsSetInTheEmbeddedFamily)
{
    CustomLook look;
    CustomLook2 look2;
    // The expected family is read from the embedded regular typeface, and each later check
    // compares names against it.
    const auto family = quenrith::fonts::typeface (quenrith::fonts::Face::regular)->getName();
    EXPECT_TRUE (family.startsWith ("Inter")) << family;
    juce::Label label ({}, "Theme");
    EXPECT_EQ (look.getLabelFont (label).getTypefaceName(), family);
    EXPECT_EQ (look2.getLabelFont (label).getTypefaceName(), family);
    EXPECT_EQ (look.getPopupMenuFont().getTypefaceName(), family);
    EXPECT_EQ (look.getTypefaceForFont (juce::Font (12.0f))->getName(), family);
    // A bold font request must resolve to the style of the embedded bold face, not just to the
    // regular family.
    EXPECT_EQ (look.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold))->getStyle(),
               quenrith::fonts::typeface (quenrith::fonts::Face::bold)->getStyle());
}

TEST (CustomLook, EditorFontScopeSetsEveryDefaultFontWhileAnEditorLives)
{
    const auto family = quenrith::fonts::typeface (quenrith::fonts::Face::regular)->getName();
    // The default typeface name is captured before any scope exists, as the value to which it must
    // return.
    const auto plain = juce::Font (10.0f).getTypefacePtr()->getName();
    {
        quenrith::EditorFontScope first;
        {
            quenrith::EditorFontScope second;
            // With two scopes alive, plain default fonts resolve to the embedded family.
            EXPECT_EQ (juce::Font (10.0f).getTypefacePtr()->getName(), family);
        }
        // One editor closed, another still open.
        EXPECT_EQ (juce::Font (11.0f).getTypefacePtr()->getName(), family);
        EXPECT_EQ (juce::Font (11.0f, juce::Font::bold).getTypefacePtr()->getStyle(),
                   quenrith::fonts::typeface (quenrith::fonts::Face::bold)->getStyle());
    }
    // Once both scopes are destroyed, default fonts resolve to the plain typeface again.
    EXPECT_EQ (juce::Font (10.0f).getTypefacePtr()->getName(), plain);
}
