#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

// Small pieces the control family shares.
namespace quenrith::controls
{
// The blue of the editor's texts and value marks.
inline const juce::Colour kAccent { 0xFF46AFFFu };

// A font of a fixed height in the typeface of a component's look-and-feel, built again only when
// the component's look-and-feel changes, so that painting does not create fonts.
class CachedFont
{
public:
    explicit CachedFont (float heightToUse) : height (heightToUse) {}

    const juce::Font& get (juce::Component& c)
    {
        auto& look = c.getLookAndFeel();

        if (&look != lookUsed || ! built)
        {
            font = juce::Font (look.getTypefaceForFont (juce::Font (height))).withHeight (height);
            lookUsed = &look;
            built = true;
        }

        return font;
    }

    void setHeight (float newHeight)
    {
        if (newHeight != height)
        {
            height = newHeight;
            built = false;
        }
    }

private:
    float height;
    juce::Font font;
    const juce::LookAndFeel* lookUsed = nullptr;
    bool built = false;
};

// A user's edit of one parameter, reported to the host as one change gesture. A press opens the
// gesture and its release closes it, so that a host recording automation sees one touch for the
// whole drag; a single change outside a press (a wheel step, a double-click) gets a gesture of its
// own. Destroying the edit (the editor closed mid-drag) closes an open gesture.
class ParameterEdit
{
public:
    ParameterEdit() = default;
    ParameterEdit (const ParameterEdit&) = delete;
    ParameterEdit& operator= (const ParameterEdit&) = delete;
    ~ParameterEdit() { end(); }

    void begin (juce::AudioProcessorParameter* p)
    {
        if (p == nullptr || param != nullptr)
            return;

        param = p;
        param->beginChangeGesture();
    }

    // Sets the parameter's 0-1 value and tells the host; inside an open gesture or in one of its own.
    void set (juce::AudioProcessorParameter* p, float normalised)
    {
        if (p == nullptr)
            return;

        if (param == p)
        {
            p->setValueNotifyingHost (normalised);
            return;
        }

        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }

    void end()
    {
        if (param != nullptr)
        {
            auto* p = std::exchange (param, nullptr);
            p->endChangeGesture();
        }
    }

    bool isOpen() const noexcept { return param != nullptr; }

private:
    juce::AudioProcessorParameter* param = nullptr;
};

// A parameter's value at a 0-1 position in the words a host shows, with its unit: "%" right after
// the number, other units after a space.
inline juce::String valueWords (const juce::AudioProcessorParameter& p, float normalised)
{
    const auto text = p.getText (normalised, 100);
    const auto unit = p.getLabel();
    if (unit.isEmpty())
        return text;
    return unit == "%" ? text + unit : text + " " + unit;
}

// Where a component's top-left corner lies in another component's coordinates (both may sit in
// different branches of the same window's tree).
inline juce::Point<int> positionIn (const juce::Component& c, const juce::Component* other)
{
    if (other == nullptr)
        return c.getPosition();

    return other->getLocalPoint (&c, juce::Point<int>());
}
} // namespace quenrith::controls
