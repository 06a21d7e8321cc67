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

namespace
{
struct JsonShape
{
    int deepest = 0;         // deepest nesting of arrays and objects
    int longestDigits = 0;   // longest run of digits outside strings
    int longestExponent = 0; // most significant digits in a number's exponent
    bool strayMinus = false; // a '-' whose number does not start with a digit
};

bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

JsonShape scanJson (const juce::String& text)
{
    JsonShape shape;
    int depth = 0, digits = 0;
    int exponent = -1; // significant digits of the exponent being read; -1 outside one
    juce::juce_wchar previous = 0;
    juce::juce_wchar quote = 0; // the quote that opened the string being read, 0 outside one
    bool escaped = false, afterMinus = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
            continue;
        }
        // The parser takes whatever follows a '-' (after spaces) as the number's first digit, so
        // "-[" starts from 43 and a run of digits after it can overflow.
        if (afterMinus && ! juce::CharacterFunctions::isWhitespace (c))
        {
            shape.strayMinus = shape.strayMinus || ! isDigit (c);
            afterMinus = false;
        }
        digits = isDigit (c) ? digits + 1 : 0;
        shape.longestDigits = juce::jmax (shape.longestDigits, digits);

        // An exponent: 'e' or 'E' after a digit or '.', an optional sign, digits (leading zeros
        // count for nothing, as in the parser).
        if (exponent >= 0 && isDigit (c))
            exponent += (c != '0' || exponent > 0) ? 1 : 0;
        else if (exponent == 0 && (c == '+' || c == '-') && (previous == 'e' || previous == 'E'))
            ;
        else
            exponent = (c == 'e' || c == 'E') && (isDigit (previous) || previous == '.') ? 0 : -1;
        shape.longestExponent = juce::jmax (shape.longestExponent, exponent);
        afterMinus = afterMinus || (c == '-' && exponent < 0);
        previous = c;
        if (c == '"' || c == '\'') // the parser takes single-quoted strings too
            quote = c;
        else if (c == '[' || c == '{')
            shape.deepest = juce::jmax (shape.deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    shape.strayMinus = shape.strayMinus || afterMinus;
    return shape;
}
} // namespace

int jsonNestingDepth (const juce::String& text) { return scanJson (text).deepest; }

juce::var parsePresetDatabase (const juce::String& text)
{
    // The framework's parser recurses once per level (a file of a million '[' would overflow the
    // stack), reads integers into 64 bits and exponents into 32 without an overflow check. A
    // database holds only strings, so text nested deeper than any database, with a number too
    // long for 64 bits, an exponent longer than any double's or a '-' before something other
    // than a digit, is refused before parsing.
    const auto shape = scanJson (text);
    if (shape.deepest <= kMaxPresetDbNesting && shape.longestDigits <= kMaxPresetDbDigits
        && shape.longestExponent <= kMaxPresetDbExponentDigits && ! shape.strayMinus)
    {
        auto parsed = juce::JSON::parse (text);
        if (parsed.isArray())
            return parsed;
    }
    return juce::var (juce::Array<juce::var>());
}

juce::StringArray splitPresetTags (const juce::String& text)
{
    // No quote characters; empty words between two commas are kept.
    return juce::StringArray::fromTokens (text, ",", "");
}

juce::Array<juce::var>* findPresetDbEntry (juce::var& db, const juce::String& name)
{
    if (auto* entries = db.getArray())
        for (auto& e : *entries)
            if (auto* pair = e.getArray(); pair != nullptr && pair->size() >= 2 && (*pair)[0].toString().equalsIgnoreCase (name))
                return pair;
    return nullptr;
}

void editPresetTags (juce::Array<juce::var>& entry, const juce::String& tags, const juce::String& tagToRemove)
{
    auto words = splitPresetTags (entry[1].toString());
    if (tagToRemove.isEmpty())
    {
        words.addArray (splitPresetTags (tags));
    }
    else
    {
        for (int i = words.size(); --i >= 0;)
            if (words[i].equalsIgnoreCase (tagToRemove))
                words.remove (i);
    }
    words.removeDuplicates (true);
    entry.set (1, words.joinIntoString (","));
}

juce::var makePresetDbEntry (const juce::String& name)
{
    juce::Array<juce::var> pair;
    pair.add (name);
    pair.add (juce::String());
    return juce::var (pair);
}
} // namespace quenrith
