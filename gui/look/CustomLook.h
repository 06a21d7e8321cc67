#pragma once

// The editor's two look-and-feels. They draw what JUCE would otherwise draw (knobs from film
// strips, the master fader's cap, combo boxes, pop-up menus, text and toggle buttons, progress
// bars, scroll bars) and set every text in the embedded font family.

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenrith
{
// Text of both looks: a font of the embedded family at the given font's height and style.
juce::Font editorFont (const juce::Font& like);
juce::Font editorFont (float height, bool bold = false);

// A look whose every text is set in the embedded family.
template <class Base>
class EditorFontLook : public Base
{
public:
    using Base::Base;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& f) override
    {
        if (f.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
            return editorFont (f).getTypefacePtr();
        return Base::getTypefaceForFont (f);
    }
    juce::Font getLabelFont (juce::Label& label) override { return editorFont (label.getFont()); }
    juce::Font getTextButtonFont (juce::TextButton& b, int h) override { return editorFont (Base::getTextButtonFont (b, h)); }
    juce::Font getPopupMenuFont() override { return editorFont (Base::getPopupMenuFont()); }
    juce::Font getComboBoxFont (juce::ComboBox& box) override { return editorFont (Base::getComboBoxFont (box)); }
    juce::Font getAlertWindowTitleFont() override { return editorFont (Base::getAlertWindowTitleFont()); }
    juce::Font getAlertWindowMessageFont() override { return editorFont (Base::getAlertWindowMessageFont()); }
    juce::Font getAlertWindowFont() override { return editorFont (Base::getAlertWindowFont()); }
};

class CustomLook : public EditorFontLook<juce::LookAndFeel_V4>
{
public:
    CustomLook();

    // The images it draws with; empty until assigned (an empty image draws nothing).
    juce::Image thumbImage; // vertical linear sliders' thumb
    juce::Image knobStrip;  // rotary knobs: one column of 61 square frames, frame 0 = minimum

    // The film-strip frame for a knob at proportion `value` (0..1) of its range.
    static int knobFrame (double value) noexcept;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float startAngle, float endAngle, juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&) override {}
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override { return 15; }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOver, bool isButtonDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    // Room for the text between the margins drawPopupMenuItem leaves (30 on the left, up to 50 on
    // the right), so that long items are not cut.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;

    // A message box with its icon whole inside it (the base look lets it run off the corner).
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    // A message box of this look is drawn by it (a window on the desktop has no parent to take
    // its look from).
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3,
                                          juce::MessageBoxIconType iconType, int numButtons,
                                          juce::Component* associatedComponent) override;
    static juce::Rectangle<float> alertIconArea() noexcept { return { 16.0f, 20.0f, 48.0f, 44.0f }; }
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};

// While any of these lives (the editor holds one), every text drawn with JUCE's default
// sans-serif font, also by components that set no look-and-feel of their own, is set in the
// embedded family: a shared CustomLook is the default look-and-feel. The last one to go restores
// JUCE's own. Message thread only.
class EditorFontScope
{
public:
    EditorFontScope();
    ~EditorFontScope();

private:
    JUCE_DECLARE_NON_COPYABLE (EditorFontScope)
};

class CustomLook2 : public EditorFontLook<juce::LookAndFeel_V3>
{
public:
    CustomLook2();

    juce::Image thumbImage; // the master fader's cap; empty until assigned

    // The colours the editor gives it.
    void setEditorColours();

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&) override {}
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override { return 15; }
};
} // namespace quenrith
