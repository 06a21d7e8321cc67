/*
 * Builds the wave editor panel from the layout table: two menu labels with click areas, a wave
 * source selector, six radio tool buttons and the drawing canvas. The editor keeps its own copy of
 * the wave in waveSamples. Menu actions and file loads change that copy and push it into the
 * canvas, while the canvas's ON_CHANGE messages copy the canvas points back. Changes go out to
 * this editor's listeners as WAVE_EDIT_ action messages. Menus, file choosers and message boxes go
 * through the dialogs object, whose later callbacks hold a SafePointer so that a deleted editor is
 * skipped.
 */
#include "gui/waveeditor/WaveEditor.h"

#include "engine/Generate.h"
#include "gui/layout/LayoutBounds.h"
#include "gui/look/SkinSet.h"
#include "gui/waveeditor/WaveFiles.h"
#include "processor/ParameterTexts.h"

#include <cmath>

namespace
{
using quenrith::layout::bounds;
using quenrith::layout::entry;
namespace layout = quenrith::layout;

constexpr const char* kToolEntries[] = { "tool0", "tool1", "tool2", "tool3", "tool4", "tool5" };

juce::String quoted (const juce::File& f)
{
    // Only the file's name, not its folder, goes into the message box texts.
    return "\"" + f.getFileName() + "\"";
}
} // namespace

//==============================================================================
void WaveEditor::Dialogs::showMenu (const juce::PopupMenu& menu, juce::Component* target,
                                    std::function<void (int)> done)
{
    auto options = juce::PopupMenu::Options();
    // With a target, the menu opens at that component; with none, as for the sub-waveform menu, it
    // opens at the mouse.
    options = target != nullptr ? options.withTargetComponent (target) : options.withMousePosition();
    juce::PopupMenu (menu).showMenuAsync (options, std::move (done));
}

void WaveEditor::Dialogs::chooseFile (const juce::String& title, const juce::String& patterns, bool forSaving,
                                      std::function<void (const juce::File&)> done)
{
    // The chooser is kept here so it outlives its asynchronous window; each new request replaces
    // the previous one.
    chooser = std::make_unique<juce::FileChooser> (title, juce::File::getCurrentWorkingDirectory(), patterns);
    const int flags = forSaving ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting
                                : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    // A cancelled chooser gives an empty File, which chooseFileFor treats as no choice.
    chooser->launchAsync (flags, [done] (const juce::FileChooser& fc) { done (fc.getResult()); });
}

void WaveEditor::Dialogs::showMessage (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
}

//==============================================================================
const char* WaveEditor::toolTip (int index)
{
    static constexpr const char* tips[] = { "Vertical Drag", "Draw Waveform", "Horizontal Drag",
                                            "Blur Samples",  "Draw Line",     "Cut (Flatten)" };
    // An out-of-range index gives an empty tip instead of reading past the table.
    return index >= 0 && index < kNumTools ? tips[index] : "";
}

