// "presetdb.zv", the preset tag database: parsed, merged with the data directory's presets,
// tags edited as the browser does, written as the processor writes it, and read back.
#include "FuzzTarget.h"
#include "engine/SafeText.h"
#include "processor/DataListing.h"

QUENRITH_FUZZ_TARGET (presetdb)
{
    auto db = quenrith::parsePresetDatabase (quenrith::textFromBytes (reinterpret_cast<const char*> (data), size));
    quenrith::fuzz::check (db.isArray(), "any text gives a database");

    for (auto name : { "Deep", "Round", "Saw" })
        if (quenrith::findPresetDbEntry (db, name) == nullptr)
            db.append (quenrith::makePresetDbEntry (name));
    if (auto* entry = quenrith::findPresetDbEntry (db, "Deep"))
        quenrith::editPresetTags (*entry, "warm,dark", {});
    if (auto* entries = db.getArray())
        for (auto& e : *entries)
            if (auto* pair = e.getArray(); pair != nullptr && pair->size() >= 2)
                quenrith::editPresetTags (*pair, {}, "dark");

    const auto written = juce::JSON::toString (db, false);
    const auto again = quenrith::parsePresetDatabase (written);
    quenrith::fuzz::check (again.size() == db.size(), "a written database reads back whole");
    quenrith::fuzz::check (quenrith::findPresetDbEntry (const_cast<juce::var&> (again), "Saw") != nullptr,
                           "merged presets are in what was written");
}
