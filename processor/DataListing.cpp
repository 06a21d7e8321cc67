// Reading the data-directory listing and the preset database.
#include "processor/DataListing.h"
#include "engine/SafeText.h"

namespace quenrith
{
juce::String listingRecord (const juce::var& entry)
{
    return entry[0].toString() + "\t" + entry[1].toString() + "\t" + entry[2].toString() + "\n";
}

DataList readListing (juce::InputStream& in)
{
    DataList list;
    while (! in.isExhausted())
    {
        auto record = readNulTerminatedText (in);
        while (record.endsWithChar ('\n'))
            record = record.dropLastCharacters (1);
        const auto fields = juce::StringArray::fromTokens (record, "\t", "\"");
        if (fields.size() > 0 && fields[0].isNotEmpty() && juce::File::isAbsolutePath (fields[0]))
            list.add (makeDataListEntry (juce::File (fields[0])));
    }
    return list;
}

int jsonNestingDepth (const juce::String& text)
{
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = juce::jmax (deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return deepest;
}

juce::var parsePresetDatabase (const juce::String& text)
{
    // The framework's parser recurses once per level: a file of a million '[' would overflow
    // the stack, so anything nested deeper than any database is refused before parsing.
    if (jsonNestingDepth (text) <= kMaxPresetDbNesting)
    {
        auto parsed = juce::JSON::parse (text);
        if (parsed.isArray())
            return parsed;
    }
    return juce::var (juce::Array<juce::var>());
}
} // namespace quenrith
