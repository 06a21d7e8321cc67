// The preset browser at scale: a generated data directory of 10 000 tagged presets in 50 folders.
// Prints what opening the browser on the presets costs (rebuilding the data list and the preset
// list, then showing the mode) and what one keystroke in the search box costs (refiltering the
// grid, and painting the browser once). Figures only; nothing here is a pass or fail.
//
//     quenrith-browser-bench [presets]

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gui/browser/BrowserData.h"
#include "gui/browser/BrowserGUI.h"
#include "processor/AppFolder.h"
#include "processor/PluginProcessor.h"
#include "tools/bench/BenchClock.h"

namespace
{
using quenrith::bench::wallSeconds;

using quenrith::bench::threadCpuSeconds;

// Wall-clock and CPU milliseconds of each run (on a busy machine the CPU time is the fairer one).
struct Stats
{
    // Each timed run adds one millisecond figure to both lists at once, so they always have the
    // same length, and the run count printed is that length.
    std::vector<double> wall, cpu;
    void print (const char* what) const
    {
        // The lambda takes the runs by value, so sorting never changes the order stored in the
        // Stats. For an even count the median is the upper middle value: four runs sorted as {1,
        // 2, 3, 4} give v[2] = 3.
        auto summary = [] (std::vector<double> v, double& mean, double& median, double& max)
        {
            std::sort (v.begin(), v.end());
            double sum = 0.0;
            for (auto x : v)
                sum += x;
            mean = sum / (double) v.size();
            median = v[v.size() / 2];
            max = v.back();
        };
        double wm, wd, wx, cm, cd, cx;
        summary (wall, wm, wd, wx);
        summary (cpu, cm, cd, cx);
        std::printf ("%-50s cpu mean %7.2f  median %7.2f  max %7.2f | wall mean %7.2f  max %7.2f ms (%zu runs)\n",
                     what, cm, cd, cx, wm, wx, wall.size());
    }
};

// Both clocks are read before and after `fn`, and their differences are scaled from seconds to
// milliseconds. The CPU clock is this thread's, so work done on other threads is not counted in
// `cpu`.
template <typename Fn>
void timeInto (Stats& stats, Fn&& fn)
{
    const double wallStart = wallSeconds(), cpuStart = threadCpuSeconds();
    fn();
    stats.cpu.push_back ((threadCpuSeconds() - cpuStart) * 1000.0);
    stats.wall.push_back ((wallSeconds() - wallStart) * 1000.0);
}

// Presets are dealt in turn into 50 folders, so preset 123 lands in "Folder 23". Each name is two
// random words plus the index, and the index keeps names unique. Each file holds only "x". The
// database gets one [name, "tag,tag,tag"] pair per preset, and its tags may repeat. The fixed seed
// 42 makes every run generate the same set.
juce::File makeDataDirectory (const juce::File& root, int presets, juce::var& database)
{
    static const char* words[] = { "warm", "bright", "pad", "bass", "lead", "pluck", "dark", "airy", "evolving",
                                   "soft", "hard", "glass", "metal", "wide", "mono", "sweep" };
    juce::Random random (42);
    const auto data = root.getChildFile ("data");
    juce::Array<juce::var> entries;
    for (int i = 0; i < presets; ++i)
    {
        const auto folder = data.getChildFile ("presets").getChildFile ("Folder " + juce::String (i % 50));
        folder.createDirectory();
        const auto name = juce::String (words[random.nextInt (16)]) + " " + words[random.nextInt (16)] + " "
                          + juce::String (i);
        folder.getChildFile (name + ".zv2").replaceWithText ("x");
        juce::StringArray tags;
        for (int t = 0; t < 3; ++t)
            tags.add (words[random.nextInt (16)]);
        juce::Array<juce::var> pair;
        pair.add (name);
        pair.add (tags.joinIntoString (","));
        entries.add (juce::var (pair));
    }
    database = juce::var (entries);
    return data;
}
} // namespace

