#pragma once

class ZorvaneV2AudioProcessor;
class ZorvaneV2AudioProcessorEditor;

namespace quenrith
{
class SkinSet;

// One area of the editor with components of its own: a page, a panel or an overlay. The editor
// creates its sections in a fixed order (EditorSections.cpp) and calls them at each of its
// seams; a section overrides only the calls it needs. See the comment at the top of
// PluginEditor.h for how a section plugs in.
class EditorSection
{
public:
    explicit EditorSection (ZorvaneV2AudioProcessorEditor& owner);
    virtual ~EditorSection() = default;

    EditorSection (const EditorSection&) = delete;
    EditorSection& operator= (const EditorSection&) = delete;

    // Once every section exists and the tabs are reinstated (the end of construction).
    virtual void constructionFinished() {}

    // The images of the theme now in use: at construction and on every theme change.
    virtual void applyTheme (const SkinSet&) {}

    // Every 33 ms tick, after the editor's own steps and before the load-state step.
    virtual void tick() {}

    // Every tick while the load state is Idle (no preset load running).
    virtual void idleTick() {}

    // Bring what does not poll its own parameter to the processor's values, without notifying
    // anyone: after a preset load (load state Loaded) and once at construction.
    virtual void refreshFromProcessor() {}

    // A new data directory was accepted and the processor's lists rebuilt.
    virtual void dataDirectoryChanged() {}

    // The editor saved a preset file and rebuilt the processor's data list: lists of presets
    // follow it.
    virtual void presetListChanged() {}

protected:
    ZorvaneV2AudioProcessorEditor& editor;
    ZorvaneV2AudioProcessor& processor;
};
} // namespace quenrith
