#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

// Helpers for component tests without a window: synthetic mouse gestures delivered straight to
// a component's handlers, and painting a component into an image.
namespace guitest
{
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> pos, juce::Point<float> downPos,
                                    bool dragged, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, downPos, now, 1, dragged);
}

// Press at `from`, move to each point in turn, release at the last one.
inline void drag (juce::Component& c, juce::Point<float> from, const std::vector<juce::Point<float>>& path)
{
    c.mouseDown (mouseEvent (c, from, from, false));
    auto last = from;
    for (auto p : path)
    {
        c.mouseDrag (mouseEvent (c, p, from, true));
        last = p;
    }
    c.mouseUp (mouseEvent (c, last, from, ! path.empty(), juce::ModifierKeys()));
}

// The same gesture delivered where a real mouse would deliver it: to the component under the press
// (hit-tested from `root`, which must be visible), positions converted from `root`'s coordinates
// to that component's. `afterMove` runs after each move. Returns the component that took it.
inline juce::Component& dragAt (juce::Component& root, juce::Point<int> from, const std::vector<juce::Point<int>>& path,
                                const std::function<void()>& afterMove = {})
{
    auto* target = root.getComponentAt (from);
    if (target == nullptr)
        throw std::runtime_error ("no component at " + from.toString().toStdString());

    auto local = [&] (juce::Point<int> p) { return target->getLocalPoint (&root, p).toFloat(); };
    const auto down = local (from);
    target->mouseDown (mouseEvent (*target, down, down, false));
    auto last = down;
    for (auto p : path)
    {
        last = local (p);
        target->mouseDrag (mouseEvent (*target, last, down, true));
        if (afterMove)
            afterMove();
    }
    target->mouseUp (mouseEvent (*target, last, down, ! path.empty(), juce::ModifierKeys()));
    return *target;
}

inline void click (juce::Component& c, juce::Point<float> at)
{
    drag (c, at, {});
}

// Paints the component (and its children) over an opaque background colour.
inline juce::Image paint (juce::Component& c, juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    c.paintEntireComponent (g, true);
    return image;
}

// Contrast of two colours as readability guidelines measure it (1 to 21; 4.5 is the least for
// text), a translucent foreground first laid over the opaque background.
inline double contrast (juce::Colour foreground, juce::Colour background)
{
    const auto luminance = [] (juce::Colour c)
    {
        const auto channel = [] (juce::uint8 v)
        {
            const double x = v / 255.0;
            return x <= 0.04045 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };
    const auto back = background.withAlpha (1.0f);
    const double a = luminance (back.overlaidWith (foreground)), b = luminance (back);
    return (juce::jmax (a, b) + 0.05) / (juce::jmin (a, b) + 0.05);
}

// Runs the message loop until `done` holds or the time is up. The default is a guard against a
// hang, not a limit on speed: a busy machine may take long to deliver what a test waits for.
constexpr int kHangGuardMs = 60000;
template <typename Predicate>
inline bool runUntil (Predicate done, int timeoutMs = kHangGuardMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace guitest
