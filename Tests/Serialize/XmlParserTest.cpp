// The XML pull parser: nodes, entities, attributes, comments, error texts and element trees, on whole
// streams and on streams whose reads come back short (1 to 7 bytes, and mixed).

#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Common/Base/System/Io/Reader/Buffered/tqBufferedStreamReader.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlParser.h"
#include "Tests/Serialize/Support/tqChunkedStreamReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
// How the bytes reach the parser.
struct StreamKind
{
    const char* m_name;
    std::vector<int> m_schedule; // empty: one memory reader over the whole text
    tqBool m_buffered;           // a buffered reader over the chunked one
};

// The printer of the test names reads the fields, never the padding after the flag.
void PrintTo(const StreamKind& kind, std::ostream* os)
{
    *os << kind.m_name;
}

// Only the first entry has an empty schedule, so it alone takes the memory reader. "mixed" has a
// read size of 7 next to sizes of 1 to 3, so one token can be cut at uneven places. "buffered3"
// stacks a buffered reader on 3-byte reads.
const StreamKind s_kinds[] = {
    {"whole", {}, false},     {"by1", {1}, false}, {"by2", {2}, false},
    {"by3", {3}, false},      {"by4", {4}, false}, {"by5", {5}, false},
    {"by6", {6}, false},      {"by7", {7}, false}, {"mixed", {1, 7, 3, 2, 5, 4, 6}, false},
    {"buffered3", {3}, true},
};

// The stream of one kind over a text, kept alive with its parts.
class Source
{
public:
    // Builds one reader or a stack of two and points m_reader at the outermost. The memory branch
    // returns first, so m_buffered counts only for a kind with a schedule.
    Source(const StreamKind& kind, const std::string& text)
    {
        if (kind.m_schedule.empty())
        {
            // The text may be a temporary that dies with the constructor call, as in
            // ParseErrorsNameTheElements, which passes a C string. The mode that copies is
            // therefore needed here, not the one that refers to the caller's bytes.
            m_memory.reset(
                new tqMemoryStreamReader(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_COPY));
            // The unique_ptr is the owner. A size of 0 is what objects not made with plain new
            // carry, as NodesMadeWithNewRecordTheirSizeAndOthersNone checks for nodes.
            m_memory->m_memSizeAndFlags = 0;
            m_reader = m_memory.get();
            return;
        }
        m_chunked.reset(new tqChunkedStreamReader(text, kind.m_schedule));
        m_reader = m_chunked.get();
        if (kind.m_buffered)
        {
            m_buffered.reset(new tqBufferedStreamReader(m_chunked.get(), 64));
            m_buffered->m_memSizeAndFlags = 0;
            m_reader = m_buffered.get();
        }
    }

    tqStreamReader* get() { return m_reader; }
    // Only the chunked reader counts reads past the mark's limit, so the memory kind reports 0.
    int limitExceeded() const { return m_chunked ? m_chunked->m_limitExceeded : 0; }

private:
    struct Deleter
    {
        // Deletes through the base type, which needs a virtual destructor in tqStreamReader.
        void operator()(tqStreamReader* r) const { delete r; }
    };
    std::unique_ptr<tqMemoryStreamReader, Deleter> m_memory;
    std::unique_ptr<tqChunkedStreamReader> m_chunked;
    // Declared after m_chunked so that it is destroyed first, while the child reader it was given
    // still exists.
    std::unique_ptr<tqBufferedStreamReader, Deleter> m_buffered;
    // Not owning: points at the object held by one of the three pointers above.
    tqStreamReader* m_reader = nullptr;
};

// Takes the length from the string, not from a terminator. A name with a 0 byte inside, which the
// parser can return, would otherwise be cut at that byte and compare equal to a shorter one.
std::string bytes(const tqCharString& s)
{
    return std::string(s.cString(), size_t(s.getLength()));
}