WaveEditor::WaveEditor()
{
    // The editor itself lets clicks through, so only its children take them.
    setInterceptsMouseClicks (false, true);

    const auto& table = layout::waveEditor;
    for (auto* label : { &generateLabel, &editLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (kTextColour));
        label->setJustificationType (juce::Justification::centred);
        label->setFont (juce::Font (15.0f));
        // Clicks pass through the label to the button laid over the same bounds.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    generateLabel.setBounds (bounds (entry (table, "generate")));
    editLabel.setBounds (bounds (entry (table, "edit")));

    // Picture-less buttons: click areas over the two labels.
    for (auto* b : { &generateButton, &editButton })
    {
        b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b->addListener (this);
        addAndMakeVisible (*b);
    }
    generateButton.setBounds (bounds (entry (table, "generate")));
    editButton.setBounds (bounds (entry (table, "edit")));

    // The host's words for the wave source parameter; item id = stored value + 1.
    for (const auto& source : quenrith::ValueLists::waveSources())
        sourceSelector.addItemList ({ source.text }, source.value + 1);
    sourceSelector.setBounds (bounds (entry (table, "source")));
    sourceSelector.addChangeListener (this);
    addAndMakeVisible (sourceSelector);

    for (int t = 0; t < kNumTools; ++t)
    {
        auto& b = toolButtons[(size_t) t];
        b = std::make_unique<juce::ImageButton> (toolTip (t));
        // Radio group 1 keeps one tool button down; clicking one releases the others.
        b->setRadioGroupId (1);
        b->setClickingTogglesState (true);
        b->setTooltip (toolTip (t));
        b->setBounds (bounds (entry (table, kToolEntries[t])));
        b->addListener (this);
        addAndMakeVisible (*b);
    }
    // Tool 0 starts selected to match the canvas's default tool, without sending a click.
    toolButtons[0]->setToggleState (true, juce::dontSendNotification);

    canvas.setBounds (bounds (entry (table, "canvas")));
    canvas.addActionListener (this);
    canvas.onUnreadableFile = [this] (const juce::String& path)
    {
        // The canvas reports an unreadable drop through this callback, and the editor turns it
        // into a warning box.
        dialogs->showMessage ("Drop WAV File", "\"" + path + "\" could not be read as a WAV file. The wave is unchanged.");
    };
    addAndMakeVisible (canvas);

    buildMenus();
    sourceSelector.setSelectedItemIndex (0, true);
}

WaveEditor::~WaveEditor()
{
    // Detaches from both members so neither calls back into an editor being destroyed.
    canvas.removeActionListener (this);
    sourceSelector.removeChangeListener (this);
}

void WaveEditor::buildMenus()
{
    generateMenu.addItem (genSine, "Sine");
    generateMenu.addItem (genSaw, "Saw");
    generateMenu.addItem (genSquare, "Square");
    generateMenu.addItem (genTriangle, "Triangle");
    generateMenu.addItem (genNoise, "Noise");
    generateMenu.addItem (genAnalogSaw, "Analog Saw");
    generateMenu.addItem (genSilence, "Silence");
    generateMenu.addSeparator();
    presetMenu.addItem (presetLoad, "Load");
    presetMenu.addItem (presetSave, "Save");
    presetMenu.addSeparator();
    generateMenu.addSubMenu ("Presets", presetMenu);
    generateMenu.addItem (importAudio, "Import Audio File");

    editMenu.addItem (editInverse, "Inverse");
    editMenu.addItem (editReverse, "Reverse");

    subWaveMenu.addSectionHeader ("Sub Waveforms");
    const char* shapes[] = { "Sine", "Triangle", "Square", "Saw" };
    const char* prefixes[] = { "Sine", "Tri", "Sqr", "Saw" };
    // Item ids run 1..16 as shape s times 4 plus the multiple m; Square x3 is 2 * 4 + 3 = 11, and
    // applySubWaveform decodes ids the same way.
    for (int s = 0; s < 4; ++s)
    {
        juce::PopupMenu sub;
        for (int m = 1; m <= 4; ++m)
            sub.addItem (s * 4 + m, juce::String (prefixes[s]) + " x" + juce::String (m));
        subWaveMenu.addSubMenu (shapes[s], sub);
    }
}

void WaveEditor::applySkin (const quenrith::SkinSet& skin)
{
    using Id = quenrith::skin::Id;
    const Id pictures[] = { Id::toolVerticalDrag, Id::toolDraw, Id::toolHorizontalDrag,
                            Id::toolBlur,         Id::toolLine, Id::toolCut };
    for (int t = 0; t < kNumTools; ++t)
    {
        // Top half shown normally and under the mouse, bottom half pressed or selected.
        const auto up = skin.cell (pictures[t], 0);
        const auto down = skin.cell (pictures[t], 1);
        // The button keeps its layout bounds and scales the pictures into them, keeping their
        // proportions.
        toolButtons[(size_t) t]->setImages (false, true, true, up, 1.0f, juce::Colours::transparentWhite, up, 1.0f,
                                            juce::Colours::transparentWhite, down, 1.0f,
                                            juce::Colours::transparentWhite);
    }
}

void WaveEditor::resized()
{
    useParentLook();
}

void WaveEditor::lookAndFeelChanged()
{
    useParentLook();
}

void WaveEditor::parentHierarchyChanged()
{
    useParentLook();
}

void WaveEditor::useParentLook()
{
    // The selector and the menus draw with the look the wave editor inherits from its parent.
    auto& look = getLookAndFeel();
    // Popup menus are not components and inherit no look, so each is handed the editor's current
    // look; this runs again on resizing, a look change and reparenting.
    for (auto* menu : { &generateMenu, &presetMenu, &editMenu, &subWaveMenu })
        menu->setLookAndFeel (&look);
}

//==============================================================================
void WaveEditor::showCanvasWave()
{
    // setSamples also resets the canvas's drag reference, so the next drag starts from the new
    // wave.
    canvas.setSamples (waveSamples);
    canvas.repaint();
}

void WaveEditor::buttonClicked (juce::Button* b)
{
    for (int t = 0; t < kNumTools; ++t)
    {
        if (b == toolButtons[(size_t) t].get())
        {
            // A button's index is the canvas's tool number, so the two orders must stay equal.
            canvas.setTool (t);
            return;
        }
    }

    // Menus answer later. The SafePointer turns null if the editor is deleted first, and the
    // callback then does nothing.
    const juce::Component::SafePointer<WaveEditor> safe (this);
    if (b == &editButton)
        dialogs->showMenu (editMenu, &editButton, [safe] (int id) { if (safe != nullptr) safe->editChosen (id); });
    else if (b == &generateButton)
        dialogs->showMenu (generateMenu, &generateButton,
                           [safe] (int id) { if (safe != nullptr) safe->generateChosen (id); });
}

void WaveEditor::editChosen (int id)
{
    if (id == editInverse)
    {
        for (auto& v : waveSamples)
            v = -v;
    }
    else if (id == editReverse)
    {
        // Point 0 becomes 0 and point i the old point n - i: the old point 0 is lost.
        juce::Array<double> reversed;
        const int n = waveSamples.size();
        reversed.ensureStorageAllocated (n);
        // Example: for n = 4, [a, b, c, d] becomes [0, d, c, b].
        for (int i = 0; i < n; ++i)
            reversed.add (i == 0 ? 0.0 : waveSamples.getUnchecked (n - i));
        waveSamples.swapWith (reversed);
    }

    // Any other id, such as 0 from a dismissed menu, leaves the wave alone, but the change is
    // still sent.
    if (id == editInverse || id == editReverse)
        showCanvasWave();
    sendChange();
}

void WaveEditor::generateChosen (int id)
{
    constexpr int n = SampleFormer::kNumPoints;

    switch (id)
    {
        case genSine: waveSamples = Generate::Sine ((float) n); break;
        case genSaw: waveSamples = Generate::Saw ((float) n); break;
        case genSquare: waveSamples = Generate::Square ((float) n); break;
        case genTriangle: waveSamples = Generate::Triangle ((float) n); break;

        case genNoise:
        {
            // A fixed seed: every "Noise" is the same wave.
            juce::Random random (kNoiseSeed);
            waveSamples.clearQuick();
            for (int i = 0; i < n; ++i)
                waveSamples.add ((double) (random.nextFloat() * 2.0f - 1.0f));
            break;
        }

        case genAnalogSaw:
            // Half a cosine from +1 through 0 (point 1024) towards -1.
            waveSamples.clearQuick();
            for (int i = 0; i < n; ++i)
                waveSamples.add ((double) std::sin (((float) i * (1.0f / (float) n) * 2.0f - 1.0f)
                                                    * (-juce::MathConstants<float>::pi / 2.0f)));
            break;

        case genSilence:
            // Silence keeps the wave's current length and zeroes it, while noise and analog saw
            // rebuild it at 2048 points.
            for (auto& v : waveSamples)
                v = 0.0;
            break;

        // The file items return at once because the chooser answers later; chooseFileFor then
        // repaints and sends the change.
        case presetLoad: chooseFileFor ("Load Preset", "*.qew", false, &WaveEditor::loadPresetFile); return;
        case presetSave: chooseFileFor ("Save Preset", "*.qew", true, &WaveEditor::savePresetFile); return;
        case importAudio:
            chooseFileFor ("Import Audio File", "*.wav;*.flac;*.aiff", false, &WaveEditor::importAudioFile);
            return;

        default:
            // Dismissed: the current wave is stored again.
            canvas.repaint();
            sendChange();
            return;
    }

    showCanvasWave();
    sendChange();
}

void WaveEditor::chooseFileFor (const juce::String& title, const juce::String& patterns, bool forSaving,
                                void (WaveEditor::*step) (const juce::File&))
{
    // A cancelled chooser changes nothing; the change is sent in either case.
    const juce::Component::SafePointer<WaveEditor> safe (this);
    dialogs->chooseFile (title, patterns, forSaving, [safe, step] (const juce::File& f)
                         {
                             if (safe == nullptr)
                                 return;
                             // An empty File means the chooser was cancelled, so the step runs
                             // only for a real choice.
                             if (f != juce::File())
                                 (safe.getComponent()->*step) (f);
                             safe->canvas.repaint();
                             safe->sendChange();
                         });
}

void WaveEditor::loadPresetFile (const juce::File& file)
{
    const auto values = quenrith::wavefiles::readQew (file);
    if (! values.has_value())
    {
        // On a failed read, waveSamples and the canvas are left as they were.
        dialogs->showMessage ("Load Preset", "The file " + quoted (file) + " could not be opened. The wave is unchanged.");
        return;
    }
    // A shorter file leaves the points after it as they were; a longer one lengthens the wave.
    quenrith::wavefiles::overlay (waveSamples, *values);
    showCanvasWave();
}

void WaveEditor::savePresetFile (const juce::File& file)
{
    // Saves what the canvas shows, not waveSamples.
    if (! quenrith::wavefiles::writeQew (file, canvas.getPoints()))
        dialogs->showMessage ("Save Preset", "The file " + quoted (file) + " could not be written.");
}

void WaveEditor::importAudioFile (const juce::File& file)
{
    using namespace quenrith::wavefiles;
    const auto kind = kindOf (file);
    // An unsupported kind stops before any read is tried.
    if (kind == AudioKind::unsupported)
    {
        dialogs->showMessage ("Import Audio File", quoted (file)
                                                       + " is not a WAV, FLAC or AIFF file (\".wav\", \".flac\", "
                                                         "\".aiff\"). The wave is unchanged.");
        return;
    }

    const auto frames = readFirstFrames (file, kind);
    if (! frames.has_value())
    {
        dialogs->showMessage ("Import Audio File",
                              quoted (file) + " could not be read as an audio file. The wave is unchanged.");
        return;
    }
    // The first 2048 frames as they are: no resampling, normalising or fading.
    overlay (waveSamples, *frames);
    showCanvasWave();
}

//==============================================================================
bool WaveEditor::applySubWaveform (int id, int segment)
{
    // Only menu ids 1..16 and segments 0..7 are accepted; anything else, including a dismissed
    // menu's 0, changes nothing and returns false.
    if (id < 1 || id > 16 || segment < 0 || segment >= SampleFormer::kNumSegments)
        return false;

    // Points per cycle for x1..x4 in a 256-point segment; 256 / 3 is cut to 85.
    static constexpr int periods[] = { 256, 128, 85, 64 };
    const int shape = (id - 1) / 4;
    // Example: id 11 gives shape (11 - 1) / 4 = 2, a square, and periods[2] = 85 points per cycle,
    // three cycles plus one point.
    const int p = periods[(id - 1) % 4];
    const auto g = shape == 0 ? Generate::Sine ((float) p)
                 : shape == 1 ? Generate::Triangle ((float) p)
                 : shape == 2 ? Generate::Square ((float) p)
                              : Generate::Saw ((float) p);

    auto& points = canvas.editPoints();
    const int first = SampleFormer::kSegmentPoints * segment;
    // Writes straight into the canvas's points, past the drag tools, so the reference has to be
    // reset afterwards.
    for (int k = 0; k < SampleFormer::kSegmentPoints; ++k)
    {
        // With 85 points per cycle the last point starts the cycle again.
        const double v = g.getUnchecked (k % p);
        if (first + k < points.size())
            points.setUnchecked (first + k, v);
        else
            points.add (v);
    }

    // The written points become the canvas's reference and the editor's copy too, so the next drag
    // and the next menu action start from the sub-waveform.
    const auto written = canvas.getPoints();
    canvas.setSamples (written);
    canvas.repaint();
    waveSamples = written;
    return true;
}

void WaveEditor::actionListenerCallback (const juce::String& message)
{
    if (message == "ON_CHANGE")
    {
        // After the canvas's own edits the canvas holds the wave, and the editor's copy follows
        // it.
        waveSamples = canvas.getPoints();
        sendActionMessage ("WAVE_EDIT_ON_CHANGE");
        return;
    }

    if (message == "SHOW_CLICK_MENU")
    {
        // The segment that was right-clicked, whatever the mouse does while the menu is open.
        const int segment = canvas.getSegment();
        const juce::Component::SafePointer<WaveEditor> safe (this);
        dialogs->showMenu (subWaveMenu, nullptr, [safe, segment] (int id)
                           {
                               if (safe == nullptr)
                                   return;
                               const bool applied = safe->applySubWaveform (id, segment);
                               // A dismissed or invalid choice is reported as
                               // WAVE_EDIT_SHOW_CLICK_MENU rather than as a change.
                               safe->sendActionMessage (applied ? "WAVE_EDIT_ON_CHANGE" : "WAVE_EDIT_SHOW_CLICK_MENU");
                           });
        return;
    }

    // Any other canvas message is passed on with the WAVE_EDIT_ prefix.
    sendActionMessage ("WAVE_EDIT_" + message);
}

void WaveEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the source selector is listened to, and it is reported as a source change.
    if (source == &sourceSelector)
        sendActionMessage ("WAVE_EDIT_ON_SOURCE_CHANGE");
}
