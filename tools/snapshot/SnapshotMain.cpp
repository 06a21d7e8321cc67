// quenrith-snapshot: paints the editor into a PNG without a window.
//
//   quenrith-snapshot --page effects,osc2,ext --theme dark --preset "Glass Pad.zv2" --out shot.png
//
// --page    comma-separated: a lower page (effects, modulation, arp, waveeditor), an oscillator
//           (osc1..osc4) and its sub-page (wave, ext, unison), an envelope (amp, filterenv), an
//           LFO (lfo1, lfo2), a modulation envelope (modenv1..modenv4), an overlay (options,
//           about, wait, progress, and the browser on waves, presets or midi). Default: what a
//           fresh editor shows.
// --theme   light or dark (default light).
// --preset  a ".zv2" file loaded before the editor opens.
// --scale   2 paints at twice the size (default 1).
// --out     the PNG to write (default snapshot.png).
// It runs in a temporary application folder (with the data-directory pointer of $QUENRITH_APP_DIR
// when set), so the user's own stays untouched.
#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

#include "gui/editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "quenrith-snapshot: " << message << std::endl;
    return 2;
}

// Records a page choice in the processor's tab fields (the editor opens what they say), or shows
// an overlay; false for an unknown name.
bool choosePage (ZorvaneV2AudioProcessor& p, const juce::String& name, juce::StringArray& overlays)
{
    const juce::StringArray lower { "effects", "modulation", "arp", "waveeditor" };
    const juce::StringArray subs { "wave", "ext", "unison" };
    const juce::StringArray envs { "amp", "filterenv" };
    const juce::StringArray shown { "options", "about", "wait", "progress", "waves", "presets", "midi" };

    if (lower.contains (name))
        p.bottomPage = lower.indexOf (name);
    else if (subs.contains (name))
        p.oscSubPage[(size_t) p.oscPage] = subs.indexOf (name);
    else if (envs.contains (name))
        p.envPage = envs.indexOf (name);
    else if (name.startsWith ("osc") && name.getTrailingIntValue() >= 1 && name.getTrailingIntValue() <= 4)
        p.oscPage = name.getTrailingIntValue() - 1;
    else if (name.startsWith ("lfo") && name.getTrailingIntValue() >= 1 && name.getTrailingIntValue() <= 2)
        p.lfoPage = name.getTrailingIntValue() - 1;
    else if (name.startsWith ("modenv") && name.getTrailingIntValue() >= 1 && name.getTrailingIntValue() <= 4)
    {
        p.modEnvPage = name.getTrailingIntValue() - 1;
        p.bottomPage = 1;
    }
    else if (shown.contains (name))
        overlays.add (name);
    else
        return false;
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray pages;
    juce::String theme ("light"), preset, out ("snapshot.png");
    float scale = 1.0f;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (i + 1 >= argc)
            return fail ("missing value after " + arg);
        const juce::String value (argv[++i]);
        if (arg == "--page")
            pages.addTokens (value, ",", {});
        else if (arg == "--theme")
            theme = value;
        else if (arg == "--preset")
            preset = value;
        else if (arg == "--out")
            out = value;
        else if (arg == "--scale")
            scale = value.getFloatValue();
        else
            return fail ("unknown option " + arg);
    }
    if (theme != "light" && theme != "dark")
        return fail ("--theme is light or dark");
    if (scale < 1.0f || scale > 4.0f)
        return fail ("--scale is 1 to 4");

    // A private application folder, so the theme can be written where the editor (and its
    // options panel) read it; it takes the data-directory pointer and listings of the folder
    // QUENRITH_APP_DIR names, when set.
    const juce::File appDir (juce::File::createTempFile ("quenrith-snapshot"));
    appDir.createDirectory();
    const auto given = juce::SystemStats::getEnvironmentVariable ("QUENRITH_APP_DIR", {});
    if (given.isNotEmpty())
        for (auto* name : { "data.zv", "datasearch.zv", "preset.zv", "presetdb.zv" })
            juce::File (given).getChildFile (name).copyFileTo (appDir.getChildFile (name));
    appDir.getChildFile ("config.zv").replaceWithText (theme == "dark" ? "THEME=DARK" : "THEME=WHITE");
    ::setenv ("QUENRITH_APP_DIR", appDir.getFullPathName().toRawUTF8(), 1);

    auto paint = [&]() -> int {
        int status = 0;
        juce::ScopedJuceInitialiser_GUI juce;
        ZorvaneV2AudioProcessor processor;

        if (preset.isNotEmpty())
        {
            juce::MemoryBlock block;
            const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (preset));
            if (! file.existsAsFile() || ! file.loadFileAsData (block) || block.getSize() == 0)
                return fail ("cannot read " + preset);
            ZorvaneV2AudioProcessor::scramblePresetBlock (block.getData(), block.getSize());
            processor.memPresetLoad (block);
        }

        juce::StringArray overlays;
        for (auto& p : pages)
            if (! choosePage (processor, p.trim().toLowerCase(), overlays))
                return fail ("unknown page " + p);

        std::unique_ptr<juce::AudioProcessorEditor> base (processor.createEditor());
        auto* editor = dynamic_cast<ZorvaneV2AudioProcessorEditor*> (base.get());
        if (editor == nullptr)
            return fail ("the editor is not linked");

        editor->skipDataDirectoryCheck();
        for (int tick = 0; tick < 3; ++tick)
            editor->timerCallback();

        for (auto& o : overlays)
        {
            if (o == "options")
                editor->mainMenuChosen (ZorvaneV2AudioProcessorEditor::kMenuSettings);
            else if (o == "about")
                editor->mainMenuChosen (ZorvaneV2AudioProcessorEditor::kMenuAbout);
            else if (o == "wait")
                editor->getWaitScreen().setVisible (true);
            else if (o == "progress")
            {
                editor->getProgressArea().setProgress (0.4);
                editor->getProgressArea().setVisible (true);
                // The bar glides towards the progress on its own timer.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (800);
            }
            else if (o == "waves" && editor->selectWaveMenuItem) // the first wave menu's "Browse..."
                editor->selectWaveMenuItem (processor.oscPage, -100);
            else if (o == "presets")
                editor->getPresetNameButton().triggerClick();
            else if (o == "midi")
                editor->getBrowseButton().triggerClick();
        }
        // Clicks and menu messages arrive through the message loop.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        const juce::File target (juce::File::getCurrentWorkingDirectory().getChildFile (out));
        target.deleteFile();
        juce::FileOutputStream stream (target);
        if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
            status = fail ("cannot write " + out);
        else
            std::cout << target.getFullPathName() << std::endl;
        base.reset();
        return status;
    };

    const int status = paint();
    appDir.deleteRecursively();
    return status;
}
