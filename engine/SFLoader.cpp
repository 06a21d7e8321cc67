#include "engine/SFLoader.h"

// Reader and player are filled in with the sample-instrument work.
bool SFLoader::Load (const juce::String& path)
{
    const juce::ScopedLock sl (lock);
    Unload();
    filePath = path;
    return false;
}

void SFLoader::Unload()
{
    const juce::ScopedLock sl (lock);
    loaded = false;
    zones.clear();
}

int SFLoader::findZone (int, int) const noexcept { return 0; }

void SFLoader::process (double&, double&, double*, int, double, float, bool) noexcept {}

double SFLoader::hiInterpChannel (const Zone&, int, double) const noexcept { return 0.0; }
