// quenrith-paint-skins: paints the editor's skin images (both themes) and the application icon.
//
//   quenrith-paint-skins [--scale S] OUTDIR            every image into OUTDIR (NAME_light.png, ...)
//   quenrith-paint-skins --contact-sheet FILE.png      every image of both themes on one sheet
//   quenrith-paint-skins --compose DIR                 the main window composed, per theme and lower page

#include <cstdio>

#include "SkinPainter.h"

namespace skin = quenrith::skin;

namespace
{
// Creates the parent folder, encodes the PNG into memory, and leaves an existing file alone when
// its bytes are identical. Returns false if encoding or writing fails.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream bytes;
    if (! juce::PNGImageFormat().writeImageToStream (image, bytes))
        return false;
    // Rewriting identical bytes would only make the build embed the images again.
    if (file.existsAsFile() && file.getSize() == (juce::int64) bytes.getDataSize())
    {
        juce::MemoryBlock old;
        if (file.loadFileAsData (old) && old == bytes.getMemoryBlock())
            return true;
    }
    return file.replaceWithData (bytes.getData(), bytes.getDataSize());
}

// Exit code 2 marks bad arguments, while 1 marks a failed write.
int usage()
{
    std::fprintf (stderr, "usage: quenrith-paint-skins [--scale S] [--contact-sheet FILE.png] [--compose DIR] [OUTDIR]\n");
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    float scale = 1.0f;
    juce::String outDir, sheetFile, composeDir;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        // An option given as the last argument has no value and falls through to the usage branch.
        const bool hasValue = i + 1 < argc;
        // A scale that is not a number parses as 0, which the range check below then rejects.
        if (a == "--scale" && hasValue)
            scale = juce::String (argv[++i]).getFloatValue();
        else if (a == "--contact-sheet" && hasValue)
            sheetFile = argv[++i];
        else if (a == "--compose" && hasValue)
            composeDir = argv[++i];
        else if (! a.startsWith ("--") && outDir.isEmpty())
            outDir = a;
        else
            return usage();
    }
    // The scale must lie in 0.5..4, and at least one of the three outputs must be requested.
    if (scale < 0.5f || scale > 4.0f || (outDir.isEmpty() && sheetFile.isEmpty() && composeDir.isEmpty()))
        return usage();

    // Relative paths in the arguments are resolved against the working directory.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (outDir.isNotEmpty())
    {
        const auto dir = cwd.getChildFile (outDir);
        for (const auto& info : skin::catalogue)
            for (int theme = 0; theme < (info.themed ? skin::numThemes : 1); ++theme)
            {
                const auto file = dir.getChildFile (skin::fileName (info.id, theme));
                if (! writePng (skinpaint::paintImage (info.id, theme, scale), file))
                {
                    std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                    return 1;
                }
            }
        // File names keep the nominal size while the pixels are scaled: at scale 2,
        // quenrith-256.png is 512 pixels wide.
        for (int size : { 256, 48 })
        {
            const auto file = dir.getChildFile ("quenrith-" + juce::String (size) + ".png");
            if (! writePng (skinpaint::paintIcon (juce::roundToInt (size * scale)), file))
            {
                std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
        }
    }
    if (sheetFile.isNotEmpty() && ! writePng (skinpaint::contactSheet (scale), cwd.getChildFile (sheetFile)))
    {
        std::fprintf (stderr, "cannot write %s\n", sheetFile.toRawUTF8());
        return 1;
    }
    if (composeDir.isNotEmpty())
    {
        // The index into this list is the page number passed to composeWindow, so the order must
        // match it.
        const char* pages[] = { "effects", "modulation", "arpeggiator", "wave-editor" };
        for (int theme = 0; theme < skin::numThemes; ++theme)
            for (int page = 0; page < 4; ++page)
            {
                const auto file = cwd.getChildFile (composeDir)
                                      .getChildFile (juce::String ("window-") + skin::themeNames[theme] + "-" + pages[page]
                                                     + ".png");
                if (! writePng (skinpaint::composeWindow (theme, page), file))
                {
                    std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                    return 1;
                }
            }
        // For each theme, both the browser overlay and the options overlay are composed.
        for (int theme = 0; theme < skin::numThemes; ++theme)
            for (bool options : { false, true })
            {
                const auto file = cwd.getChildFile (composeDir)
                                      .getChildFile (juce::String ("window-") + skin::themeNames[theme]
                                                     + (options ? "-options" : "-browser") + ".png");
                if (! writePng (skinpaint::composeOverlay (theme, options), file))
                {
                    std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                    return 1;
                }
            }
    }
    // The program gets here only when every requested file has been written.
    return 0;
}
