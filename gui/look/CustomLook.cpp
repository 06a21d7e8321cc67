/*
 * The editor's two look-and-feels draw knobs from a film strip of square frames, draw vertical
 * slider thumbs from an image, and restyle combo boxes, pop-up menus, alert boxes, progress bars
 * and scroll bars with fixed colours and sizes. Text goes through editorFont, which rebuilds a
 * font in the embedded family while keeping the height, horizontal scale, kerning and underline of
 * the font it copies. Knobs carrying a "zeroPosition" property have their arc repainted by
 * drawArcFromZero, which samples both colours from the strip itself. EditorFontScope keeps a
 * file-level count of live instances: the first makes a shared CustomLook JUCE's default
 * look-and-feel, and the last uninstalls it before destroying it.
 */
#include "gui/look/CustomLook.h"

#include "gui/look/EmbeddedFont.h"

namespace quenrith
{
juce::Font editorFont (const juce::Font& like)
{
    // Only boldness picks the face, regular or bold; the other attributes are copied onto it
    // below.
    juce::Font f (fonts::typeface (like.isBold() ? fonts::Face::bold : fonts::Face::regular));
    f.setHeight (like.getHeight());
    f.setHorizontalScale (like.getHorizontalScale());
    f.setExtraKerningFactor (like.getExtraKerningFactor());
    f.setUnderline (like.isUnderlined());
    return f;
}

juce::Font editorFont (float height, bool bold)
{
    // A plain or bold font of the given height, so the overload above copies that height onto the
    // embedded face.
    return editorFont (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain));
}

namespace
{
// Shared by both looks: the thumb image at its natural size, left edge at the slider's left,
// centred on the thumb position; vertical sliders only.
void drawVerticalThumb (juce::Graphics& g, const juce::Image& thumb, float sliderPos, juce::Slider::SliderStyle style)
{
    // Only these four styles count as vertical; for any other style, or an invalid image, nothing
    // is drawn.
    const bool vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
                          || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
    if (! vertical || ! thumb.isValid())
        return;
    // The top is half the image's height above the position. For example, with sliderPos 100 and a
    // 30-pixel-tall thumb, the top is 85, so the thumb's centre sits at 100.
    g.drawImageAt (thumb, 0, (int) sliderPos - thumb.getHeight() / 2);
}

// The film strips' value arc: from -135 to +135 degrees (clockwise from the top), its radius and
// stroke as fractions of a frame's size.
constexpr float kArcStart = -0.75f * juce::MathConstants<float>::pi;
// Together with kArcStart (-0.75 pi, i.e. -135 degrees), this gives a symmetric arc ending at +135
// degrees.
constexpr float kArcStroke = 0.068f;

float arcRadius (float size) { return size * 0.5f - juce::jmax (2.0f, size * kArcStroke) * 0.5f - 0.5f; }

// Redraws a frame's arc lit from the zero (at proportion `zeroPos` of the travel) to the value
// instead of from the minimum: the unlit track over the whole arc, then the lit part. Both colours are read from the strip itself
// (frame 0 has no lit arc, the last frame is lit all along), so the skin's colours hold in every
// theme.
void drawArcFromZero (juce::Graphics& g, const juce::Image& strip, juce::Rectangle<float> area, float sliderPos,
                      float zeroPos)
{
    // The strip's width is one frame's side; frames counts whole squares, e.g. 61 frames of side
    // 100 in a strip 6100 tall.
    const int size = strip.getWidth();
    const int frames = strip.getHeight() / size;
    const float r = arcRadius ((float) size);
    // A point 0.1 rad past the arc's start, which frame 0 shows unlit and the last frame shows
    // lit.
    const float probe = kArcStart + 0.1f;
    // Angles run clockwise from the top, so x = centre + r sin(a) and y = centre - r cos(a).
    const int px = juce::roundToInt ((float) size * 0.5f + r * std::sin (probe));
    const int py = juce::roundToInt ((float) size * 0.5f - r * std::cos (probe));
    const auto track = strip.getPixelAt (px, py);
    // The same point in the last frame, (frames - 1) squares further down the strip.
    const auto lit = strip.getPixelAt (px, (frames - 1) * size + py);

    // Frame pixels map to drawn pixels; for example, a 100-pixel frame drawn 50 wide gives a scale
    // of 0.5.
    const float scale = area.getWidth() / (float) size;
    const float stroke = juce::jmax (2.0f, (float) size * kArcStroke) * scale + 1.0f;
    const float radius = r * scale;
    const auto centre = area.getCentre();
    const juce::PathStrokeType type (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path whole;
    // The track is laid over the whole arc, covering the arc the strip frame already drew lit from
    // the minimum.
    whole.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, kArcStart, -kArcStart, true);
    g.setColour (track);
    g.strokePath (whole, type);

    // Maps proportion 0 to -135 degrees, 0.5 to the top, and 1 to +135 degrees, clamped. For
    // example, zeroPos 0.5 and sliderPos 0.75 light from 0 to 0.375 pi (67.5 degrees).
    auto angleOf = [] (float pos) { return kArcStart * (1.0f - 2.0f * juce::jlimit (0.0f, 1.0f, pos)); };
    const float from = angleOf (zeroPos), to = angleOf (sliderPos);
    // When the value lies within 0.01 rad of the zero, only the unlit track is shown.
    if (std::abs (to - from) > 0.01f)
    {
        juce::Path part;
        // Ordering the angles lets values below the zero light the arc the same way as values
        // above it.
        part.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::jmin (from, to), juce::jmax (from, to), true);
        g.setColour (lit);
        g.strokePath (part, type);
    }
}
} // namespace

