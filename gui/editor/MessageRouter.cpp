/*
 * Keeps two registries, one of keywords and one of JSON types, and routes each message to the
 * first handler that matches. dispatch tries keywords first. Only when no keyword matches does it
 * parse the message as a JSON array and look up the type named by its "Type:" element. Both
 * lookups are linear scans. handles repeats the same steps without calling anything. The static
 * helpers parse, read and build array messages in the same element format.
 */
#include "gui/editor/MessageRouter.h"

namespace quenrith
{
namespace
{
bool sameText (const juce::String& a, const juce::String& b, MessageRouter::Case comparison)
{
    return comparison == MessageRouter::Case::exact ? a == b : a.equalsIgnoreCase (b);
}
} // namespace

void MessageRouter::onKeyword (const juce::String& keyword, Case comparison, KeywordHandler handler)
{
    for (const auto& k : keywords)
        if (sameText (k.text, keyword, Case::any))
        {
            jassertfalse; // each message has one handler
            return;
        }
    keywords.push_back ({ keyword, comparison, std::move (handler) });
}

void MessageRouter::onType (const juce::String& type, TypedHandler handler)
{
    if (findType (type) != nullptr)
    {
        jassertfalse; // each message type has one handler
        return;
    }
    types.push_back ({ type, std::move (handler) });
}

const MessageRouter::Keyword* MessageRouter::findKeyword (const juce::String& message) const
{
    // Each keyword uses its own case rule against the whole message, so a keyword followed by more
    // text does not match.
    for (const auto& k : keywords)
        if (sameText (k.text, message, k.comparison))
            return &k;
    return nullptr;
}

const MessageRouter::Typed* MessageRouter::findType (const juce::String& type) const
{
    for (const auto& t : types)
        if (t.type == type)
            return &t;
    return nullptr;
}

bool MessageRouter::dispatch (const juce::String& message) const
{
    if (const auto* k = findKeyword (message))
    {
        // A registration with an empty handler still counts as handled, so dispatch returns true
        // without calling anything.
        if (k->handler)
            k->handler();
        return true;
    }

    const auto elements = parseArray (message);
    if (elements.isEmpty())
        return false;

    // Example: ["Type:addTags","rock"] gives the type "addTags", and the handler receives both
    // elements, prefix included.
    if (const auto* t = findType (typeOf (elements)))
    {
        if (t->handler)
            t->handler (elements);
        return true;
    }
    return false;
}

bool MessageRouter::handles (const juce::String& message) const
{
    if (findKeyword (message) != nullptr)
        return true;
    const auto elements = parseArray (message);
    return ! elements.isEmpty() && findType (typeOf (elements)) != nullptr;
}

juce::StringArray MessageRouter::parseArray (const juce::String& message)
{
    // Keywords never start with a bracket, so only arrays are parsed.
    if (! message.trimStart().startsWithChar ('['))
        return {};

    juce::var parsed;
    // JSON that is not an array, such as an object or a number, is rejected here. A valid empty
    // array yields no elements, so dispatch returns false for it.
    if (juce::JSON::parse (message, parsed).failed() || ! parsed.isArray())
        return {};

    juce::StringArray elements;
    for (const auto& element : *parsed.getArray())
        elements.add (element.toString());
    return elements;
}

juce::String MessageRouter::typeOf (const juce::StringArray& elements)
{
    for (const auto& e : elements)
        if (e.startsWith ("Type:"))
            return e.fromFirstOccurrenceOf ("Type:", false, false);
    return {};
}

juce::String MessageRouter::makeArray (const juce::StringArray& elements)
{
    juce::Array<juce::var> array;
    for (const auto& e : elements)
        array.add (e);
    return juce::JSON::toString (juce::var (array));
}
} // namespace quenrith
