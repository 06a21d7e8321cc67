/*
 * Decodes the embedded skin PNGs into per-theme SkinSets and hands out one set per theme from a
 * registry of weak pointers guarded by one mutex. get() either returns a living set of that theme
 * or builds one: the constructor decodes the theme's own images, and get() copies in the handles
 * of the images both themes share from a SharedImages block that each set keeps alive through
 * sharedHolder. cell() and tab() cut sub-images out of a set by the catalogue's grid, and
 * useTheme() swaps the set held in a processor's slot.
 */
#include "gui/look/SkinSet.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "QuenrithSkinData.h"
#include "processor/PluginProcessor.h"

namespace quenrith
{
namespace
{
// Counts SkinSet constructions, each of which decodes one theme's own images; decodeCount() reads
// it.
std::atomic<int> decodes { 0 };

// Finds the resource by a linear search on its original file name. A missing name, empty data or a
// PNG that fails to decode all give a null image, which operator[] then hands out. The stream
// reads the embedded bytes in place and lives only for the decode.
juce::Image decodeResource (const std::string& fileName)
{
    for (int i = 0; i < QuenrithSkinData::namedResourceListSize; ++i)
        if (fileName == QuenrithSkinData::originalFilenames[i])
        {
            int size = 0;
            const auto* data = QuenrithSkinData::getNamedResource (QuenrithSkinData::namedResourceList[i], size);
            if (data == nullptr || size <= 0)
                return {};
            juce::MemoryInputStream in (data, (size_t) size, false);
            return juce::PNGImageFormat().decodeImage (in);
        }
    return {};
}

// The images both themes share, decoded once while either set lives.
struct SharedImages
{
    std::array<juce::Image, skin::count> images;

    SharedImages()
    {
        for (const auto& info : skin::catalogue)
            if (! info.themed)
                images[(std::size_t) info.id] = decodeResource (skin::fileName (info.id, 0));
    }
};

std::mutex registryLock;
// Weak, so the shared block and each theme's set are freed once no set or slot holds them; the
// next get() decodes again.
std::weak_ptr<SharedImages> sharedImages;
std::array<std::weak_ptr<const SkinSet>, skin::numThemes> sets;

// Only get() calls this, with registryLock held, so two threads cannot build two blocks.
std::shared_ptr<SharedImages> getShared()
{
    auto shared = sharedImages.lock();
    if (shared == nullptr)
    {
        shared = std::make_shared<SharedImages>();
        sharedImages = shared;
    }
    return shared;
}
} // namespace

// Any value other than the dark theme is stored as light, as in get().
SkinSet::SkinSet (int t) : theme (t == skin::darkTheme ? skin::darkTheme : skin::lightTheme)
{
    ++decodes;
    for (const auto& info : skin::catalogue)
        if (info.themed)
            images[(std::size_t) info.id] = decodeResource (skin::fileName (info.id, theme));
}

std::shared_ptr<const SkinSet> SkinSet::get (int theme)
{
    theme = theme == skin::darkTheme ? skin::darkTheme : skin::lightTheme;
    const std::lock_guard<std::mutex> lock (registryLock);
    auto set = sets[(std::size_t) theme].lock();
    if (set != nullptr)
        return set;

    // The shared pictures stay alive as long as any set holds them: image handles share pixels.
    auto shared = getShared();
    auto fresh = std::make_shared<SkinSet> (theme);
    fresh->sharedHolder = shared;
    for (const auto& info : skin::catalogue)
        if (! info.themed)
            fresh->images[(std::size_t) info.id] = shared->images[(std::size_t) info.id];
    sets[(std::size_t) theme] = fresh;
    return fresh;
}

int SkinSet::decodeCount() noexcept { return decodes.load(); }

juce::Image SkinSet::cell (skin::Id id, int index) const
{
    const auto& image = (*this)[id];
    const auto& info = skin::info (id);
    // Example: a one-column, three-row image of 80 by 240 gives cell 1 as (0, 80, 80, 80). The
    // same image scaled to 160 by 480 gives (0, 160, 160, 160), because the sizes come from the
    // image and the counts from the catalogue.
    if (! image.isValid() || index < 0 || index >= info.rows())
        return {};
    // Scaled sets keep the layout: cells are a fixed fraction of the image.
    const int w = image.getWidth() / info.columns(), h = image.getHeight() / info.rows();
    return image.getClippedImage ({ 0, index * h, w, h });
}

juce::Rectangle<int> SkinSet::tabArea (skin::Id strip, int tabIndex, bool open)
{
    const auto& info = skin::info (strip);
    return { tabIndex * info.cellWidth, open ? 0 : info.cellHeight, info.cellWidth, info.cellHeight };
}

juce::Image SkinSet::tab (skin::Id strip, int tabIndex, bool open) const
{
    const auto& image = (*this)[strip];
    const auto& info = skin::info (strip);
    if (! image.isValid() || tabIndex < 0 || tabIndex >= skin::tabCount (strip))
        return {};
    // tabArea works in catalogue pixels, so its rectangle is scaled by the image's width over the
    // catalogue width. With cells of 60 by 20, closed tab 2 is (120, 20, 60, 20); in an image
    // twice the catalogue width it becomes (240, 40, 120, 40).
    const float scale = (float) image.getWidth() / (float) info.width;
    return image.getClippedImage ((tabArea (strip, tabIndex, open).toFloat() * scale).toNearestInt());
}

const SkinSet& useTheme (std::shared_ptr<const SkinSet>& slot, int theme)
{
    if (theme == skin::lightTheme || theme == skin::darkTheme)
        slot = SkinSet::get (theme);
    else if (slot == nullptr)
        slot = SkinSet::get (skin::lightTheme);
    return *slot;
}

const SkinSet& useTheme (ZorvaneV2AudioProcessor& processor, int theme)
{
    return useTheme (processor.skinImages, theme);
}
} // namespace quenrith