// Writes a node as a short text: <a x="1" y="2"> gives "S:a[x=1,y=2]", an end tag "E:a" and a text
// "C:" with its characters. The node stays with the caller.
std::string describe(const tqXmlParser::Node* node)
{
    switch (node->getType())
    {
    case tqXmlParser::START_ELEMENT:
    {
        const auto* start = static_cast<const tqXmlParser::StartElement*>(node);
        std::string s = "S:" + bytes(start->getName());
        // No brackets without attributes, so "S:a" differs from a tag whose attribute list was
        // read.
        if (start->m_attributes.getSize() > 0)
        {
            s += "[";
            for (int i = 0; i < start->m_attributes.getSize(); ++i)
            {
                s += (i > 0 ? "," : "") + bytes(start->m_attributes[i].m_name) + "=" +
                     bytes(start->m_attributes[i].m_value);
            }
            s += "]";
        }
        return s;
    }
    case tqXmlParser::END_ELEMENT:
        return "E:" + bytes(node->getName());
    // For a text node getName() yields the characters themselves.
    case tqXmlParser::CHARACTERS:
        return "C:" + bytes(node->getName());
    }
    // No expected string holds this mark, so a node of another type shows up as a mismatch.
    return "?";
}

// Every node up to the first failure, then "!" and the failure's text.
std::string readAll(const StreamKind& kind, const std::string& text, int* limitExceeded = nullptr)
{
    // Declared before the parser, so the reader outlives it.
    Source source(kind, text);
    tqXmlParser parser;
    parser.m_memSizeAndFlags = 0;
    std::string out;
    // The bound ends the loop if the parser never reports a failure. The result then has no "!"
    // part, which each expected string contains, so the test fails instead of hanging.
    for (int guard = 0; guard < 1000; ++guard)
    {
        tqXmlParser::Node* node = nullptr;
        if (parser.nextNode(node, source.get()) != TQ_SUCCESS)
        {
            // A failed call must leave the pointer null, so there is nothing to delete on this
            // path.
            EXPECT_EQ(node, nullptr);
            std::string error = parser.getLastError();
            // A buffered reader is no longer ok once its child ended and its buffer is drained, so the
            // end of the document may show as either end text; both mean the end.
            if (kind.m_buffered && error == "End of stream")
            {
                error = "premature end of stream";
            }
            out += "!" + error;
            break;
        }
        out += describe(node) + "|";
        // After a successful call the node belongs to the caller.
        delete node;
    }
    if (limitExceeded != nullptr)
    {
        *limitExceeded = source.limitExceeded();
    }
    return out;
}

struct NodeCase
{
    const char* m_what;
    std::string m_text;
    // A std::string and not a C string, because several cases expect bytes of value 0.
    std::string m_expected;
};

// Must stay above s_nodeCases: both are initialised at run time in the order of their definition,
// and the table appends this string.
const std::string END = "!premature end of stream";

