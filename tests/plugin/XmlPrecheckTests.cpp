#include "XmlPrecheck.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
bool safe (const std::string& text, int maximumTags = 8)
{
    return xmlTextIsSafeToParse (text.data(), text.size(), maximumTags);
}

TEST (XmlPrecheck, CountsEveryAngleBracket)
{
    EXPECT_TRUE (safe ("<a><b/><c x=\"1\"/></a>"));
    EXPECT_TRUE (safe ("<a><b/><c/></a>", 4));
    EXPECT_FALSE (safe ("<a><b/><c/></a>", 3));
    // Brackets inside attribute values, comments or text count too: the
    // count must never fall below the depth the parser could reach.
    EXPECT_FALSE (safe ("<a x=\"<<<<<<<<\"/>"));
    EXPECT_FALSE (safe ("<!-- <<<<<<<< --><a/>"));
    EXPECT_TRUE (safe (""));
    EXPECT_TRUE (xmlTextIsSafeToParse (nullptr, 100, 1));
}

TEST (XmlPrecheck, RefusesDocumentTypesButNotCommentsOrCdata)
{
    EXPECT_FALSE (safe ("<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>"));
    EXPECT_FALSE (safe ("<a><!ENTITY x></a>"));
    EXPECT_FALSE (safe ("<a><!doctype></a>"));
    EXPECT_TRUE (safe ("<a><!-- note --></a>"));
    EXPECT_TRUE (safe ("<a><![CDATA[x]]></a>"));
    EXPECT_TRUE (safe ("<a>!</a><"));
}

TEST (XmlPrecheck, ProcessingInstructionsOnlyBeforeTheFirstElement)
{
    EXPECT_TRUE (safe ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a><b/></a>"));
    EXPECT_TRUE (safe ("<?xml version=\"1.0\"?><!-- c --><?other?><a/>"));
    // Inside an element the parser never gets past one followed by text.
    EXPECT_FALSE (safe ("<a><?x?>text</a>"));
    EXPECT_FALSE (safe ("<?xml version=\"1.0\"?><a><b/><?x?></a>"));
    EXPECT_FALSE (safe ("<a/><?x?>"));
    EXPECT_FALSE (safe ("< a><?x?>b</a>"));
    EXPECT_TRUE (safe ("<a>?</a>"));
    EXPECT_TRUE (safe ("<a>text<</a>"));
}

TEST (XmlPrecheck, TextMustBeWellFormedUtf8)
{
    EXPECT_TRUE (safe ("<a x=\"Proj\xc3\xa9t \xe2\x86\x92 \xf0\x9d\x84\x9e\"/>"));

    for (const char* bad : { "<a>\xff</a>", "<a>\xc3</a>", "<a>\xc3", "<a>\xe2\x86</a>", "<a>\x80</a>",
                             "<a>\xc0\xaf</a>",         // overlong "/"
                             "<a>\xed\xa0\x80</a>",     // a surrogate
                             "<a>\xf4\x90\x80\x80</a>", // above U+10FFFF
                             "<a>\xf0\x9d\x84</a>" })
        EXPECT_FALSE (safe (bad)) << bad;

    // A sequence cut by the given length is malformed too.
    EXPECT_FALSE (xmlTextIsSafeToParse ("<a>\xc3\xa9", 4, 8));
}

TEST (XmlPrecheck, EndsAtLengthOrAtTheFirstZeroByte)
{
    const std::string text = std::string ("<a/>") + '\0' + "<<<<<<<<<<<<<<<<<<<<";
    EXPECT_TRUE (safe (text));
    EXPECT_TRUE (xmlTextIsSafeToParse ("<a/><<<<<<<<<<<<<<<<<<<", 4, 1));
    EXPECT_TRUE (xmlTextIsSafeToParse ("<a/><!DOCTYPE", 5, 8));
}

// Plain text is looked at eight bytes at a time: what matters must count at
// every offset within a long run of it.
TEST (XmlPrecheck, SameVerdictAtAnyOffsetInPlainText)
{
    struct Case
    {
        std::string inserted;
        int maximumTags;
        bool safe;
    };

    const Case cases[] = {
        { "\xff", 8, false },
        { "\xc3", 8, false },
        { "\xed\xa0\x80", 8, false },
        { "\xc3\xa9", 8, true },
        { "\xf0\x9d\x84\x9e", 8, true },
        { "<!DOCTYPE", 8, false },
        { "<?x?>", 8, false },
        { "<!-- c -->", 8, true },
        { "&#x41;", 8, false },
        { "&#X41;", 8, false },
        { "&#65;", 8, true },
        { "&amp;&lt;&#", 8, true },
        { "<b/>", 3, true },
        { "<b/>", 2, false },
        { std::string ("\0<<<<", 5), 1, true },
    };

    const std::string plain (24, 'A');

    for (const auto& c : cases)
        for (std::size_t offset = 0; offset < 17; ++offset)
            EXPECT_EQ (safe ("<a>" + plain.substr (0, offset) + c.inserted + plain + "</a>", c.maximumTags), c.safe)
                << "\"" << c.inserted << "\" after " << offset;
}
} // namespace
