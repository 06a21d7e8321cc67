#include "gui/views/VisualADSR.h"

namespace
{
constexpr float kHandleSize = 8.0f;

// a / b clamped to 0..1; a degenerate span (a view too small for the handle) gives 0.
float clampedRatio (float a, float b) noexcept
{
    return b > 0.0f || b < 0.0f ? juce::jlimit (0.0f, 1.0f, a / b) : 0.0f;
}
} // namespace

VisualADSR::VisualADSR()
{
    setOpaque (false);
}

// A drag cut short by closing the editor still ends its host gestures.
VisualADSR::~VisualADSR()
{
    endGestures();
}

void VisualADSR::setParameters (juce::AudioProcessorParameter* a, juce::AudioProcessorParameter* d,
                                juce::AudioProcessorParameter* s, juce::AudioProcessorParameter* r)
{
    endGestures();
    params = { a, d, s, r };
}

void VisualADSR::setValues (float a, float d, float s, float r, float curve)
{
    a = juce::jlimit (0.0f, 1.0f, a);
    d = juce::jlimit (0.0f, 1.0f, d);
    s = juce::jlimit (0.0f, 1.0f, s);
    r = juce::jlimit (0.0f, 1.0f, r);

    if (a == attack && d == decay && s == sustain && r == release && curves == std::array<float, 3> { curve, curve, curve })
        return;

    attack = a;
    decay = d;
    sustain = s;
    release = r;
    curves.fill (curve);
    changed();
}

void VisualADSR::changed()
{
    outlineValid = false;
    repaint();
}

juce::Point<float> VisualADSR::getHandlePosition (int handle) const noexcept
{
    const auto w = (float) segmentWidth;
    const auto h = (float) getHeight();
    const float ax = 5.0f + (w - 5.0f) * attack;
    const float sy = (h - 5.0f) - (h - 10.0f) * sustain;

    switch (handle)
    {
        case kAttack:  return { ax, 5.0f };
        case kDecay:   return { ax + (2.0f * w - ax) * decay, sy };
        case kSustain: return { 3.0f * w, sy };
        case kRelease: return { 3.0f * w + w * release, h - 5.0f };
        default:       return {};
    }
}

int VisualADSR::findHandleAt (juce::Point<float> p) const noexcept
{
    for (int i = kAttack; i <= kRelease; ++i)
    {
        const auto c = getHandlePosition (i);
        if (juce::Rectangle<float> (c.x - kHandleSize / 2, c.y - kHandleSize / 2, kHandleSize, kHandleSize).contains (p))
            return i;
    }
    return kNone;
}

void VisualADSR::rebuildOutline()
{
    const auto h = (float) getHeight();
    const auto start = juce::Point<float> (5.0f, h - 5.0f);
    const auto a = getHandlePosition (kAttack);
    const auto d = getHandlePosition (kDecay);
    const auto s = getHandlePosition (kSustain);
    const auto r = getHandlePosition (kRelease);

    // Each curved segment bends through one control point (used twice in the cubic) taken at the
    // segment's middle and pulled as the envelope's curvature bends the sound: the attack and
    // decay start slowly (attack sags, decay bulges upward) and the release holds on longer
    // (pulled to the right). Control points stay inside the drawing area, so the curve does too.
    const float top = 5.0f, bottom = h - 5.0f;

    auto attackPull = start + (a - start) * 0.5f;
    attackPull.y = juce::jlimit (top, juce::jmax (top, bottom), attackPull.y + attack * curves[0] * h);

    auto decayPull = a + (d - a) * 0.5f;
    decayPull.y = juce::jlimit (top, juce::jmax (top, bottom), decayPull.y - decay * curves[1] * d.y);

    auto releasePull = s + (r - s) * 0.5f;
    releasePull.x = juce::jmin (r.x, releasePull.x + release * curves[2] * 50.0f);

    outline.clear();
    outline.startNewSubPath (start);
    outline.cubicTo (attackPull, attackPull, a);
    outline.cubicTo (decayPull, decayPull, d);
    outline.lineTo (s);
    outline.cubicTo (releasePull, releasePull, r);
    outlineValid = true;
}

void VisualADSR::paint (juce::Graphics& g)
{
    if (! outlineValid)
        rebuildOutline();

    // On pixel centres, so the straight sustain segment draws as one sharp row.
    const auto onPixels = juce::AffineTransform::translation (0.5f, 0.5f);
    g.setColour (juce::Colour (kLineColour));
    g.strokePath (outline, juce::PathStrokeType (1.0f), onPixels);
    g.setColour (juce::Colour (kFillColour));
    g.fillPath (outline, onPixels);

    g.setColour (juce::Colour (kHandleColour));
    for (int i = kAttack; i <= kRelease; ++i)
    {
        const auto c = getHandlePosition (i);
        g.fillRoundedRectangle (c.x - kHandleSize / 2, c.y - kHandleSize / 2, kHandleSize, kHandleSize, 10.0f);
    }
}

void VisualADSR::resized()
{
    segmentWidth = (getWidth() - 5) / 4;
    outlineValid = false;
}

void VisualADSR::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (findHandleAt (e.position) != kNone ? juce::MouseCursor::DraggingHandCursor
                                                        : juce::MouseCursor::NormalCursor);
}

void VisualADSR::mouseDown (const juce::MouseEvent& e)
{
    selected = findHandleAt (e.position);
}

void VisualADSR::mouseDrag (const juce::MouseEvent& e)
{
    if (selected == kNone)
        return;

    dragging = true;
    const auto w = (float) segmentWidth;
    const auto h = (float) getHeight();
    const auto x = e.position.x;
    const auto y = e.position.y;

    switch (selected)
    {
        case kAttack:
            attack = clampedRatio (x - 5.0f, w - 5.0f);
            writeParameter (kAttack, attack);
            break;
        case kDecay:
        {
            const auto ax = getHandlePosition (kAttack).x;
            decay = clampedRatio (x - ax, 2.0f * w - ax);
            writeParameter (kDecay, decay);
            sustain = clampedRatio (y - (h - 5.0f), 5.0f - (h - 5.0f));
            writeParameter (kSustain, sustain);
            break;
        }
        case kSustain:
            sustain = clampedRatio (y - (h - 5.0f), 5.0f - (h - 5.0f));
            writeParameter (kSustain, sustain);
            break;
        case kRelease:
            release = clampedRatio (x - 3.0f * w, w);
            writeParameter (kRelease, release);
            break;
        default:
            break;
    }
    changed();
}

void VisualADSR::mouseUp (const juce::MouseEvent&)
{
    endGestures();
    dragging = false;
    selected = kNone;
}

// One gesture per parameter spans the whole drag (begun at its first write, ended on mouse up),
// so a host recording automation sees one touch instead of a touch per mouse move.
void VisualADSR::writeParameter (int index, float value)
{
    auto* p = params[(size_t) index];
    if (p == nullptr)
        return;

    if (! inGesture[(size_t) index])
    {
        p->beginChangeGesture();
        inGesture[(size_t) index] = true;
    }

    if (p->getValue() != value)
        p->setValueNotifyingHost (value);
}

void VisualADSR::endGestures()
{
    for (size_t i = 0; i < params.size(); ++i)
    {
        if (inGesture[i] && params[i] != nullptr)
            params[i]->endChangeGesture();
        inGesture[i] = false;
    }
}
