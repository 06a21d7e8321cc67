// quenrith-lv2-ttl BUNDLE: rewrites the LV2 metadata the framework writes into the bundle so that
// it validates against the LV2 schemas and tells hosts what the parameters are:
// - each parameter gets its unit and, for selectors and switches, its entries as scale points
//   in real values (the framework writes 0..1 positions, and port properties, which only ports
//   may carry);
// - the plug-in is a doap:Project (doap:maintainer and doap:release need one) and its author's
//   mailbox a mailto: address (the framework writes it as a relative address);
// - the program property is declared;
// - the UI lists ui:noUserResize as a feature and opts:interface as extension data only.
// Stops with a message when the files do not look as expected, so a framework update is noticed.
#include "processor/ParameterTable.h"
#include "processor/ParameterTexts.h"

#include <iostream>

namespace
{
using namespace quenrith;

[[noreturn]] void fail (const juce::String& message)
{
    std::cerr << "quenrith-lv2-ttl: " << message << std::endl;
    std::exit (1);
}

juce::String number (float v)
{
    // Plain decimals (Turtle reads "1e-05" as a double, "0.8" as a decimal; both validate).
    auto s = juce::String (v, 6);
    while (s.contains (".") && s.endsWithChar ('0'))
        s = s.dropLastCharacters (1);
    if (s.endsWithChar ('.'))
        s = s.dropLastCharacters (1);
    return s;
}

juce::String quoted (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

juce::String parameterBlock (const juce::String& header, int index)
{
    const auto& info = parameterTable()[(size_t) index];
    const auto& shown = presentation (index);

    juce::String b;
    b << header << "\n"
      << "\ta lv2:Parameter ;\n"
      << "\trdfs:label " << quoted (info.name) << " ;\n"
      << "\trdfs:range atom:Float ;\n"
      << "\tlv2:default " << number (info.defaultValue) << " ;\n"
      << "\tlv2:minimum " << number (info.minValue) << " ;\n"
      << "\tlv2:maximum " << number (info.maxValue);

    if (shown.lv2Unit.isNotEmpty())
        b << " ;\n\tunits:unit units:" << shown.lv2Unit;

    if (shown.choices != nullptr)
    {
        juce::StringArray points;
        for (const auto& item : *shown.choices)
            if (item.value >= info.minValue && item.value <= info.maxValue)
                points.add ("[\n\t\trdfs:label " + quoted (item.text) + " ;\n\t\trdf:value " + number ((float) item.value)
                            + "\n\t]");
        if (! points.isEmpty())
            b << " ;\n\tlv2:scalePoint " << points.joinIntoString (" , ");
    }

    b << " .";
    return b;
}

juce::String rewriteDsp (const juce::String& text, const juce::String& email)
{
    // Blank-line separated blocks, as the framework writes them.
    juce::StringArray chunks, out;
    juce::String current;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (line.trim().isEmpty())
        {
            if (current.isNotEmpty())
                chunks.add (current);
            current.clear();
            continue;
        }
        current << (current.isEmpty() ? "" : "\n") << line;
    }
    if (current.isNotEmpty())
        chunks.add (current);

    int parameter = 0;
    bool sawPlugin = false, sawMailbox = false;
    for (auto chunk : chunks)
    {
        const auto lines = juce::StringArray::fromLines (chunk);
        if (lines.size() > 1 && lines[1].trim() == "a lv2:Parameter ;")
        {
            if (parameter >= kNumParameters)
                fail ("more parameters in dsp.ttl than in the parameter table");
            if (! chunk.contains ("rdfs:label " + quoted (parameterTable()[(size_t) parameter].name)))
                fail ("parameter " + juce::String (parameter) + " of dsp.ttl is not " + parameterTable()[(size_t) parameter].name);
            out.add (parameterBlock (lines[0], parameter++));
            continue;
        }

        if (chunk.contains ("\ta lv2:InstrumentPlugin ;"))
        {
            sawPlugin = true;
            chunk = chunk.replace ("\ta lv2:InstrumentPlugin ;", "\ta lv2:InstrumentPlugin , doap:Project ;");
            const int start = chunk.indexOf ("foaf:mbox <");
            if (start >= 0)
            {
                const int end = chunk.indexOf (start, ">");
                chunk = chunk.substring (0, start) + "foaf:mbox <mailto:" + email + ">" + chunk.substring (end + 1);
                sawMailbox = true;
            }
        }
        out.add (chunk);
    }

    if (parameter != kNumParameters)
        fail ("dsp.ttl has " + juce::String (parameter) + " parameters, the table " + juce::String (kNumParameters));
    if (! sawPlugin || ! sawMailbox)
        fail ("dsp.ttl has no instrument description with a maintainer's mailbox");
    return out.joinIntoString ("\n\n") + "\n";
}

juce::String rewriteManifest (const juce::String& text, const juce::String& uri)
{
    const auto property = "<" + uri + ":Program>";
    if (! text.contains (property))
        fail ("manifest.ttl names no program property");
    if (text.contains (property + "\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property>"))
        return text;
    return text.trimEnd() + "\n\n" + property + "\n"
           "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
           "\trdfs:label \"program\" ;\n"
           "\trdfs:comment \"The index of the program a preset selects.\" ;\n"
           "\trdfs:range xsd:int .\n";
}

juce::String rewriteUi (juce::String text)
{
    const juce::String extensions = "\tlv2:extensionData\n\t\tui:idleInterface ,\n\t\topts:interface ,\n"
                                    "\t\tui:noUserResize ,\n\t\tui:resize ;";
    const juce::String fixedExtensions = "\tlv2:extensionData\n\t\tui:idleInterface ,\n\t\topts:interface ,\n"
                                         "\t\tui:resize ;";
    if (! text.contains (extensions))
    {
        if (text.contains (fixedExtensions) && ! text.contains ("opts:interface ,\n\t\topts:options"))
            return text;
        fail ("ui.ttl's extension data are not as expected");
    }
    text = text.replace (extensions, fixedExtensions);

    for (const auto* resize : { "ui:noUserResize", "ui:resize" })
    {
        const auto features = juce::String ("\tlv2:optionalFeature\n\t\t") + resize + " ,\n\t\topts:interface ,\n\t\topts:options ;";
        if (text.contains (features))
            return text.replace (features, juce::String ("\tlv2:optionalFeature\n\t\t") + resize + " ,\n\t\topts:options ;");
    }
    fail ("ui.ttl's optional features are not as expected");
}

void rewrite (const juce::File& file, const std::function<juce::String (const juce::String&)>& change)
{
    if (! file.existsAsFile())
        fail ("missing " + file.getFullPathName());
    const auto before = file.loadFileAsString();
    const auto after = change (before);
    if (after != before && ! file.replaceWithText (after, false, false, "\n"))
        fail ("could not write " + file.getFullPathName());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: quenrith-lv2-ttl BUNDLE_DIR PLUGIN_URI MAINTAINER_EMAIL" << std::endl;
        return 2;
    }
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::String uri (argv[2]), email (argv[3]);

    // Each step leaves files it already rewrote as they are.
    rewrite (bundle.getChildFile ("dsp.ttl"), [&] (const juce::String& t)
    {
        return t.contains ("doap:Project") ? t : rewriteDsp (t, email);
    });
    rewrite (bundle.getChildFile ("manifest.ttl"), [&] (const juce::String& t) { return rewriteManifest (t, uri); });
    if (bundle.getChildFile ("ui.ttl").existsAsFile())
        rewrite (bundle.getChildFile ("ui.ttl"), rewriteUi);
    return 0;
}