// Strings with a 0 byte are built with a length or from pieces, since a plain literal would end at
// that byte: "S:a|C:\0|E:a|" is 12 bytes. Numbers after "&#" follow C prefixes: 0101 is octal for
// 65, "A", and so is 0x41. x41 has no valid prefix and gives 0; 9216 is 0x2400, whose low byte is
// 0. The limit of nine characters counts what stands between "#" and ";".
const NodeCase s_nodeCases[] = {
    {"self-closing with attribute", "<a x=\"1\"/>", "S:a[x=1]|E:a|" + END},
    {"self-closing without attributes", "<a/>", "S:a|E:a|" + END},
    {"blank text between tags is dropped", "<a>  \n\t\r <b/></a>", "S:a|S:b|E:b|E:a|" + END},
    {"comment inside text joins the pieces", "<a>x<!-- c -->y</a>", "S:a|C:xy|E:a|" + END},
    {"processing instruction inside text", "<a>x<?pi stuff?>y</a>", "S:a|C:xy|E:a|" + END},
    {"named and decimal references", "<a>&lt;&gt;&amp;&quot;&apos;&#65;</a>", "S:a|C:<>&\"'A|E:a|" + END},
    {"hexadecimal with 0x prefix", "<a>&#0x41;</a>", "S:a|C:A|E:a|" + END},
    {"x without 0 is not a number", "<a>&#x41;</a>", std::string("S:a|C:\0|E:a|", 12) + END},
    {"reference to 9216 keeps its low byte 0", "<a>&#9216;</a>", std::string("S:a|C:\0|E:a|", 12) + END},
    {"leading 0 reads octal", "<a>&#0101;</a>", "S:a|C:A|E:a|" + END},
    {"nine characters are a reference", "<a>&#000000101;</a>", "S:a|C:A|E:a|" + END},
    {"ten characters are not", "<a>&#0000000101;</a>", "S:a|!Bad entity reference in text"},
    {"named reference by prefix", "<a>&ltx;</a>", "S:a|C:<|E:a|" + END},
    {"ampersand without semicolon", "<a>a & b</a>", "S:a|!Bad entity reference in text"},
    {"unknown name", "<a>&nbsp;</a>", "S:a|!Bad entity reference in text"},
    {"tab before first attribute joins the name", "<a\tx=\"1\">", "S:a\tx=\"1\"|" + END},
    {"unquoted second attribute drops the rest", "<a x=\"1\" y=2 z=\"3\">", "S:a[x=1]|" + END},
    {"single quotes are not accepted", "<a x='1'>", "S:a|" + END},
    {"blanks around the equals sign", "<a x = \"1\"\n\ty=\"\">", "S:a[x=1,y=]|" + END},
    {"name running to the end of the tag", "<a x=\"1\" y>", "S:a[x=1]|" + END},
    {"empty tag", "<>", "S:|" + END},
    {"CDATA is an ordinary tag", "<![CDATA[ab c]]>", "S:![CDATA[ab|" + END},
    {"end tag with a blank keeps it", "</a >", "E:a |" + END},
    {"empty end tag", "</>", "E:|" + END},
    {"stream ends after text", "<a>text", "S:a|" + END},
    {"unclosed start tag", "<a x=\"1\" y=\"2", "S:a[x=1]|!End of stream"},
    {"lone less-than sign", "<a><", "S:a|" + END},
    {"text then a lone less-than sign", "<a>abc<", "S:a|" + END},
    {"unterminated comment", "<a><!-- no end", "S:a|" + END},
    {"unterminated processing instruction", "<?xml version", END},
    {"comment of five characters", "<!-->x<a/>", "C:x|S:a|E:a|" + END},
    {"dashes before the end of a comment", "<!-- a -- b ---><a/>", "S:a|E:a|" + END},
    {"short <!- is a tag", "<!->", "S:!-|" + END},
    {"entity inside an attribute", "<a x=\"&lt;&#65;\">", "S:a[x=<A]|" + END},
    {"quot inside a value ends it", "<a x=\"1&quot;2\" y=\"3\">", "S:a[x=1]|" + END},
    {"bad reference inside a tag", "<a x=\"&bogus;\">", "!Bad tag"},
    {"0 bytes in names and values are kept", "<a&#0;b x&#0;y=\"1&#0;2\"/>",
     std::string("S:a") + '\0' + "b[x" + '\0' + "y=1" + '\0' + "2]|E:a" + '\0' + "b|" + END},
    {"0 byte in an end tag is kept", "</a&#0;>", std::string("E:a") + '\0' + "|" + END},
    {"blank text before a comment joins what follows", "<a> <!--c-->x</a>", "S:a|C: x|E:a|" + END},
    {"blank text around a comment is dropped", "<a> <!--c--> <b/></a>", "S:a|S:b|E:b|E:a|" + END},
    {"more attributes than a node holds inline", "<a p=\"1\" q=\"2\" r=\"3\" s=\"4\" t=\"5\" u=\"6\"/>",
     "S:a[p=1,q=2,r=3,s=4,t=5,u=6]|E:a|" + END},
    {"long end tag name", "</abcdefghijklmnopqrstuvwxyz0123456789>",
     "E:abcdefghijklmnopqrstuvwxyz0123456789|" + END},
    {"empty document", "", END},
    {"text only", "abc", END},
};

class XmlParserNodes : public ::testing::TestWithParam<StreamKind>
{
protected:
    // Lives as long as one test, so liveBlocks() at the end of a body shows what that body left
    // behind.
    tqContainerTestMemory m_memory;
};