int main (int argc, char** argv)
{
    // A non-numeric or non-positive argument still gives at least one preset: "abc" reads as 0 and
    // becomes 1.
    const int presets = argc > 1 ? juce::jmax (1, std::atoi (argv[1])) : 10000;
    const juce::ScopedJuceInitialiser_GUI gui;

    // The millisecond timestamp keeps the folders of separate runs apart.
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("quenrith-browser-bench-" + juce::String (juce::Time::currentTimeMillis()));
    root.createDirectory();
    ::setenv ("QUENRITH_APP_DIR", root.getChildFile ("app").getFullPathName().toRawUTF8(), 1);
    ::setenv ("QUENRITH_NO_DATA_SEARCH", "1", 1);

    juce::var database;
    std::printf ("Generating %d presets with tags...\n", presets);
    const auto data = makeDataDirectory (root, presets, database);
    quenrith::getAppFolder().createDirectory();
    // The pointer file names the generated data directory for the processor. It is written inside
    // the redirected app folder before the processor is created below.
    quenrith::getAppFile (quenrith::kDataPointerFile).replaceWithText (quenrith::kDataDirKey + data.getFullPathName());

    {
        // This scope destroys the processor and the browser before their files are deleted at the
        // end of main.
        auto processor = std::make_unique<ZorvaneV2AudioProcessor>();
        processor->createPresetDB (juce::JSON::toString (database, false));
        processor->registerPresets();

        BrowserGUI browser;
        browser.setBounds (0, 0, BrowserGUI::kWidth, BrowserGUI::kHeight);
        juce::Image canvas (juce::Image::ARGB, BrowserGUI::kWidth, BrowserGUI::kHeight, true);

        // Each list but the per-preset lookup collects five runs, one per loop pass below.
        Stats listRebuild, fill, fillPerPresetLookup, show, paint;
        for (int run = 0; run < 5; ++run)
        {
            timeInto (listRebuild, [&] { processor->loadDataList(); });
            // Fetching the rebuilt list happens outside any timing, so `fill` measures only the
            // grid update.
            const auto list = processor->getDataList();
            timeInto (fill, [&] {
                // The tag index is built inside the timed lambda, so its cost is counted as part
                // of the fill.
                quenrith::browserdata::updatePresets (*list, browser, quenrith::browserdata::indexTags (processor->getPresetDB()));
            });
            timeInto (show, [&] {
                browser.setMode (BrowserGUI::kPresetMode, {});
                browser.reinstateSelections();
            });
            timeInto (paint, [&] {
                juce::Graphics g (canvas);
                browser.paintEntireComponent (g, true);
            });
        }
        // The same fill asking the processor's database once per preset, for comparison.
        timeInto (fillPerPresetLookup, [&] {
            quenrith::browserdata::updatePresets (*processor->getDataList(), browser,
                                                  [&] (const juce::String& n) { return processor->getPresetTags (n); });
        });

        std::printf ("\nOpening the browser on %d presets (preset name button)\n", presets);
        listRebuild.print ("data list rebuild (directory walk, listing file)");
        fill.print ("preset list with tags (indexed database)");
        fillPerPresetLookup.print ("preset list with tags (getPresetTags per preset)");
        show.print ("setMode + reinstateSelections");
        paint.print ("paint of the whole browser");

        // Keystrokes: the search box's text grows one character at a time, then is cleared, in
        // "All" and in one folder.
        Stats refilterAll, refilterFolder, paintAfter;
        // The prefixes number 8 + 8 + 16 + 3 = 35 per round. Over three rounds that is 105
        // refilters for each category, and 210 paints in all.
        const juce::StringArray searches { "warm pad", "glass 12", "sweep metal soft", "zzz" };
        for (int category : { 0, 1 })
        {
            // Row 0 is timed as "All" and row 1 as a single folder, as the printed labels show.
            browser.getCategoryList().selectedRow = category;
            for (int round = 0; round < 3; ++round)
                for (const auto& search : searches)
                    for (int n = 1; n <= search.length(); ++n)
                    {
                        // Passing false means setting the text sends no change message. The
                        // handler is instead called directly inside the timed lambda, so only the
                        // refilter is measured.
                        browser.getSearchBox().setText (search.substring (0, n), false);
                        timeInto ((category == 0 ? refilterAll : refilterFolder), [&] {
                            browser.textEditorTextChanged (browser.getSearchBox());
                        });
                        timeInto (paintAfter, [&] {
                            juce::Graphics g (canvas);
                            browser.paintEntireComponent (g, true);
                        });
                    }
        }
        std::printf ("\nOne keystroke in the search box (%d presets)\n", presets);
        refilterAll.print ("refilter, category \"All\"");
        refilterFolder.print ("refilter, one folder");
        paintAfter.print ("paint after the keystroke");
    }

    // Removing the whole temporary tree also removes the app folder that the environment pointed
    // at.
    root.deleteRecursively();
    return 0;
}
