#pragma once

#include <juce_core/juce_core.h>

// The application folder and its two one-line configuration files ("data.zv", "config.zv").
// All functions only touch files, so they may be called from any thread.
//
// Several instances, in one process or in several (a DAW loading a session, a standalone beside
// it), share the folder. Every file of it is replaced atomically (written beside it, then renamed
// over it), so a reader sees the old file or the new one, never a torn one; and a change that
// reads a file, alters it and writes it back holds the AppFolderLock throughout, so no instance
// loses another's change.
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

// An exclusive lock on the application folder, shared by every instance in every process (an
// advisory lock on the file ".lock" in it). Holders keep it for file work only (a read, a
// directory walk, a rewrite) and take no other lock while they hold it.
class AppFolderLock
{
public:
    AppFolderLock();
    ~AppFolderLock();
    AppFolderLock (const AppFolderLock&) = delete;
    AppFolderLock& operator= (const AppFolderLock&) = delete;

private:
    int fd = -1;
};

// Replaces `file` with `bytes` atomically (a temporary file in the same folder, flushed to disk,
// then renamed over it). False, and `file` unchanged, when that fails.
bool replaceFileAtomically (const juce::File& file, const void* bytes, size_t numBytes);
// The same with text written as UTF-8, line feeds turned into `lineEnd`.
bool replaceFileAtomically (const juce::File& file, const juce::String& text, const char* lineEnd = "\r\n");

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
