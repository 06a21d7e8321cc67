#pragma once

#include <juce_core/juce_core.h>

// The application folder and its two one-line configuration files ("data.zv", "config.zv").
// All functions only touch files, so they may be called from any thread.
namespace quenrith
{
// Per-user, writable folder, with a trailing separator: $QUENRITH_APP_DIR itself when set,
// else $XDG_DATA_HOME (or ~/.local/share) followed by "FernwickAudio/Quenrith/".
// Created when missing.
juce::String getAppFolderPath();
juce::File getAppFolder();
juce::File getAppFile (const juce::String& fileName);

// File names inside the application folder.
inline constexpr const char* kDataPointerFile = "data.zv";
inline constexpr const char* kConfigFile = "config.zv";
inline constexpr const char* kListingFile = "preset.zv";
inline constexpr const char* kPresetDbFile = "presetdb.zv";
inline constexpr const char* kDataDirKey = "DATA_DIR=";

// The data directory named by "data.zv": the first line (or, with lastLineWins, the last line)
// holding "DATA_DIR=", every occurrence of the key removed and nothing trimmed. Without such a
// line: the application folder followed by "data/".
juce::String readDataDirPointer (bool lastLineWins);

// Rewrites "data.zv" as "DATA_DIR=" + path, no line terminator. False when it cannot be created.
bool writeDataDirPointer (const juce::String& path);

// Theme, as the editor reads it: index of the value after "=" in { "WHITE", "DARK" }
// (case-sensitive), -1 for any other value, 0 when "config.zv" does not exist.
int readThemeIndex();

// Theme, as the options panel reads it: creates "config.zv" with "THEME=WHITE" when missing;
// then, when the first line's first "="-token is "THEME": 0 ("Light") for "WHITE" in any case,
// 1 ("Dark") for any other value. -1 (no choice) when the file cannot be created or the first
// line is no theme line.
int readOptionsThemeIndex();

// Stores theme index 0 ("WHITE") or 1 ("DARK"); returns the value written ("WHITE"/"DARK"),
// which the caller appends to "CHANGE_UI_THEME_".
juce::String writeTheme (int index);
} // namespace quenrith