TEST_P(XmlParserNodes, EveryCaseGivesTheSameNodesAndErrors)
{
    for (const NodeCase& c : s_nodeCases)
    {
        int limitExceeded = 0;
        std::string expected = c.m_expected;
        // readAll rewrites this end text for a buffered kind, so the expected string needs the
        // same change. "End of stream" has 13 characters and the "!" before it stays:
        // "S:a[x=1]|!End of stream" becomes "S:a[x=1]|!premature end of stream".
        if (GetParam().m_buffered && expected.ends_with("!End of stream"))
        {
            expected.replace(expected.size() - 13, 13, "premature end of stream");
        }
        EXPECT_EQ(readAll(GetParam(), c.m_text, &limitExceeded), expected) << c.m_what;
        EXPECT_EQ(limitExceeded, 0) << c.m_what << ": read beyond the mark's limit";
    }
    // Each readAll call has destroyed its reader and parser by now, so a block still alive is a
    // leak from one of the cases.
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_P(XmlParserNodes, LongTagsTextsAndCommentsCrossBlockBoundaries)
{
    std::string value(100, 'v');
    std::string text(77, 't');
    std::string comment(90, '-');
    // The declaration and the line break after it give no node. The comment's body is 90 dashes,
    // so its end must be found within a run of dashes that spans several reads. The 77 characters
    // on either side of it and the "&" from the reference must arrive as one text node.
    std::string doc = "<?xml version=\"1.0\" encoding=\"ascii\"?>\n<element first=\"" + value +
                      "\" second=\"2\">" + text + "<!--" + comment + "-->" + text + "&amp;</element>";
    std::string expected = "S:element[first=" + value + ",second=2]|C:" + text + text + "&|E:element|" + END;
    EXPECT_EQ(readAll(GetParam(), doc), expected);
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_P(XmlParserNodes, EveryBlockBoundaryInsideATag)
{
    // Shift one tag and one comment across all positions of a 32-byte block.
    for (int pad = 0; pad < 40; ++pad)
    {
        std::string lead(size_t(pad), ' ');
        std::string doc = "<r>" + lead + "<abc d=\"e\"/>" + lead + "<!--x-->" + lead + "</r>";
        // The expected string is the same for each pad, because blank text is dropped even where a
        // comment splits it.
        EXPECT_EQ(readAll(GetParam(), doc), "S:r|S:abc[d=e]|E:abc|E:r|" + END) << pad;
    }
}

TEST_P(XmlParserNodes, ParseErrorsNameTheElements)
{
    struct ParseCase
    {
        const char* m_text;
        const char* m_error; // null: success
        // Counts what is in the tree after the call, also after a failure. Elements and texts
        // count, end tags do not: <a><b>x</b><c/></a> gives a, b, x and c, so 4, while <a><b></a>
        // fails with a and b already linked, so 2.
        int m_nodes;
    };
    // End names are compared whole, so "a " does not close "a". A bad reference is not reported as
    // such here: the element that was open when reading stopped is named as unclosed.
    const ParseCase cases[] = {
        {"<a><b>x</b><c/></a>", nullptr, 4},
        {"<a><b></a>", "Expected tag to end 'b' but got 'a'", 2},
        {"<a></a >", "Expected tag to end 'a' but got 'a '", 1},
        {"<a><b></b>", "Missing closing tag of 'a'", 2},
        {"<a><b>&bad;</b></a>", "Missing closing tag of 'b'", 2},
        {"text<a/>", "Document does not start with an element.", 0},
        {"</a>", "Document does not start with an element.", 0},
        {"", "premature end of stream", 0},
    };
    for (const ParseCase& c : cases)
    {
        Source source(GetParam(), c.m_text);
        tqXmlParser parser;
        parser.m_memSizeAndFlags = 0;
        // Made anew for each case and destroyed with it, so trees of failed parses must release
        // their nodes too.
        tqXmlParser::TreeWithDestroy tree;
        const tqResult r = parser.parseDocument(tree, source.get());
        EXPECT_EQ(r, c.m_error == nullptr ? TQ_SUCCESS : TQ_FAILURE) << c.m_text;
        if (c.m_error != nullptr)
        {
            // Compared without the rewriting done in readAll, so these texts must be the same for
            // the buffered kind.
            EXPECT_STREQ(parser.getLastError(), c.m_error) << c.m_text;
        }
        int nodes = 0;
        for (auto it = tree.m_tree.getFirstRoot(); it != nullptr; it = tree.m_tree.iterNext(it))
        {
            nodes++;
        }
        EXPECT_EQ(nodes, c.m_nodes) << c.m_text;
    }
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

// The names become part of the test names, so each m_name must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Streams, XmlParserNodes, ::testing::ValuesIn(s_kinds),
                         [](const ::testing::TestParamInfo<StreamKind>& testInfo)
                         { return testInfo.param.m_name; });

class XmlParserTest : public ::testing::Test
{
protected:
    tqContainerTestMemory m_memory;
};

TEST_F(XmlParserTest, EndOfStreamWhenTheReaderIsNotOk)
{
    // Empty text: the reader has nothing to give from the first read on.
    tqChunkedStreamReader reader("", {4});
    tqXmlParser parser;
    parser.m_memSizeAndFlags = 0;
    tqXmlParser::Node* node = nullptr;
    EXPECT_EQ(parser.nextNode(node, &reader), TQ_FAILURE);
    EXPECT_STREQ(parser.getLastError(), "premature end of stream");
    // The first call ran the reader into its end. This one finds it no longer ok and fails with
    // the other text.
    EXPECT_EQ(parser.nextNode(node, &reader), TQ_FAILURE);
    EXPECT_STREQ(parser.getLastError(), "End of stream");
    EXPECT_EQ(node, nullptr);
}

TEST_F(XmlParserTest, PutBackComesFirstLastPushedFirst)
{
    // The inner block destroys the parser before the live blocks are counted.
    tqChunkedStreamReader reader("<z/>", {3});
    {
        tqXmlParser parser;
        parser.m_memSizeAndFlags = 0;
        tqXmlParser::Node* a = nullptr;
        ASSERT_EQ(parser.nextNode(a, &reader), TQ_SUCCESS);
        tqXmlParser::Node* b = new tqXmlParser::Characters();
        // putBack hands the node over to the parser. Pushed nodes come back last in, first out: a
        // then b are pushed, so b is returned first.
        parser.putBack(a);
        parser.putBack(b);
        tqXmlParser::Node* n = nullptr;
        ASSERT_EQ(parser.nextNode(n, &reader), TQ_SUCCESS);
        EXPECT_EQ(n, b);
        delete n;
        // The same pointer must come back, not a copy. The end node of <z/> has to wait until both
        // pushed nodes are taken.
        ASSERT_EQ(parser.nextNode(n, &reader), TQ_SUCCESS);
        EXPECT_EQ(n, a);
        ASSERT_EQ(parser.nextNode(n, &reader), TQ_SUCCESS); // the self-closing tag's end
        EXPECT_EQ(describe(n), "E:z");
        parser.putBack(n); // left for the destructor
        parser.putBack(a);
    }
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_F(XmlParserTest, UnexpectedEndTagWhenTheStartIsNoElement)
{
    tqChunkedStreamReader reader("</q>", {2});
    {
        tqXmlParser parser;
        parser.m_memSizeAndFlags = 0;
        tqXmlParser::TreeWithDestroy tree;
        // The start node is a text, so no element is open when </q> arrives. The test does not
        // delete the node it passes in, and the count of 0 below requires that the call or the
        // tree frees it.
        EXPECT_EQ(parser.parse(new tqXmlParser::Characters(), tree, &reader), TQ_FAILURE);
        EXPECT_STREQ(parser.getLastError(), "Unexpected end tag 'q'");
    }
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_F(XmlParserTest, NodesMadeWithNewRecordTheirSizeAndOthersNone)
{
    // A baseline, so that the later check covers only the two nodes made here.
    const auto live = m_memory.liveBlocks();
    tqXmlParser::Characters* text = new tqXmlParser::Characters();
    tqXmlParser::StartElement* start = new tqXmlParser::StartElement();
    // The recorded size must be that of the derived class, not of the node base.
    EXPECT_EQ(text->m_memSizeAndFlags, sizeof(tqXmlParser::Characters));
    EXPECT_EQ(start->m_memSizeAndFlags, sizeof(tqXmlParser::StartElement));
    // The last reference frees a node like any referenced object.
    text->removeReference();
    start->removeReference();
    EXPECT_EQ(m_memory.liveBlocks(), live);

    tqXmlParser::EndElement onStack;
    EXPECT_EQ(onStack.m_memSizeAndFlags, 0);
    // Raw storage for placement new, which needs the alignment stated because an array of unsigned
    // char promises none.
    alignas(tqXmlParser::Characters) unsigned char place[sizeof(tqXmlParser::Characters)];
    tqXmlParser::Characters* placed = new (place) tqXmlParser::Characters();
    EXPECT_EQ(placed->m_memSizeAndFlags, 0);
    // Nothing was allocated, so only the destructor runs; a delete would hand stack memory to the
    // heap.
    placed->~Characters();
}

TEST_F(XmlParserTest, GetAttributeTakesTheFirstExactMatch)
{
    tqChunkedStreamReader reader("<a name=\"1\" Name=\"2\" name=\"3\">", {5});
    tqXmlParser parser;
    parser.m_memSizeAndFlags = 0;
    tqXmlParser::Node* node = nullptr;
    ASSERT_EQ(parser.nextNode(node, &reader), TQ_SUCCESS);
    auto* start = static_cast<tqXmlParser::StartElement*>(node);
    // The tag holds "name" twice and both are kept in order, so the search must return "1" and not
    // "3". "Name" is a different attribute because case counts.
    EXPECT_STREQ(start->getAttribute("name", nullptr), "1");
    EXPECT_STREQ(start->getAttribute("Name", nullptr), "2");
    // A prefix of a name is no match, and without a match the caller's default comes back, here
    // null.
    EXPECT_EQ(start->getAttribute("nam", nullptr), nullptr);
    EXPECT_STREQ(start->getAttribute("class", "fallback"), "fallback");
    delete node;
}

TEST_F(XmlParserTest, CanonicalizeJoinsRunsOfBlanksAndSeparators)
{
    struct Case
    {
        const char* m_in;
        const char* m_separators;
        const char* m_out;
    };
    // With null separators only blanks split, so "  a,,b  " becomes "a,,b". With "," the two
    // commas act as a single gap. Blanks and separators at either end vanish, so a text of nothing
    // else becomes empty.
    const Case cases[] = {
        {"(1 2 3 4)", "(),", "1 2 3 4"},
        {"(1.000000 2.000000)(3.000000 4.000000)", "(),", "1.000000 2.000000 3.000000 4.000000"},
        {"  a,,b\t\n\r c  ", ",", "a b c"},
        {"  a,,b  ", nullptr, "a,,b"},
        {"", "(),", ""},
        {"(,) \n", "(),", ""},
        {"x", "(),", "x"},
    };
    for (const Case& c : cases)
    {
        tqXmlParser::Characters chars;
        chars.m_memSizeAndFlags = 0;
        chars.getText() = c.m_in;
        EXPECT_EQ(chars.canonicalize(c.m_separators), TQ_SUCCESS);
        EXPECT_EQ(bytes(chars.getText()), c.m_out) << c.m_in;
    }
    // A long text goes through the same scratch memory.
    tqXmlParser::Characters chars;
    chars.m_memSizeAndFlags = 0;
    std::string big;
    std::string expected;
    for (int i = 0; i < 5000; ++i)
    {
        // Each number is followed by a comma and a tab and the next one starts with a bracket, so
        // every gap is a run of three: "(0,\t(1,\t" must become "0 1".
        big += "(" + std::to_string(i) + ",\t";
        expected += (i ? " " : "") + std::to_string(i);
    }
    chars.getText() = big.c_str();
    chars.canonicalize("(),");
    EXPECT_EQ(bytes(chars.getText()), expected);
}

// The rule written out word by word: the pieces between separators, joined by single blanks.
std::string canonicalWords(const std::string& text, const std::string& separators)
{
    std::string out;
    std::string word;
    // The added blank closes the last word, so no flush is needed after the loop.
    for (char c : text + " ")
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || separators.find(c) != std::string::npos)
        {
            // An empty word adds nothing, which collapses runs. For "(a,,1" the bracket and the
            // second comma add nothing, the first comma adds "a" and the final blank adds " 1",
            // giving "a 1".
            out += word.empty() ? "" : (out.empty() ? "" : " ") + word;
            word.clear();
            continue;
        }
        word += c;
    }
    return out;
}

TEST_F(XmlParserTest, CanonicalizeAgreesWithTheRuleOnRandomTexts)
{
    // Twelve characters listed one by one, so sizeof counts no terminator. The 0 byte is meant as
    // an ordinary character: it is no separator and must survive inside a word.
    const char alphabet[] = {' ', '\t', '\n', '\r', '(', ')', ',', 'a', '1', '.', '-', '\0'};
    // A fixed seed gives the same texts on every run, so the round number in a failure is enough
    // to find its text again.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round)
    {
        std::string text(random() % 140, ' ');
        for (char& c : text)
        {
            c = alphabet[random() % sizeof alphabet];
        }
        // Short texts stay in the node, long ones have storage of their own.
        tqXmlParser::Characters* chars = new tqXmlParser::Characters();
        // Filled through the array, since assigning a C string would stop at the first 0 byte. The
        // array's size includes the terminator, hence the + 1; an empty text has size 1.
        chars->getText().getArray().setSize(int(text.size()) + 1);
        std::memcpy(chars->getText().getArray().begin(), text.data(), text.size());
        chars->getText().getArray()[int(text.size())] = 0;
        chars->canonicalize("(),");
        EXPECT_EQ(bytes(chars->getText()), canonicalWords(text, "(),")) << round;
        delete chars;
    }
}

int s_destroyed = 0;
void countDestroy(void* value)
{
    // Adds up the values instead of counting calls, so the sum tells which nodes were destroyed.
    // Reset it before use, as it is shared by the whole program.
    s_destroyed += *static_cast<int*>(value);
}

TEST_F(XmlParserTest, TreeLinksWalksAndRemoval)
{
    tqXmlParser::Tree tree(int(sizeof(int)));
    // v is gone when the lambda returns, so the reads through getValue below rely on the tree
    // holding its own copy.
    auto add = [&](tqXmlParser::Tree::Iter parent, int v)
    { return tree.appendChild(parent, &v, int(sizeof v)); };
    auto value = [&](tqXmlParser::Tree::Iter it) { return *static_cast<int*>(tree.getValue(it)); };

    // The tree built here has the roots 1 and 2. Node 1 has the children 10 and 20, 10 has the
    // child 100 and 20 has the child 200.
    auto r1 = add(nullptr, 1);
    auto a = add(r1, 10);
    auto b = add(r1, 20);
    auto a1 = add(a, 100);
    auto r2 = add(nullptr, 2);
    // Added after the root 2, so the walk below cannot pass by following the order of insertion.
    add(b, 200);

    EXPECT_EQ(tree.getNumChildren(nullptr), 2);
    EXPECT_EQ(tree.getNumChildren(r1), 2);
    EXPECT_EQ(tree.getNumChildren(a1), 0);
    // Null stands for the level above the roots: its children are the roots and its depth is one
    // less than theirs.
    EXPECT_EQ(tree.getDepth(nullptr), -1);
    EXPECT_EQ(tree.getDepth(r1), 0);
    EXPECT_EQ(tree.getDepth(a1), 2);
    EXPECT_EQ(tree.getParent(a1), a);

    std::vector<int> order;
    for (auto it = tree.getFirstRoot(); it != nullptr; it = tree.iterNext(it))
    {
        order.push_back(value(it));
    }
    // A node comes before its children, and its whole subtree before its next sibling.
    EXPECT_EQ(order, (std::vector<int>{1, 10, 100, 20, 200, 2}));

    s_destroyed = 0;
    EXPECT_EQ(tree.remove(b, countDestroy), a); // no next sibling: the previous one
    // The subtree goes with the node: 20 + 200.
    EXPECT_EQ(s_destroyed, 220);
    EXPECT_EQ(tree.getNumChildren(r1), 1);
    EXPECT_EQ(tree.remove(r1, countDestroy), r2); // the next sibling
    // 20 and 200 are already gone, so removing root 1 destroys 1 + 10 + 100 = 111.
    EXPECT_EQ(s_destroyed, 220 + 111);
    EXPECT_EQ(tree.getFirstRoot(), r2);
    // The last root has no sibling on either side and no parent, so there is nothing to return.
    EXPECT_EQ(tree.remove(r2, countDestroy), nullptr);
    EXPECT_EQ(tree.getFirstRoot(), nullptr);
    // The tree object still exists here, so the removals themselves must have freed the memory.
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_F(XmlParserTest, DeepDocumentsNeedNoRecursion)
{
    const int depth = 20000;
    std::string doc;
    for (int i = 0; i < depth; ++i)
    {
        doc += "<e>";
    }
    for (int i = 0; i < depth; ++i)
    {
        doc += "</e>";
    }
    // This mode refers to the caller's bytes, so doc must stay alive and unchanged while the
    // reader is in use.
    tqMemoryStreamReader reader(doc.data(), int(doc.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    reader.m_memSizeAndFlags = 0;
    {
        tqXmlParser parser;
        parser.m_memSizeAndFlags = 0;
        // Destroyed at the end of the inner block, so freeing a chain of 20000 nodes is under test
        // as well as building it.
        tqXmlParser::TreeWithDestroy tree;
        ASSERT_EQ(parser.parseDocument(tree, &reader), TQ_SUCCESS);
        auto deepest = tree.m_tree.getFirstRoot();
        // A loop, because a recursive walk in the test could run out of stack itself.
        while (tree.m_tree.getFirstChild(deepest) != nullptr)
        {
            deepest = tree.m_tree.getFirstChild(deepest);
        }
        // The root has depth 0, so the last of 20000 nested elements has depth 19999.
        EXPECT_EQ(tree.m_tree.getDepth(deepest), depth - 1);
    }
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}
} // namespace