//==============================================================================
CustomLook::CustomLook() : EditorFontLook (juce::LookAndFeel_V4::getDarkColourScheme())
{
    setColour (juce::ComboBox::textColourId, juce::Colour (0xFF46AFFF));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xCC000000));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFFFAFAD2));
    // Highlighted items get their overlay from drawPopupMenuItem rather than from this colour.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0x00000000));
}

int CustomLook::knobFrame (double value) noexcept
{
    // Proportion 0..1 maps to frames 0..60, floored and clamped. For example, 0.5 gives 30, 1.0
    // gives 60, and a negative value gives 0.
    return juce::jlimit (0, 60, (int) std::floor (value * 60.0));
}

void CustomLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                   float, juce::Slider& slider)
{
    // Without a strip, nothing is drawn for rotary sliders.
    if (! knobStrip.isValid())
        return;
    const int size = knobStrip.getWidth();
    // Clamped to the frames the strip actually holds; for example, a 31-frame strip at value 1
    // uses frame 30 rather than 60.
    const int frame = juce::jmin (knobFrame (sliderPos), knobStrip.getHeight() / size - 1);
    // The frame is scaled to the component's size, so high-quality resampling is used.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // The source is the frame's square, starting at row frame * size.
    g.drawImage (knobStrip, x, y, width, height, 0, frame * size, size, size);
    // Knobs whose range spans zero (pitch offsets, pans, amounts) light their arc from the zero.
    if (const auto* zero = slider.getProperties().getVarPointer ("zeroPosition"))
        drawArcFromZero (g, knobStrip, juce::Rectangle<int> (x, y, width, height).toFloat(), sliderPos, (float) *zero);
}

void CustomLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                   juce::Slider& slider)
{
    // The background override is empty, so only the thumb image appears.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void CustomLook::drawLinearSliderThumb (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                        juce::Slider::SliderStyle style, juce::Slider&)
{
    // The position arguments are unused; the thumb is placed at x 0 of the slider's graphics.
    drawVerticalThumb (g, thumbImage, sliderPos, style);
}

void CustomLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The label is drawn upper-cased at 16 pixels in the fixed blue, on one line, shrunk to fit
    // the button if needed.
    g.setFont (editorFont (16.0f));
    g.setColour (juce::Colour (0xFF46AFFF));
    g.drawFittedText (button.getButtonText().toUpperCase(), button.getLocalBounds(), juce::Justification::centred, 1);
}

void CustomLook::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    g.setColour (juce::Colour (0xFF45464A));
    // The half-pixel inset keeps the 1-pixel outline inside the component's bounds.
    g.drawRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (0.5f), 2.0f,
                            1.0f);
}

// A fixed 10-pixel font, whatever the box's height.
juce::Font CustomLook::getComboBoxFont (juce::ComboBox&) { return editorFont (10.0f); }

void CustomLook::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                            int& idealWidth, int& idealHeight)
{
    // The base sets the height, and the separators' width too; for other items the width is
    // replaced by the text's width plus both margins and 4. For example, 100-pixel text gives 184.
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    if (! isSeparator)
        idealWidth = getPopupMenuFont().getStringWidth (text) + 30 + 50 + 4;
}

void CustomLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                    bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                    const juce::String& text, const juce::String&, const juce::Drawable*,
                                    const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        // A 1-pixel line at 20% white, inset 10 pixels each side and centred vertically.
        g.fillRect (area.reduced (10, 0).withHeight (1).withCentre (area.getCentre()));
        return;
    }

    if (isTicked)
    {
        g.setColour (findColour (juce::PopupMenu::textColourId));
        // The tick is a 10-pixel dot in the left margin.
        g.fillEllipse ((float) area.getX() + 10.0f, (float) area.getY() + 5.0f, 10.0f, 10.0f);
    }

    // Priority: the item's own colour, else the menu's text colour; highlighted active items
    // switch to the highlight colour, and inactive ones fade to 40% of whichever was chosen.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    if (isHighlighted && isActive)
        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    if (! isActive)
        colour = colour.withMultipliedAlpha (0.4f);

    // The text starts 30 pixels in and is cut where the sub-menu arrow's room begins.
    const auto textArea = area.withTrimmedLeft (30).withTrimmedRight (hasSubMenu ? 50 : 30);
    {
        // Saving the state restores the clip after the text, so the arrow and the highlight are
        // not cut by it.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (textArea);
        g.setColour (colour);
        g.setFont (getPopupMenuFont());
        g.drawText (text, textArea, juce::Justification::centredLeft, false);
    }

    if (hasSubMenu)
    {
        // The arrow's centre is 16 pixels from the right edge; the triangle points right, 6 wide
        // and 8 tall.
        const float cx = (float) area.getRight() - 16.0f, cy = (float) area.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (cx - 3.0f, cy - 4.0f, cx - 3.0f, cy + 4.0f, cx + 3.0f, cy);
        g.setColour (colour);
        g.fillPath (arrow);
    }

    // The highlight is painted last, as a faint white overlay over the dot, text and arrow.
    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (0x19FFFFFF));
        g.fillRect (area);
    }
}

juce::AlertWindow* CustomLook::createAlertWindow (const juce::String& title, const juce::String& message,
                                                 const juce::String& button1, const juce::String& button2,
                                                 const juce::String& button3, juce::MessageBoxIconType iconType,
                                                 int numButtons, juce::Component* associatedComponent)
{
    auto* window = EditorFontLook::createAlertWindow (title, message, button1, button2, button3, iconType, numButtons,
                                                      associatedComponent);
    // The look is set explicitly on the window the base created.
    window->setLookAndFeel (this);
    return window;
}

void CustomLook::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&, juce::TextLayout& textLayout)
{
    constexpr float corner = 4.0f;
    const auto bounds = alert.getLocalBounds().toFloat();
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // Inset by 1 with a 2-pixel stroke, the outline stays inside the rounded fill.
    g.drawRoundedRectangle (bounds.reduced (1.0f), corner, 2.0f);

    // The text keeps the room the window's layout left for an icon (80 pixels).
    int iconSpace = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // The icon area is fixed: a rounded triangle for warnings, and a circle for info and
        // question boxes.
        const auto r = alertIconArea();
        const bool warning = alert.getAlertType() == juce::MessageBoxIconType::WarningIcon;
        juce::Path icon;
        if (warning)
            icon.addTriangle (r.getCentreX(), r.getY(), r.getRight(), r.getBottom(), r.getX(), r.getBottom());
        else
            icon.addEllipse (r);
        g.setColour (juce::Colour (warning ? 0xFFE8A33Au : 0xFF46AFFFu));
        g.fillPath (warning ? icon.createPathWithRoundedCorners (4.0f) : icon);

        g.setColour (juce::Colour (0xFF14181Du));
        g.setFont (editorFont (r.getHeight() * 0.6f, true));
        // "i" for info, "!" for warning, and "?" for any other icon type.
        const auto mark = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? "i" : warning ? "!" : "?";
        // The "!" is pushed down a quarter of the height to sit in the triangle's wider lower
        // part.
        g.drawText (mark, r.withTrimmedTop (warning ? r.getHeight() * 0.25f : 0.0f), juce::Justification::centred, false);
        iconSpace = 80;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    const auto b = alert.getLocalBounds().reduced (1);
    // The text starts 30 pixels from the top, right of any icon, and stops the button height plus
    // 20 pixels above the bottom.
    textLayout.draw (g, juce::Rectangle<int> (b.getX() + iconSpace, 30, b.getWidth() - iconSpace,
                                              b.getHeight() - getAlertWindowButtonHeight() - 20).toFloat());
}

