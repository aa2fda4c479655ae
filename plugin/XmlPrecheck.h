#pragma once

#include <cstddef>

// Whether the framework's XML parser can be given this text without risk.
// That parser recurses once per element level, expands the entities of a
// document type declaration recursively, and steps over a multi-byte UTF-8
// lead byte without looking at what follows; so very deep nesting or a
// self-referring entity would overflow the host thread's stack, and malformed
// UTF-8 would make it read past the end of the text.
//
// Within an element, a processing instruction ("<?...?>") followed by text
// makes it loop for ever: it skips the instruction looking for the next tag,
// then steps back before it to read the text, and finds the instruction
// again.
//
// A hexadecimal character reference ("&#x41;") cut short by the end of the
// text (also of an entity name, which the parser reads as a document of its
// own) makes it step over the terminating zero and read on.
//
// The text must be well-formed UTF-8. The nesting test is deliberately blunt,
// so that it can never under-estimate: the depth is at most the number of '<'
// characters, which must not exceed maximumTags. No "<!" may be followed by a
// letter (as in "<!DOCTYPE" or "<!ENTITY"; comments and CDATA sections stay
// allowed). "<?" may only come before the first element (the XML
// declaration). And no "&#x" or "&#X" may appear (the framework writes
// character references in decimal). Our own states hold fewer than twenty
// '<', no document type, no processing instruction after the declaration, no
// hexadecimal reference and only ASCII. The text
// ends at length or at the first zero byte, as the parser's does.
bool xmlTextIsSafeToParse (const char* text, std::size_t length, int maximumTags) noexcept;
