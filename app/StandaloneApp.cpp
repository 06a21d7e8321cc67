// The standalone application: JUCE's plug-in host window with Quenrith's host values.
#include <memory>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// Owns the settings file and the single standalone window. The window only borrows the user
// settings, so appProperties is declared first and is destroyed after mainWindow.
class QuenrithStandaloneApp : public juce::JUCEApplication
{
public:
    QuenrithStandaloneApp()
    {
        // User settings are stored as XML under the application's name, and a change is written
        // out 3 seconds after it is made rather than at once.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = 3000;
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return "Quenrith"; }
    const juce::String getApplicationVersion() override { return "1.0.1"; }
    // Extra instances start as separate processes, so a second launch is not forwarded to this
    // one.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // The only channel configuration offered: no inputs, stereo out. MIDI inputs are enabled
        // by the user in the audio settings, not opened automatically.
        juce::StandalonePluginHolder::PluginInOuts channels[] = { { 0, 2 } };
        // The false after the settings means the window does not take ownership of them. The empty
        // device name and nullptr setup leave device choice to the saved settings or the defaults.
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false, juce::String(), nullptr,
            juce::Array<juce::StandalonePluginHolder::PluginInOuts> (channels, 1), false);
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // The window uses the user settings, so it is destroyed before they are flushed to disk.
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // The plug-in's state is saved first, so it is not lost if the quit is retried below.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // Open modal dialogs are cancelled first, and the quit is requested again after 100 ms so
        // they can finish closing. This repeats until none remain, and only then does quit() run.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
// JUCE calls this to create the application object and takes ownership of it.
juce::JUCEApplicationBase* juce_CreateApplication() { return new QuenrithStandaloneApp(); }
