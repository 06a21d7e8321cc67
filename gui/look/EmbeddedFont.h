#pragma once

// The editor's one font family (Inter, SIL Open Font Licence), embedded as binary data. Header
// only, so the skin painter, which does not link the editor, sets its captions in the same faces.

#include <cstring>

#include <juce_graphics/juce_graphics.h>

#include "QuenrithFontData.h"

namespace quenrith::fonts
{
enum class Face
{
    regular,
    semiBold,
    bold
};

inline juce::Typeface::Ptr loadEmbedded (const char* fileName)
{
    for (int i = 0; i < QuenrithFontData::namedResourceListSize; ++i)
        if (std::strcmp (QuenrithFontData::originalFilenames[i], fileName) == 0)
        {
            int size = 0;
            const auto* data = QuenrithFontData::getNamedResource (QuenrithFontData::namedResourceList[i], size);
            return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        }
    jassertfalse;
    return nullptr;
}

// The face's typeface, created once per process.
inline juce::Typeface::Ptr typeface (Face face)
{
    static const juce::Typeface::Ptr regular = loadEmbedded ("Inter-Regular.otf");
    static const juce::Typeface::Ptr semiBold = loadEmbedded ("Inter-SemiBold.otf");
    static const juce::Typeface::Ptr bold = loadEmbedded ("Inter-Bold.otf");
    switch (face)
    {
        case Face::semiBold: return semiBold;
        case Face::bold: return bold;
        case Face::regular: break;
    }
    return regular;
}

// The family's vertical metrics in em: JUCE's font height counts ascent plus descent.
inline constexpr float heightPerEm = 1.2102f, capHeightPerEm = 0.7273f;

// A font of the family whose em square is `pixels` high.
inline juce::Font font (Face face, float pixels)
{
    return juce::Font (typeface (face)).withHeight (pixels * heightPerEm);
}

// The captions and section titles painted into the skin images.
inline juce::Font captionFont()
{
    auto f = font (Face::semiBold, 9.0f);
    f.setExtraKerningFactor (0.07f);
    return f;
}

inline juce::Font titleFont()
{
    auto f = font (Face::bold, 11.0f);
    f.setExtraKerningFactor (0.09f);
    return f;
}
} // namespace quenrith::fonts
