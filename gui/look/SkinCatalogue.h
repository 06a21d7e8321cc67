#pragma once

// The list of skin images (SkinImages.def) as plain C++, shared by the skin painter, which does
// not link the editor, and by the editor's SkinSet.

#include <cstddef>
#include <string>

namespace quenrith::skin
{
enum class Id
{
#define QUENRITH_SKIN_IMAGE(name, w, h, cw, ch, themed) name,
#include "gui/look/SkinImages.def"
#undef QUENRITH_SKIN_IMAGE
};

struct Info
{
    Id id;
    const char* name;
    int width, height;
    int cellWidth, cellHeight;
    bool themed;

    constexpr int columns() const { return width / cellWidth; }
    constexpr int rows() const { return height / cellHeight; }
};

inline constexpr Info catalogue[] = {
#define QUENRITH_SKIN_IMAGE(name, w, h, cw, ch, themed) { Id::name, #name, w, h, cw, ch, themed != 0 },
#include "gui/look/SkinImages.def"
#undef QUENRITH_SKIN_IMAGE
};

inline constexpr std::size_t count = sizeof (catalogue) / sizeof (catalogue[0]);

inline constexpr int numThemes = 2;
inline constexpr int lightTheme = 0, darkTheme = 1;
inline constexpr const char* themeNames[numThemes] = { "light", "dark" };

constexpr const Info& info (Id id) { return catalogue[(std::size_t) id]; }

// Tab strips hold one row per tab (each row the whole strip: top row open, the others closed), so
// their tab count is their row count; the rest of a row past the last tab fills the tab row.
constexpr bool isTabStrip (Id id)
{
    return id == Id::lowerTabs || id == Id::oscTabs || id == Id::envTabs || id == Id::lfoTabs || id == Id::modEnvTabs;
}
constexpr int tabCount (Id id) { return isTabStrip (id) ? info (id).rows() : 0; }

// The file (and embedded resource) name of an image: "NAME_light.png" / "NAME_dark.png" for a
// themed image, "NAME.png" for a shared one (the theme is then ignored).
inline std::string fileName (Id id, int theme)
{
    const auto& i = info (id);
    return std::string (i.name) + (i.themed ? std::string ("_") + themeNames[theme == darkTheme ? 1 : 0] : "")
           + ".png";
}
} // namespace quenrith::skin
