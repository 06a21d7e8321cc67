#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace quenrith::bench
{
// A measuring tool never touches the user's application folder (it gets one of its own in the
// temporary folder, `name`) nor looks for factory data: its sounds start from the parameter
// defaults, as the golden renders of the same sounds do, not from whatever initial preset a data
// directory holds. With peers, synthv1 brings up a Qt application, which without a display needs
// Qt's off-screen platform.
inline void useOwnFolders (const char* name, bool peers)
{
    const auto appDir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    if (std::getenv ("QUENRITH_APP_DIR") == nullptr)
        ::setenv ("QUENRITH_APP_DIR", appDir.getFullPathName().toRawUTF8(), 1);
    ::setenv ("QUENRITH_NO_DATA_SEARCH", "1", 1);
    if (peers && std::getenv ("QT_QPA_PLATFORM") == nullptr && std::getenv ("DISPLAY") == nullptr)
        ::setenv ("QT_QPA_PLATFORM", "offscreen", 1);
}
} // namespace quenrith::bench
