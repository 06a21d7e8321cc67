// quenrith-param-table: prints the parameter table (index, name, default real value, default
// normalised position), the reference the plug-in host checks compare against.
//
// quenrith-param-table --state FILE: prints the values a saved host state gives the plug-in
// (index, name, real value, normalised position, the LV2 property name). FILE holds the state
// bytes as a host stored them: plain, inside a container such as a VST3 preset chunk, or as the
// framework's base64 text that LV2 hosts keep.
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <iostream>

namespace
{
// The parameter's name as the LV2 bundle spells it: the identifier, URL-escaped, with the
// escapes' "%" written as "_".
juce::String lv2Property (const quenrith::ParamInfo& info)
{
    return juce::URL::addEscapeChars (info.identifier, true).replaceCharacter ('%', '_');
}

juce::MemoryBlock stateBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);

    // The framework's base64 text ("size.chars"), as an LV2 host stores it.
    const auto text = data.toString().trim();
    const int dot = text.indexOfChar ('.');
    if (dot > 0 && text.substring (0, dot).containsOnly ("0123456789") && ! text.containsAnyOf (" \n\r\t"))
    {
        juce::MemoryBlock decoded;
        if (decoded.fromBase64Encoding (text))
            data = decoded;
    }

    // The block starts with the scrambled magic; a container may hold other bytes around it.
    char magic[5] = { 'Z', 'V', '2', '1', 0 };
    ZorvaneV2AudioProcessor::scramblePresetBlock (magic, sizeof (magic));
    const auto* bytes = static_cast<const char*> (data.getData());
    for (size_t i = 0; i + sizeof (magic) <= data.getSize(); ++i)
        if (std::memcmp (bytes + i, magic, sizeof (magic)) == 0)
            return juce::MemoryBlock (bytes + i, data.getSize() - i);
    return {};
}
} // namespace

int main (int argc, char** argv)
{
    const auto& table = quenrith::parameterTable();
    if (argc == 3 && juce::String (argv[1]) == "--state")
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const auto state = stateBytes (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
        if (state.isEmpty())
        {
            std::cerr << "no state in " << argv[2] << std::endl;
            return 1;
        }
        ZorvaneV2AudioProcessor p;
        p.setStateInformation (state.getData(), (int) state.getSize());
        for (size_t i = 0; i < table.size(); ++i)
            std::cout << i << "\t" << table[i].name << "\t" << juce::String (p.paramValue ((int) i), 6) << "\t"
                      << juce::String (p.normalisedValue ((int) i), 7) << "\t" << lv2Property (table[i]) << "\n";
        return 0;
    }

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& s = table[i];
        std::cout << i << "\t" << s.name << "\t" << juce::String (s.defaultValue, 6) << "\t"
                  << juce::String (quenrith::normalise (s, s.defaultValue), 6) << "\n";
    }
    return 0;
}
