/*
 * Feeds the bounded XML reader well-formed, malformed and oversized text and compares the outcome
 * as one string, either the tree written on a single line or the refusal sentence behind a fixed
 * prefix. The first three tests go through a helper that also checks that a tree and a refusal
 * never come together. The last two use the limits of the plugin state: one reads very deep text
 * on a small thread stack, the other times the slowest texts those limits leave possible.
 */
#include "processor/BoundedXmlReader.h"
#include "processor/PluginStateXml.h"
#include "support/HostileText.h"

#include <gtest/gtest.h>

#include <functional>

// The reader every outside text goes through: what it takes, what it refuses
// and why, and that its bounds hold while it reads.
namespace
{
    // One sentence stands for every syntax error, so a case shows that its text is refused but not
    // at which point. Document types and entities have a sentence of their own, which tells the
    // two kinds of refusal apart.
    const char* const malformed = "The file is not readable XML.";
    const char* const declaration = "The file declares a document type or entities, which are never read.";

    // Returns one string for both outcomes, so that a table can hold accepted and refused texts
    // side by side. Without limits given, the reader's default ones apply.
    juce::String read (const juce::String& text, const BoundedXmlReader::Limits& limits = {})
    {
        const auto result = BoundedXmlReader::read (text, limits);
        // Exactly one of the two must be set: a tree with no refusal, or a refusal with no tree.
        EXPECT_EQ (result.element == nullptr, result.refusal.isNotEmpty()) << text;
        if (result.element == nullptr)
            return "refused: " + result.refusal;
        // A single line without the XML header keeps layout out of the comparison.
        return result.element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    // The last test fills this differently: there, expected holds the bare refusal sentence, or
    // nothing when the text is accepted.
    struct Case
    {
        const char* name;
        juce::String text;
        juce::String expected; // the tree as one line, or "refused: " and the sentence
    };

    // Must use the same prefix as read, or every refusal case fails.
    juce::String refused (const juce::String& why)
    {
        return "refused: " + why;
    }
} // namespace

TEST (BoundedXmlReader, TakesWellFormedTextAndBuildsTheSameTree)
{
    // The expected text comes from JUCE's writer, so it can differ from the input while the tree
    // is the same. Single quotes become double ones, an apostrophe is written plainly, and the
    // character given as hexadecimal 20AC comes back as decimal 8364. Text split by a comment and
    // an instruction is joined again: ab, c and d give abcd, and the quotes and angle brackets
    // inside those two have no effect.
    const Case cases[] = {
        { "an empty element", "<R/>", "<R/>" },
        { "a byte-order mark, the declaration, comments and white space around",
          juce::String::fromUTF8 ("\xef\xbb\xbf") + "<?xml version=\"1.0\"?>\r\n<!-- c -->\n<R/>\n<!-- d -->\n",
          "<R/>" },
        { "attributes in both quotes, spaces around =", "<R a=\"1\" b = '2'\tc\n=\"x y\"/>",
          "<R a=\"1\" b=\"2\" c=\"x y\"/>" },
        { "children and an end tag with space", "<R><a x=\"1\"/><b><c/></b ></R>", "<R><a x=\"1\"/><b><c/></b></R>" },
        { "the five entities and character references", "<R a=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#x20AC;\"/>",
          "<R a=\"&amp;&lt;&gt;&quot;'AB&#8364;\"/>" }, // as JUCE writes them
        { "a quote of the other kind inside a value", "<R a=\"it's\" b='say \"x\"'/>",
          "<R a=\"it's\" b=\"say &quot;x&quot;\"/>" },
        { "text, and a comment and an instruction inside it", "<R>ab<!-- <x \" -->c<?p \" <y?>d</R>", "<R>abcd</R>" },
        { "a CDATA section holding markup", "<R><![CDATA[<x \"a\" & ]]></R>", "<R>&lt;x &quot;a&quot; &amp; </R>" },
        { "white space between elements is layout", "<R>\n  <a/>\n  <b/>\n</R>", "<R><a/><b/></R>" },
        { "names with digits, dots, dashes, colons", "<R a-b.c:d_0=\"1\"><x.y-z/></R>",
          "<R a-b.c:d_0=\"1\"><x.y-z/></R>" },
        { "a non-ASCII value", juce::String::fromUTF8 ("<R n=\"Spur \xc3\xa9\"/>"), "<R n=\"Spur &#233;\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (read (c.text), c.expected);
    }
}

TEST (BoundedXmlReader, RefusesMalformedTextInsteadOfRecovering)
{
    // No partial tree is handed out: an element left open refuses the whole text. Character
    // references are held to what Unicode allows, so zero, the surrogate D800 and 110000, one past
    // the last code point 10FFFF, are all refused. A declaration is refused before, inside or
    // after the document element. A repeated attribute is found even with another one between, and
    // its name appears in the sentence.
    const Case cases[] = {
        { "nothing", "", refused (malformed) },
        { "text only", "abc", refused (malformed) },
        { "an element left open", "<R><a>", refused (malformed) },
        { "a wrong end tag", "<R><a></b></R>", refused (malformed) },
        { "an end tag with no start", "<R/></R>", refused (malformed) },
        { "a second document element", "<R/><S/>", refused (malformed) },
        { "text after the element", "<R/>x", refused (malformed) },
        { "a comment between attributes", "<R <!--\"-->>", refused (malformed) },
        { "an instruction between attributes", "<R <?\"?>>", refused (malformed) },
        { "a stray quote in a tag", "<R><b'>", refused (malformed) },
        { "attributes without space between", "<R a=\"1\"b=\"2\"/>", refused (malformed) },
        { "an attribute without value", "<R a/>", refused (malformed) },
        { "an unquoted value", "<R a=1/>", refused (malformed) },
        { "an unterminated value", "<R a=\"1/>", refused (malformed) },
        { "a < inside a value", "<R a=\"<\"/>", refused (malformed) },
        { "an unterminated comment", "<R><!-- x</R>", refused (malformed) },
        { "an unterminated CDATA section", "<R><![CDATA[ x</R>", refused (malformed) },
        { "an undeclared entity", "<R a=\"&e;\"/>", refused (malformed) },
        { "an entity without ;", "<R a=\"&amp\"/>", refused (malformed) },
        { "a reference to character zero", "<R a=\"&#0;\"/>", refused (malformed) },
        { "a reference beyond Unicode", "<R a=\"&#x110000;\"/>", refused (malformed) },
        { "a reference to a surrogate", "<R a=\"&#xD800;\"/>", refused (malformed) },
        { "a reference with a bad digit", "<R a=\"&#1a;\"/>", refused (malformed) },
        { "a name starting with a digit", "<1R/>", refused (malformed) },
        { "a document type", "<!DOCTYPE R><R/>", refused (declaration) },
        { "an entity declaration inside", "<R><!ENTITY e \"x\"></R>", refused (declaration) },
        { "a declaration after the element", "<R/><!ELEMENT x ANY>", refused (declaration) },
        { "an attribute named twice", "<R a=\"1\" b=\"2\" a=\"3\"/>",
          refused ("The file names the attribute \"a\" twice in one element and is not read.") },
        { "a number named twice on a unit", "<R><M_Z0_ M_Z0_a0=\"1\" M_Z0_a0=\"nan\"/></R>",
          refused ("The file names the attribute \"M_Z0_a0\" twice in one element and is not read.") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (read (c.text), c.expected);
    }
}

// Each bound refuses the text with a sentence naming it, at the first unit
// beyond it, and takes the text that meets it exactly.
TEST (BoundedXmlReader, EachBoundHoldsExactlyAndNamesItself)
{
    // The bounds are small so that short texts can reach them. A text meant to pass one bound must
    // stay within the others or pass the named one first, otherwise a different sentence comes
    // back; keep this in mind when changing a number here.
    BoundedXmlReader::Limits limits;
    limits.maxDepth = 4;
    limits.maxElements = 6;
    limits.maxAttributesPerElement = 3;
    limits.maxAttributes = 5;
    limits.maxNames = 7;
    limits.maxValueBytes = 8;
    limits.maxTextBytes = 64;

    // Values are measured after decoding: seven digits and one ampersand entity make 8 bytes, not
    // 12. A name counts once whether it is a tag or an attribute, so the case beyond that bound
    // uses R, a, b, c, d, e, f and g, eight names in only six elements. The last text has 3 + 58 +
    // 4 = 65 bytes; its run of spaces is longer than 8 as well, yet the size of the whole text is
    // what gets reported.
    const Case cases[] = {
        { "depth at the bound", "<R><a><b><c/></b></a></R>", "<R><a><b><c/></b></a></R>" },
        { "depth beyond", "<R><a><b><c><d/></c></b></a></R>",
          refused ("The file nests its tags deeper than 4 levels and is not read.") },
        { "elements at the bound", "<R><a/><a/><a/><a/><a/></R>", "<R><a/><a/><a/><a/><a/></R>" },
        { "elements beyond", "<R><a/><a/><a/><a/><a/><a/></R>",
          refused ("The file holds more than 6 elements and is not read.") },
        { "attributes at the bound", "<R a=\"1\" b=\"2\" c=\"3\"/>", "<R a=\"1\" b=\"2\" c=\"3\"/>" },
        { "attributes beyond", "<R a=\"1\" b=\"2\" c=\"3\" d=\"4\"/>",
          refused ("The file holds an element with more than 3 attributes and is not read.") },
        { "attributes in the text at the bound", "<R a=\"1\" b=\"2\"><a c=\"3\"/><a c=\"4\" d=\"5\"/></R>",
          "<R a=\"1\" b=\"2\"><a c=\"3\"/><a c=\"4\" d=\"5\"/></R>" },
        { "attributes in the text beyond", "<R a=\"1\" b=\"2\"><a c=\"3\"/><a c=\"4\" d=\"5\"/><a e=\"6\"/></R>",
          refused ("The file holds more than 5 attributes and is not read.") },
        { "names at the bound, each counted once", "<R a=\"1\"><b a=\"2\" c=\"3\"/><d/><e/></R>",
          "<R a=\"1\"><b a=\"2\" c=\"3\"/><d/><e/></R>" },
        { "names beyond", "<R a=\"1\"><b c=\"3\"/><d/><e/><f/><g/></R>",
          refused ("The file holds more than 7 different names and is not read.") },
        { "a value at the bound, entities decoded", "<R a=\"1234567&amp;\"/>", "<R a=\"1234567&amp;\"/>" },
        { "a value beyond", "<R a=\"123456789\"/>",
          refused ("The file holds a value longer than 8 bytes and is not read.") },
        { "a text run beyond", "<R>123456789</R>",
          refused ("The file holds a value longer than 8 bytes and is not read.") },
        { "a CDATA section beyond", "<R><![CDATA[123456789]]></R>",
          refused ("The file holds a value longer than 8 bytes and is not read.") },
        { "the whole text beyond", "<R>" + juce::String::repeatedString (" ", 58) + "</R>",
          refused ("The file is larger than 64 bytes and is not read.") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (read (c.text, limits), c.expected);
    }
}

// The openings that once reached a recursive parse, each at 100,000 levels,
// read on a thread with a 64 KB stack: nothing here recurses per level, so
// the depth of the text never reaches the stack.
TEST (BoundedXmlReader, NestingOfAnyDepthIsRefusedWithoutRecursionOnASmallStack)
{
    // The limits the plugin state itself is read with, so the depth in the sentence follows that
    // setting.
    const auto limits = PluginStateXml::readLimits();
    const auto depthRefusal =
        "The file nests its tags deeper than " + juce::String (limits.maxDepth) + " levels and is not read.";
    // In the order of the openings' numbers. Only two of them get as far as the depth bound; the
    // other three are already malformed before it. An opening added there needs its sentence here,
    // because an entry left out would be an empty string and match no refusal.
    const juce::String expected[HostileText::numNestingOpenings] = { malformed, malformed, depthRefusal, depthRefusal,
                                                                     malformed };

    for (int opening = 0; opening < HostileText::numNestingOpenings; ++opening)
    {
        // Depth 0 keeps the trace short, where the text under test would print 100,000 levels.
        SCOPED_TRACE (HostileText::nestingOpening (opening, "R", 0));
        const auto text = HostileText::nestingOpening (opening, "R", 100000);

        juce::String refusal;
        bool done = false;
        // The second argument to juce::Thread asks for the stack size, which is why the read can't
        // simply run on the test's own thread. The members are references, so the text, limits,
        // refusal and flag have to outlive the reader; they are declared before it and destroyed
        // after it.
        struct Reader : juce::Thread
        {
            Reader (const juce::String& t, const BoundedXmlReader::Limits& l, juce::String& r, bool& d)
                : juce::Thread ("small stack", 64 * 1024)
                , text (t)
                , limits (l)
                , refusal (r)
                , done (d)
            {
            }
            void run() override
            {
                refusal = BoundedXmlReader::read (text, limits).refusal;
                // Set after the read, so it shows that run got to its end.
                done = true;
            }
            const juce::String& text;
            const BoundedXmlReader::Limits& limits;
            juce::String& refusal;
            bool& done;
        } reader (text, limits, refusal, done);

        ASSERT_TRUE (reader.startThread());
        // The results are looked at only once the thread has ended. A read that hangs fails here
        // after ten seconds.
        ASSERT_TRUE (reader.waitForThreadToExit (10000));
        EXPECT_TRUE (done);
        EXPECT_EQ (refusal, expected[opening]);
    }
}

// The costliest texts the bounds let through. Adding an attribute searches
// the element's list, appending a child walks the parent's, and every name
// goes into JUCE's global pool, whose inserts grow with its size: without
// the bounds on the whole text's attributes and names, and with children
// appended one by one, these took 4 s, minutes and 21 s. The limit here is
// generous; on the machine the bounds were set on each takes under 0.3 s.
TEST (BoundedXmlReader, TheCostliestTextsWithinTheBoundsAreReadOrRefusedInWellUnderTheLimit)
{
    // Writes up to count pieces into one parent, stopping early when the text nears the largest
    // host chunk. A piece may start just below that mark, and the 40000 bytes held back leave room
    // for it and the closing tag. A count of 1 << 30 leaves the size as the only thing that ends
    // the loop.
    const auto elements = [] (int count, const std::function<void (juce::MemoryOutputStream&, int)>& write)
    {
        juce::MemoryOutputStream out;
        out << "<R>";
        for (int i = 0; i < count && (juce::int64) out.getDataSize() < PluginStateXml::maxHostChunkBytes - 40000; ++i)
            write (out, i);
        out << "</R>";
        return out.toString();
    };
    // Fills one element with as many attributes as it may have, with empty values. With distinct
    // names the numbers continue from element to element: if the bound were 100, element 2 would
    // carry a200 to a299. Without them every element repeats a0 to a99, and the count of different
    // names stays low.
    const auto fullElement = [] (juce::MemoryOutputStream& out, int element, bool distinctNames)
    {
        out << "<e";
        for (int i = 0; i < PluginStateXml::maxAttributesPerElement; ++i)
            out << " a" << (distinctNames ? element * PluginStateXml::maxAttributesPerElement + i : i) << "=\"\"";
        out << "/>";
    };
    const auto more = [] (int bound, const char* what)
    { return "The file holds more than " + juce::String (bound) + " " + what + " and is not read."; };

    // Repeated names let the first text run into the bound on attributes, while new names make the
    // third hit the bound on names instead. The second has maxElements - 1 children plus the
    // parent, exactly the number allowed, so it is read. The fourth has just as many elements but
    // a new tag for each, and is refused for its names.
    const Case cases[] = {
        { "a host chunk of elements full of attributes",
          elements (1 << 30, [&] (auto& out, int e) { fullElement (out, e, false); }),
          more (PluginStateXml::maxAttributes, "attributes") },
        { "as many elements as may be, in one parent",
          elements (PluginStateXml::maxElements - 1, [] (auto& out, int) { out << "<a/>"; }), "" },
        { "attributes of names never repeated",
          elements (1 << 30, [&] (auto& out, int e) { fullElement (out, e, true); }),
          more (PluginStateXml::maxNames, "different names") },
        { "elements of tags never repeated",
          elements (PluginStateXml::maxElements - 1, [] (auto& out, int i) { out << "<t" << i << "/>"; }),
          more (PluginStateXml::maxNames, "different names") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Hides the helper of the same name in this block.
        PluginStateXml::XmlRead read;
        // Only the reading is timed, because the texts were built with the table above.
        EXPECT_LT (nqtest::hostile::millisecondsOf ([&] { read = PluginStateXml::readXml (c.text); }), 3000.0);
        EXPECT_EQ (read.refusal, c.expected);
    }
}
