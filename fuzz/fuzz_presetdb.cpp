// "presetdb.zv", the preset tag database: registerPresets reads it from the application
// folder and merges the data directory's presets; tags are then edited and read back.
#include "FuzzSupport.h"
#include "engine/SafeText.h"
#include "processor/AppFolder.h"
#include "processor/DataListing.h"
#include "processor/PluginProcessor.h"

namespace
{
ZorvaneV2AudioProcessor& processorWithPresets()
{
    static ZorvaneV2AudioProcessor& p = []() -> ZorvaneV2AudioProcessor&
    {
        auto& proc = quenrith::fuzz::processor();
        const auto dataDir = quenrith::fuzz::scratchFolder().getChildFile ("data");
        for (auto name : { "Bass/Deep.zv2", "Bass/Round.zv2", "Lead/Saw.zv2" })
        {
            dataDir.getChildFile (name).getParentDirectory().createDirectory();
            dataDir.getChildFile (name).replaceWithText ("x");
        }
        quenrith::writeDataDirPointer (dataDir.getFullPathName());
        proc.loadDataList();
        return proc;
    }();
    return p;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processorWithPresets();

    // The parser alone, on the text as given.
    const auto text = quenrith::textFromBytes (reinterpret_cast<const char*> (data), size);
    if (! quenrith::parsePresetDatabase (text).isArray())
        __builtin_trap();

    quenrith::getAppFile (quenrith::kPresetDbFile).replaceWithData (data, size);
    p.registerPresets();
    p.setPresetTags ("Deep", "warm,dark", false, {});
    p.setPresetTags ("Bass", "low", true, {});
    p.setPresetTags ("all", {}, true, "dark");
    (void) p.getPresetTags ("Deep");
    (void) p.getPresetDB();
    return 0;
}
