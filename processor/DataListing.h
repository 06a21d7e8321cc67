#pragma once

#include <juce_core/juce_core.h>

#include "processor/DataList.h"

// The two application-folder files that index the data directory: "preset.zv" (one
// NUL-terminated record per file: path, name and folder separated by tabs) and "presetdb.zv"
// (a JSON array of [preset name, tags]). Both may be damaged or edited by hand.
namespace quenrith
{
// The record written for one data-list entry, without its terminating NUL.
juce::String listingRecord (const juce::var& entry);

// Entries of every record whose first field is an absolute path; anything else is skipped.
DataList readListing (juce::InputStream& in);

// The database in a file's text: a JSON array, or an empty array for anything else (including
// text nested too deeply, or with numbers too long, to parse safely).
juce::var parsePresetDatabase (const juce::String& text);

// The tags of an entry's comma-separated text.
juce::StringArray splitPresetTags (const juce::String& text);
// Entry [name, tags] of the database for a preset name (ignoring case), or nullptr.
juce::Array<juce::var>* findPresetDbEntry (juce::var& db, const juce::String& name);
// A new entry: the name without tags.
juce::var makePresetDbEntry (const juce::String& name);
// Adds the comma-separated `tags` to an entry's, or with `tagToRemove` removes that one tag
// (ignoring case); duplicates go.
void editPresetTags (juce::Array<juce::var>& entry, const juce::String& tags, const juce::String& tagToRemove);

// Deepest nesting of JSON arrays and objects in `text` (brackets inside strings not counted).
int jsonNestingDepth (const juce::String& text);
constexpr int kMaxPresetDbNesting = 32;
constexpr int kMaxPresetDbDigits = 18; // always fits a signed 64-bit integer
constexpr int kMaxPresetDbExponentDigits = 4; // a double's exponent has at most 3
} // namespace quenrith
