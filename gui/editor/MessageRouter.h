#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quenrith
{
// The editor's string messages, each routed to the one function that handles it.
//
// Components talk to the editor with action messages: a plain keyword ("LOAD_PRESET") or the JSON
// text of an array of strings, one element of which names its type ("Type:addTags"). The editor
// and each page section register the messages they handle (a keyword, compared exactly or in any
// case, or a JSON type) with a handler; the editor's actionListenerCallback hands every message
// to dispatch(). A message nobody registered is ignored. Message thread only.
class MessageRouter
{
public:
    enum class Case
    {
        exact,
        any
    };

    using KeywordHandler = std::function<void()>;
    // Receives the array's elements, in order, as strings.
    using TypedHandler = std::function<void (const juce::StringArray& elements)>;

    // One handler per message: registering a message twice is a programming error (asserted) and
    // the first registration stays.
    void onKeyword (const juce::String& keyword, Case comparison, KeywordHandler handler);
    void onType (const juce::String& type, TypedHandler handler);

    // Routes one message to its handler; false when nobody handles it.
    bool dispatch (const juce::String& message) const;

    // Whether dispatch would find a handler (for tests and diagnostics).
    bool handles (const juce::String& message) const;

    // The elements of a JSON array of strings (numbers and other values as text); empty when the
    // message is not a JSON array.
    static juce::StringArray parseArray (const juce::String& message);

    // The type a JSON message names: its first element beginning with "Type:", without that
    // prefix; empty when there is none.
    static juce::String typeOf (const juce::StringArray& elements);

    // A JSON array message as the components write it (for tests and senders).
    static juce::String makeArray (const juce::StringArray& elements);

private:
    struct Keyword
    {
        juce::String text;
        Case comparison;
        KeywordHandler handler;
    };
    struct Typed
    {
        juce::String type;
        TypedHandler handler;
    };
    std::vector<Keyword> keywords;
    std::vector<Typed> types;

    const Keyword* findKeyword (const juce::String& message) const;
    const Typed* findType (const juce::String& type) const;
};
} // namespace quenrith