void CustomLook::drawProgressBar (juce::Graphics& g, juce::ProgressBar&, int width, int height, double progress,
                                  const juce::String&)
{
    // Clamped so the fill and label stay within 0..100%. For example, 0.456 fills 45.6% of the
    // track; the int cast truncates the label to 45%.
    const auto value = juce::jlimit (0.0, 1.0, progress);
    g.setColour (juce::Colour (0xFF262626));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 2.0f);
    // The track is a fixed 20-pixel band at y 8, inset 5 each side; the label below occupies rows
    // 35 to 55.
    const auto track = juce::Rectangle<float> (5.0f, 8.0f, (float) width - 10.0f, 20.0f);
    g.setColour (juce::Colour (0xCC000000));
    g.fillRoundedRectangle (track, 10.0f);
    g.setColour (juce::Colour (0xFF4673B7));
    g.fillRoundedRectangle (track.withWidth (track.getWidth() * (float) value), 10.0f);
    g.setColour (juce::Colours::white);
    g.setFont (editorFont (14.0f));
    g.drawText (juce::String ((int) (value * 100.0)) + "%", juce::Rectangle<int> (0, 35, width, 20),
                juce::Justification::centred, false);
}

void CustomLook::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                bool isVertical, int thumbStart, int thumbSize, bool, bool)
{
    // Only the thumb is drawn, along the bar's axis from thumbStart for thumbSize pixels; the
    // track stays unpainted.
    const auto thumb = isVertical ? juce::Rectangle<float> ((float) x, (float) (y + thumbStart), (float) width, (float) thumbSize)
                                  : juce::Rectangle<float> ((float) (x + thumbStart), (float) y, (float) thumbSize, (float) height);
    g.setColour (juce::Colour (0x33FFFFFF));
    g.fillRoundedRectangle (thumb, 2.5f);
    g.setColour (juce::Colour (0x33000000));
    g.drawRoundedRectangle (thumb.reduced (0.5f), 2.5f, 1.0f);
}

//==============================================================================
namespace
{
// The number of live EditorFontScope objects, and the look installed as JUCE's default while that
// number is above zero.
int fontScopes = 0;
std::unique_ptr<CustomLook> defaultLook;
} // namespace

EditorFontScope::EditorFontScope()
{
    // Only the first scope installs the look; later ones only count.
    if (fontScopes++ == 0)
    {
        defaultLook = std::make_unique<CustomLook>();
        juce::LookAndFeel::setDefaultLookAndFeel (defaultLook.get());
        // Fonts remember the typeface they were given; let them ask again.
        juce::Typeface::clearTypefaceCache();
    }
}

EditorFontScope::~EditorFontScope()
{
    if (--fontScopes == 0)
    {
        // The default is cleared before the look is destroyed, so JUCE never holds a pointer to a
        // destroyed look.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
        defaultLook.reset();
    }
}

//==============================================================================
CustomLook2::CustomLook2() = default;

void CustomLook2::setEditorColours()
{
    // CustomLook2's constructor sets none of these colours; they apply only once the editor calls
    // this.
    setColour (juce::ComboBox::textColourId, juce::Colour (0xFF6495ED));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xCC000000));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFFFAFAD2));
    setColour (juce::Slider::backgroundColourId, juce::Colour (0x00000000));
}

void CustomLook2::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver, bool)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const bool on = button.getToggleState();
    // On: a solid black fill with white text. Off: a white-to-grey vertical gradient with black
    // text.
    if (on)
        g.setColour (juce::Colours::black);
    else
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 5.0f, juce::Colour (0xFFB4B4B4), 0.0f,
                                                 bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, 5.0f);

    g.setColour (on ? juce::Colours::white : juce::Colours::black);
    g.setFont (editorFont (11.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);

    // Hovering lays a 40% black overlay over the fill and the text.
    if (isMouseOver)
    {
        g.setColour (juce::Colour (0x66000000));
        g.fillRoundedRectangle (bounds, 5.0f);
    }
}

void CustomLook2::drawLinearSliderThumb (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                         juce::Slider::SliderStyle style, juce::Slider&)
{
    // Uses the same vertical-only thumb placement as CustomLook.
    drawVerticalThumb (g, thumbImage, sliderPos, style);
}

} // namespace quenrith
