/*
 * Walks the UTF-8 text once from front to back and builds the element tree as it goes. Each
 * parsing step moves one shared position forward and answers false once it has stored a refusal,
 * so callers only pass the false on until run turns it into the result. Attribute values and text
 * runs are decoded through one shared buffer, which must be taken or cleared before its next use.
 * A start tag that does not close itself pushes onto the stack of open elements, an end tag pops
 * it, and the document element is done when the stack is empty.
 */
#include "processor/BoundedXmlReader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{
    const char* const malformedText = "The file is not readable XML.";
    const char* const declarationText = "The file declares a document type or entities, which are never read.";

    // Uses the largest unit that divides the count exactly, so a message never rounds a bound:
    // 1048576 reads 1 MB, 2048 reads 2 KB and 1536 stays 1536 bytes.
    juce::String bytesText (std::size_t bytes)
    {
        if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
            return juce::String ((juce::int64) (bytes / (1024 * 1024))) + " MB";
        if (bytes >= 1024 && bytes % 1024 == 0)
            return juce::String ((juce::int64) (bytes / 1024)) + " KB";
        return juce::String ((juce::int64) bytes) + " bytes";
    }

    bool isSpace (char c) noexcept
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and are let through one by one;
    // readName has JUCE check the finished name as a whole.
    bool isNameStart (unsigned char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    }

    bool isNameBody (unsigned char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    // Zero is refused because it would end a juce::String early, and 0xd800 to 0xdfff because
    // those are surrogate halves, not characters of their own; 0x10ffff is the end of Unicode.
    bool isAllowedCodePoint (juce::uint32 c) noexcept
    {
        return c != 0 && c <= 0x10ffff && ! (c >= 0xd800 && c <= 0xdfff) && c != 0xfffe && c != 0xffff;
    }

    // Expects a code point that passed isAllowedCodePoint. The first byte's high bits tell the
    // length and each following byte carries six bits under 0x80: 0x20ac gives 0xe2 (top four
    // bits, 2), 0x82 (middle six, 2) and 0xac (low six, 0x2c).
    void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
            out += (char) c;
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    // One pass over the UTF-8 bytes. The open elements sit on an explicit
    // stack, each with the children read so far; every element is owned from
    // the moment it is read, so a refusal anywhere frees what was built.
    // Appending a child walks the parent's list, so the children are put in
    // place when their parent closes, each prepended from the last: linear
    // however many children an element has.
    class Reader
    {
    public:
        Reader (std::string_view source, const BoundedXmlReader::Limits& l)
            : text (source)
            , limits (l)
        {
        }

        BoundedXmlReader::Result run()
        {
            if (text.size() > limits.maxTextBytes)
                return bound ("The file is larger than " + bytesText (limits.maxTextBytes) + " and is not read.");

            // A byte-order mark may open the text.
            if (text.substr (0, 3) == "\xef\xbb\xbf")
                pos = 3;

            if (! skipMisc())
                return takeRefusal();
            // skipMisc also succeeds at the end of the text and before stray characters, so an
            // empty text and one with words in front of the first tag are refused here.
            if (pos >= text.size() || text[pos] != '<')
                return malformed();

            if (! readDocumentElement())
                return takeRefusal();

            if (! skipMisc())
                return takeRefusal();
            if (pos < text.size())
                return malformed(); // a second element or stray text after the document

            BoundedXmlReader::Result result;
            result.element = std::move (root);
            return result;
        }

    private:
        std::string_view text;
        const BoundedXmlReader::Limits& limits;
        // The next unread byte. It never passes text.size(), which startsWith relies on: compare
        // throws for a start beyond the end, and in a noexcept function that would end the
        // process.
        std::size_t pos = 0;
        std::unique_ptr<juce::XmlElement> root;
        struct OpenElement
        {
            // Not owned here: the element belongs to root or to the children list of its parent's
            // entry. Moving a unique_ptr leaves the element's address alone, so this pointer
            // survives growth of either vector.
            juce::XmlElement* element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };
        std::vector<OpenElement> open;
        int elements = 0;
        int attributes = 0;
        std::string value;                          // the attribute value or text run being decoded
        std::vector<const void*> namesSeen;         // the pooled names of the element being read
        std::unordered_set<std::string_view> names; // every name of the text
        BoundedXmlReader::Result refusal;

        //==============================================================================
        bool fail (const juce::String& why)
        {
            refusal.refusal = why;
            return false;
        }

        bool failMalformed() { return fail (malformedText); }

        BoundedXmlReader::Result takeRefusal()
        {
            root.reset();
            return std::move (refusal);
        }

        BoundedXmlReader::Result bound (const juce::String& why)
        {
            fail (why);
            return takeRefusal();
        }

        BoundedXmlReader::Result malformed()
        {
            failMalformed();
            return takeRefusal();
        }

        bool startsWith (std::string_view s) const noexcept { return text.compare (pos, s.size(), s) == 0; }

        bool atEnd() const noexcept { return pos >= text.size(); }

        void skipSpace() noexcept
        {
            while (pos < text.size() && isSpace (text[pos]))
                ++pos;
        }

        // Moves past the next terminator; false when there is none.
        bool skipPast (std::string_view terminator) noexcept
        {
            const auto found = text.find (terminator, pos);
            if (found == std::string_view::npos)
                return false;
            pos = found + terminator.size();
            return true;
        }

        // Comments and processing instructions (the XML declaration among
        // them), which carry nothing the tree keeps. Called at '<'.
        bool skipCommentOrInstruction (bool& skipped)
        {
            skipped = true;
            if (startsWith ("<!--"))
            {
                // Stepping over the opener first keeps its two dashes from counting as part of the
                // terminator, so an opener followed by a lone > is not taken for a finished
                // comment.
                pos += 4;
                return skipPast ("-->") || failMalformed();
            }
            if (startsWith ("<?"))
            {
                pos += 2;
                return skipPast ("?>") || failMalformed();
            }
            skipped = false;
            return true;
        }

        // White space, comments and processing instructions around the
        // document element; any other markup declaration is refused.
        bool skipMisc()
        {
            for (;;)
            {
                skipSpace();
                if (atEnd() || text[pos] != '<')
                    return true;

                bool skipped = false;
                if (! skipCommentOrInstruction (skipped))
                    return false;
                if (skipped)
                    continue;
                // Must follow the comment test, since a comment begins with the same two
                // characters.
                if (startsWith ("<!"))
                    return fail (declarationText);
                return true;
            }
        }

        bool readName (juce::String& name)
        {
            // The name is counted before a caller makes an element or Identifier of it, so one
            // beyond the bound is refused before it reaches the pool. A name met again does not
            // count, because the insert reports it as already there.
            const auto start = pos;
            if (atEnd() || ! isNameStart ((unsigned char) text[pos]))
                return failMalformed();
            while (pos < text.size() && isNameBody ((unsigned char) text[pos]))
                ++pos;

            // Every name goes into JUCE's global pool of names, whose inserts
            // grow with its size: the names of one text are bounded.
            if (names.insert (text.substr (start, pos - start)).second && (int) names.size() > limits.maxNames)
                return fail ("The file holds more than " + juce::String (limits.maxNames) +
                             " different names and is not read.");

            name = juce::String::fromUTF8 (text.data() + start, (int) (pos - start));
            return juce::XmlElement::isValidXmlName (name) || failMalformed();
        }

        // The bound counts decoded bytes and a value may fill it exactly: an ampersand entity of
        // five characters counts as one byte, a two-byte character as two.
        bool appendByte (char c)
        {
            if (value.size() >= limits.maxValueBytes)
                return fail ("The file holds a value longer than " + bytesText (limits.maxValueBytes) +
                             " and is not read.");
            value += c;
            return true;
        }

        // Called at '&': one of the five predefined entities or a character
        // reference, decoded into value.
        bool readReference()
        {
            const auto end = text.find (';', pos);
            // The longest form without leading zeros, &#x10FFFF;, has its semicolon 9 bytes after
            // the ampersand, so 12 leaves room for a few zeros. It also stops a stray ampersand
            // from taking a semicolon far along the text as its own.
            if (end == std::string_view::npos || end - pos > 12)
                return failMalformed();

            const auto name = text.substr (pos + 1, end - pos - 1);
            pos = end + 1;

            struct Predefined
            {
                std::string_view name;
                char character;
            };
            static constexpr Predefined predefined[]{
                { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' },
            };
            for (const auto& entity : predefined)
                if (name == entity.name)
                    return appendByte (entity.character);

            if (name.size() < 2 || name[0] != '#')
                return failMalformed(); // an undeclared entity

            // Only a small x marks hexadecimal; after a capital X, the X itself is tried as a
            // decimal digit and refused.
            const bool hex = name[1] == 'x';
            const auto digits = name.substr (hex ? 2 : 1);
            if (digits.empty())
                return failMalformed();

            juce::uint32 code = 0;
            for (const auto d : digits)
            {
                int digit = -1;
                if (d >= '0' && d <= '9')
                    digit = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    digit = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    digit = d - 'A' + 10;
                if (digit < 0)
                    return failMalformed();
                // For #x41 this gives 4, then 4 * 16 + 1 = 65, the letter A. The test in each
                // round keeps code at 0x10ffff or less, so the next multiplication cannot overflow
                // 32 bits.
                code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
                if (code > 0x10ffff)
                    return failMalformed();
            }
            if (! isAllowedCodePoint (code))
                return failMalformed();

            std::string encoded;
            appendUtf8 (encoded, code);
            for (const auto c : encoded)
                if (! appendByte (c))
                    return false;
            return true;
        }

        juce::String takeValue()
        {
            auto s = juce::String::fromUTF8 (value.data(), (int) value.size());
            value.clear();
            return s;
        }

        // The attributes and the end of a start tag; isEmpty tells "/>".
        bool readAttributes (juce::XmlElement& element, bool& isEmpty)
        {
            int count = 0;
            // One list serves all elements, because a start tag's attributes are read to the end
            // before any child begins.
            namesSeen.clear();
            for (;;)
            {
                // Remembered to tell whether white space was skipped: in a="1"b="2" the second
                // name follows the quote directly and is refused below.
                const auto before = pos;
                skipSpace();
                if (atEnd())
                    return failMalformed();

                if (text[pos] == '>')
                {
                    ++pos;
                    isEmpty = false;
                    return true;
                }
                if (startsWith ("/>"))
                {
                    pos += 2;
                    isEmpty = true;
                    return true;
                }
                if (pos == before)
                    return failMalformed(); // attributes are separated by white space

                juce::String name;
                if (! readName (name))
                    return false;
                skipSpace();
                if (atEnd() || text[pos] != '=')
                    return failMalformed();
                ++pos;
                skipSpace();
                if (atEnd() || (text[pos] != '"' && text[pos] != '\''))
                    return failMalformed();
                const auto quote = text[pos++];

                value.clear();
                for (;;)
                {
                    if (atEnd())
                        return failMalformed();
                    const auto c = text[pos];
                    if (c == quote)
                    {
                        ++pos;
                        break;
                    }
                    if (c == '<')
                        return failMalformed();
                    if (c == '&')
                    {
                        if (! readReference())
                            return false;
                        // readReference has already moved past the semicolon, and what it decoded
                        // is not examined again, so a quote written as a reference does not end
                        // the value.
                        continue;
                    }
                    if (! appendByte (c))
                        return false;
                    ++pos;
                }

                // Adding an attribute searches the element's list, so the two
                // bounds together bound the whole read.
                if (++attributes > limits.maxAttributes)
                    return fail ("The file holds more than " + juce::String (limits.maxAttributes) +
                                 " attributes and is not read.");
                if (++count > limits.maxAttributesPerElement)
                    return fail ("The file holds an element with more than " +
                                 juce::String (limits.maxAttributesPerElement) + " attributes and is not read.");

                // Names are pooled, so one name is one pointer; the bound
                // above keeps setAttribute's own linear search short.
                const juce::Identifier id (name);
                const auto* pooled = id.getCharPointer().getAddress();
                // setAttribute would replace the first value with the second, so a repeat has to
                // be found before it is called.
                if (std::find (namesSeen.begin(), namesSeen.end(), pooled) != namesSeen.end())
                    return fail ("The file names the attribute \"" + name + "\" twice in one element and is not read.");
                namesSeen.push_back (pooled);
                element.setAttribute (id, takeValue());
            }
        }

        // Called at '<' of a start tag: reads it and either opens the element
        // on the stack or, for "<x/>", leaves it closed.
        bool readStartTag()
        {
            ++pos;
            juce::String tag;
            if (! readName (tag))
                return false;

            if (++elements > limits.maxElements)
                return fail ("The file holds more than " + juce::String (limits.maxElements) +
                             " elements and is not read.");
            // The stack does not hold the new element yet: at a bound of 32, an element inside 32
            // open ones is refused, even one that closes itself.
            if ((int) open.size() >= limits.maxDepth)
                return fail ("The file nests its tags deeper than " + juce::String (limits.maxDepth) +
                             " levels and is not read.");

            auto owned = std::make_unique<juce::XmlElement> (tag);
            auto* element = owned.get();
            // The stack is empty only for the document element, because reading stops once that
            // one closes.
            if (open.empty())
                root = std::move (owned);
            else
                open.back().children.push_back (std::move (owned));

            bool isEmpty = false;
            if (! readAttributes (*element, isEmpty))
                return false;
            // An element that closes itself has no children to place and no end tag to wait for,
            // so it never enters the stack.
            if (! isEmpty)
                open.push_back ({ element, {} });
            return true;
        }

        // Puts the children of the innermost open element in place and
        // closes it.
        void closeElement()
        {
            auto& closing = open.back();
            // For children a, b and c the calls run c, b, a, which leaves them in the order a, b,
            // c. release hands each one over to the parent element, so the list that pop_back
            // destroys holds only null pointers.
            for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
                closing.element->prependChildElement (child->release());
            open.pop_back();
        }

        void addText (const juce::String& content)
        {
            // Text joins the same list as the child elements, which keeps the order in which text
            // and tags follow each other. It does not count toward maxElements.
            open.back().children.push_back (
                std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));
        }

        bool readEndTag()
        {
            pos += 2;
            juce::String tag;
            if (! readName (tag))
                return false;
            skipSpace();
            // There is an innermost element to compare with, since this is called only while the
            // stack is not empty. White space may follow the name but not precede it, and upper
            // and lower case must match.
            if (atEnd() || text[pos] != '>' || tag != open.back().element->getTagName())
                return failMalformed();
            ++pos;
            closeElement();
            return true;
        }

        // A text run between tags becomes a text element unless it is only
        // white space (the layout of the file).
        void flushText()
        {
            // Judged after decoding, so a space written as a reference counts as layout too. A run
            // with any other character keeps all its white space, leading and trailing included.
            bool onlySpace = true;
            for (const auto c : value)
                if (! isSpace (c))
                {
                    onlySpace = false;
                    break;
                }
            if (! onlySpace)
                addText (takeValue());
            value.clear();
        }

        bool readDocumentElement()
        {
            if (! readStartTag())
                return false;

            value.clear();
            while (! open.empty())
            {
                if (atEnd())
                    return failMalformed(); // an element left open

                const auto c = text[pos];
                if (c == '&')
                {
                    if (! readReference())
                        return false;
                    continue;
                }
                if (c != '<')
                {
                    if (! appendByte (c))
                        return false;
                    ++pos;
                    continue;
                }

                bool skipped = false;
                if (! skipCommentOrInstruction (skipped))
                    return false;
                // The text gathered so far is not flushed, so a comment does not split a run: ab,
                // a comment and cd become one text element, abcd.
                if (skipped)
                    continue;

                // The run must end before the markup is read: its text then comes ahead of
                // whatever that markup adds, and the buffer is empty for attribute values.
                flushText();

                // Tested ahead of the general declaration case, which begins the same way. The
                // section is copied as it stands up to the first terminator, with no references
                // decoded, and is added even when it is only white space. Its bytes do not pass
                // through appendByte, so the bound is tested separately.
                if (startsWith ("<![CDATA["))
                {
                    pos += 9;
                    const auto end = text.find ("]]>", pos);
                    if (end == std::string_view::npos)
                        return failMalformed();
                    if (end - pos > limits.maxValueBytes)
                        return fail ("The file holds a value longer than " + bytesText (limits.maxValueBytes) +
                                     " and is not read.");
                    addText (juce::String::fromUTF8 (text.data() + pos, (int) (end - pos)));
                    pos = end + 3;
                }
                else if (startsWith ("<!"))
                    return fail (declarationText);
                else if (startsWith ("</"))
                {
                    if (! readEndTag())
                        return false;
                }
                else if (! readStartTag())
                    return false;
            }
            return true;
        }
    };
} // namespace

BoundedXmlReader::Result BoundedXmlReader::read (const juce::String& text, const Limits& limits)
{
    // juce::String holds UTF-8 and ends at its first zero, so the view below
    // never reaches past the text.
    const auto* bytes = text.toRawUTF8();
    // The reader lives only for this statement, so its view of the caller's string and its
    // reference to the limits stay valid throughout. The returned tree holds its own strings and
    // needs neither.
    return Reader (std::string_view (bytes, text.getNumBytesAsUTF8()), limits).run();
}
