// What the host hears of values the plug-in changes itself.
#include "processor/PluginProcessor.h"
#include "processor/HostAnnouncer.h"

void ZorvaneV2AudioProcessor::announceToHost (int index)
{
    announcer->announce (index);
}

void ZorvaneV2AudioProcessor::announceAllToHost()
{
    announcer->announceAll();
}

void ZorvaneV2AudioProcessor::deliverHostAnnouncements()
{
    announcer->deliverNow();
}

ZorvaneV2AudioProcessor::ValuePositions ZorvaneV2AudioProcessor::valuePositions() const noexcept
{
    ValuePositions positions {};
    for (int i = 0; i < kNumParams; ++i)
        positions[(size_t) i] = normalisedValue (i);
    return positions;
}

void ZorvaneV2AudioProcessor::announceLoadedValues (const ValuePositions& before, bool fromHostState)
{
    // The LV2 wrapper tells the host nothing after a restore and answers no request for values,
    // so everything is announced; the VST3 wrapper hands a restored state's values to the host
    // itself. Otherwise the host hears of every value the load changed.
    if (wrapperType == wrapperType_LV2)
    {
        announcer->announceAll();
        return;
    }
    if (fromHostState && wrapperType == wrapperType_VST3)
        return;
    for (int i = 0; i < kNumParams; ++i)
        if (normalisedValue (i) != before[(size_t) i])
            announcer->announce (i);
}
