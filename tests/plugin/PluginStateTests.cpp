/*
 * Checks that the processor's saved state round-trips bit for bit and matches what the framework
 * itself would write. It also checks that a restore takes only the parts that pass validation. A
 * table of damaged states is applied to a processor holding state A, after state B is built in a
 * second processor; each case says which spectrum sides and whether the parameters must come from
 * B. Further tables probe parameter value text, and direct tests cover PluginState's parsers for
 * spectra, block counts and numbers. Almost every restore is followed by a save, restore, save
 * check that must reproduce identical bytes.
 */
#include "ParameterTable.h"
#include "PluginStateTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace
{
using namespace statetest;

// The counts 17 and 4 differ and the parameter base 0.137 moves every parameter off its default,
// so a swapped side or a dropped value would show.
TEST (State, RoundTripBetweenTwoInstancesIsBitExact)
{
    DunmarrowAudioProcessor first;
    fill (first, 1, 17, 4, 0.137f);
    const auto saved = stateOf (first);

    DunmarrowAudioProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());

    const auto a = snapshotOf (first);
    const auto b = snapshotOf (second);
    EXPECT_TRUE (sameBits (a.target, b.target));
    EXPECT_TRUE (sameBits (a.source, b.source));
    EXPECT_EQ (b.targetCount, 17);
    EXPECT_EQ (b.sourceCount, 4);

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        EXPECT_EQ (a.parameters[(size_t) i], b.parameters[(size_t) i]) << parameterIDs[(size_t) i];
        // The engine must hold the same normalised value as the parameter, which shows that the
        // restore forwarded it.
        EXPECT_EQ (second.engine.getNormalisedParameter (i), b.parameters[(size_t) i]);
    }

    // Saving the restored instance must give exactly the bytes it was given, so nothing is lost or
    // reordered.
    EXPECT_EQ (stateOf (second), saved);
}

// The framework writing the tree's XML with both spectrum elements appended,
// as a child element with a text and an attribute is written.
juce::MemoryBlock writtenByTheFramework (const juce::ValueTree& tree, const PluginState::SpectrumSum& target,
                                         const PluginState::SpectrumSum& source)
{
    auto xml = tree.createXml();

    // The target element is appended before the source element, and PluginState::write must match
    // that order.
    for (const auto& [tag, sum] :
         { std::pair { PluginState::targetTag, &target }, std::pair { PluginState::sourceTag, &source } })
    {
        auto* element = xml->createNewChildElement (tag);
        // The text is the Base64 of the raw floats, built the same way as base64Of in the tests.
        element->addTextElement (base64Of (sum->values));
        // The count is written as a plain integer attribute, including the negative and maximal
        // counts this test uses.
        element->setAttribute (PluginState::countAttribute, sum->count);
    }

    return framed (*xml);
}

TEST (State, WrittenAsTheFrameworkWritesTheWholeTree)
{
    DunmarrowAudioProcessor p;
    fill (p, 4, 1, 2, 0.2f);

    juce::ValueTree withProperties ("Corvalume");
    // The text mixes XML special characters, quotes, a two-byte UTF-8 character and control
    // characters, so write's escaping must match the framework's.
    withProperties.setProperty ("a", juce::String::fromUTF8 ("x<y & \"z\" \xc3\xa9\n\t'"), nullptr);
    withProperties.setProperty ("b", 3.5, nullptr);

    juce::ValueTree nested ("Other");
    juce::ValueTree child ("PARAM");
    child.setProperty ("id", "smooth", nullptr);
    child.appendChild (juce::ValueTree ("Inner"), nullptr);
    nested.appendChild (child, nullptr);

    // The trees are the live parameter state, an empty root, one with properties and one with
    // nested children, so write must not assume the parameter layout.
    const juce::ValueTree trees[] = { p.parameterTree.copyState(), juce::ValueTree ("Corvalume"), withProperties,
                                      nested };

    for (const auto& tree : trees)
    {
        // The counts include zero, the int maximum and a negative value; write is compared with
        // the framework's output here, so it must pass each count through unchanged.
        for (const int count : { 0, 17, std::numeric_limits<int>::max(), -3 })
        {
            // The seed is derived from the count so each case gets its own target sum; (unsigned)
            // -3 wraps but stays deterministic.
            const PluginState::SpectrumSum target { randomSpectrum ((unsigned) count + 7), count };
            const PluginState::SpectrumSum source { randomSpectrum (3), 5 };

            EXPECT_EQ (PluginState::write (tree, target, source), writtenByTheFramework (tree, target, source))
                << tree.getType().toString() << " with " << tree.getNumChildren() << " children, count " << count;
        }
    }
}

TEST (State, LayoutOfAFreshInstance)
{
    DunmarrowAudioProcessor p;
    const auto xml = xmlOf (stateOf (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Corvalume");
    // One element per parameter plus the two spectrum elements.
    ASSERT_EQ (xml->getNumChildElements(), ParameterIndex::count + 2);

    // The framework writes one element per parameter (in the order of its
    // own table, not ours).
    for (int i = 0; i < ParameterIndex::count; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), "PARAM");

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        // Parameters are looked up by id because their element order is the framework's.
        const auto* param = xml->getChildByAttribute ("id", parameterIDs[(size_t) i]);
        ASSERT_NE (param, nullptr) << parameterIDs[(size_t) i];
        EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"), parameterDefaults[(size_t) i]);
    }

    // A fresh instance carries all-zero sums with a block count of 0.
    const std::vector<float> zeros (PluginState::spectrumValues, 0.0f);

    for (int i : { 0, 1 })
    {
        // The spectrum elements follow all parameter elements, target first.
        const auto* spectrum = xml->getChildElement (ParameterIndex::count + i);
        EXPECT_EQ (spectrum->getTagName(), i == 0 ? "TargetFrequencyResponse" : "SourceFrequencyResponse");
        EXPECT_EQ (spectrum->getStringAttribute ("blocksProcessed"), "0");
        ASSERT_EQ (spectrum->getNumChildElements(), 1);
        EXPECT_TRUE (spectrum->getFirstChildElement()->isTextElement());

        const auto text = spectrum->getAllSubText();
        // The text must equal base64Of (zeros) below, so this is the Base64 length for
        // PluginState::spectrumValues floats; the "==" padding means the byte count leaves a
        // remainder of one when divided by three.
        EXPECT_EQ (text.length(), 87384);
        EXPECT_TRUE (text.endsWith ("=="));
        EXPECT_EQ (text, base64Of (zeros));
    }
}

TEST (State, FreshStateEmptiesBothSides)
{
    DunmarrowAudioProcessor fresh;
    const auto empty = stateOf (fresh);

    DunmarrowAudioProcessor p;
    fill (p, 3, 9, 8, 0.3f);
    // Restoring a fresh instance's state overwrites both filled sides with zero sums and zero
    // counts.
    p.setStateInformation (empty.getData(), (int) empty.getSize());

    const auto s = snapshotOf (p);
    EXPECT_EQ (s.targetCount, 0);
    EXPECT_EQ (s.sourceCount, 0);
    EXPECT_TRUE (sameBits (s.target, std::vector<float> (PluginState::spectrumValues, 0.0f)));

    std::vector<float> curve (SpectrumMatchEngine::fftSize);
    // With both sums empty there is no match curve, so copyMatchCurve reports false.
    EXPECT_FALSE (p.engine.copyMatchCurve (curve.data()));
}

// Whatever the bytes, the parameters are sent to the engine again, the
// analysis ring restarts and the curve is recomputed from the current sums.
TEST (State, EveryRestoreResendsAndRecomputes)
{
    DunmarrowAudioProcessor p;
    const auto target = randomSpectrum (5);
    p.engine.restoreSpectrumSum (SpectrumSide::target, target.data(), 3);
    // The value is written straight into the engine, bypassing the parameter, so engine and
    // parameter disagree before the restore.
    p.engine.setNormalisedParameter (ParameterIndex::smooth, 0.77);

    const char garbage[] = "not a state at all";
    // The garbage is not a framed state, so nothing is taken from it, yet the restore must still
    // run.
    p.setStateInformation (garbage, (int) sizeof (garbage));

    // The engine is back to the parameter's value, which the direct engine write had changed.
    EXPECT_FLOAT_EQ (p.engine.getNormalisedParameter (ParameterIndex::smooth), 0.0f);
    std::vector<float> curve (SpectrumMatchEngine::fftSize);
    // The curve is recomputed from the kept target sum with count 3, so one now exists.
    EXPECT_TRUE (p.engine.copyMatchCurve (curve.data()));

    // A null pointer, a null pointer with a size, and a negative size must each be refused without
    // touching the sums.
    p.setStateInformation (nullptr, 0);
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (garbage, -5);
    EXPECT_EQ (snapshotOf (p).targetCount, 3);
}

//==============================================================================
// A processor holding state A receives a damaged version of state B.
enum class Side
{
    kept, // A's sum and count, untouched
    taken // B's sum, with B's count or the one the case names
};

// make turns B's valid XML and bytes into the bytes under test. target and source name the side
// each spectrum must end up as, and parametersTaken says whether the parameters come from B.
// targetCount replaces countB as the expected count when the target is taken.
struct DamageCase
{
    const char* name;
    // make may edit validXml in place, because SetUp parses it afresh for every test.
    std::function<juce::MemoryBlock (juce::XmlElement& validXml, const juce::MemoryBlock& validBytes)> make;
    Side target;
    Side source;
    bool parametersTaken;
    std::optional<int> targetCount = std::nullopt;
};

// Lets googletest show a case by its name instead of dumping its bytes.
void PrintTo (const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

// A's and B's counts differ on both sides, so a side's count alone also tells which state it came
// from.
constexpr int countA = 11, countB = 21, sourceCountA = 12, sourceCountB = 22;

juce::XmlElement& targetOf (juce::XmlElement& xml)
{
    // Precondition: xml holds an element with the target tag; the first such element is returned,
    // with no null check.
    return *xml.getChildByName (PluginState::targetTag);
}

// Edits the target element of the valid state, then frames it.
std::function<juce::MemoryBlock (juce::XmlElement&, const juce::MemoryBlock&)>
    editTarget (std::function<void (juce::XmlElement&)> edit)
{
    // The edit is captured by value, so the returned function outlives its argument.
    return [edit] (juce::XmlElement& xml, const juce::MemoryBlock&)
    {
        edit (targetOf (xml));
        return framed (xml);
    };
}

std::function<juce::MemoryBlock (juce::XmlElement&, const juce::MemoryBlock&)> withCount (const char* text)
{
    // The count text is set verbatim, so each case tests the count parser on a raw string.
    return editTarget ([text] (juce::XmlElement& e) { e.setAttribute (PluginState::countAttribute, text); });
}

std::function<juce::MemoryBlock (juce::XmlElement&, const juce::MemoryBlock&)>
    withTargetText (std::function<juce::String (const juce::String&)> change)
{
    return editTarget (
        [change] (juce::XmlElement& e)
        {
            // The old text is read before the text elements are deleted, then replaced by one new
            // text element.
            const auto text = change (e.getAllSubText());
            e.deleteAllTextElements();
            e.addTextElement (text);
        });
}

std::function<juce::MemoryBlock (juce::XmlElement&, const juce::MemoryBlock&)> withTargetValue (float bad)
{
    return withTargetText (
        [bad] (const juce::String&)
        {
            // Seed 77 gives a sum unlike B's. Only index 1234 holds the bad value and the rest
            // stay valid, so that one value must be enough to refuse the target.
            auto values = randomSpectrum (77);
            values[1234] = bad;
            return base64Of (values);
        });
}

juce::MemoryBlock bytesOf (const char* text)
{
    // Copies the characters without their terminating zero byte.
    return juce::MemoryBlock (text, std::strlen (text));
}

// The framework's framing written by hand, for text its own writer would
// not produce; the header names namedLength bytes (by default the text and
// its closing zero byte).
juce::MemoryBlock framedByHand (const std::string& text, std::optional<int> namedLength = std::nullopt)
{
    juce::MemoryBlock block;
    {
        // false makes the stream overwrite the block instead of appending; the inner scope ends
        // the stream so its bytes are in the block before it is returned.
        juce::MemoryOutputStream out (block, false);
        // The header value the framework's framing begins with, followed by the length field.
        out.writeInt (0x21324356);
        // By default the length covers the text plus the zero byte written below.
        out.writeInt (namedLength.value_or ((int) text.size() + 1));
        out.write (text.data(), text.size());
        out.writeByte (0);
    }
    return block;
}

juce::MemoryBlock nested (int depth)
{
    // For depth 2 the text is "<Corvalume><a><a></a></a></Corvalume>".
    std::string text = "<Corvalume>";

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    text += "</Corvalume>";

    // The framework's parser could not take this depth back.
    return framedByHand (text);
}

// A valid state followed by a comment holding a two-byte character, with a
// length field that ends between its two bytes. The parser stops after the
// root element, so only a check of the text it is given refuses this.
juce::MemoryBlock lengthCuttingACharacter (const juce::XmlElement& xml)
{
    const auto valid = xml.toString().toStdString();
    const std::string comment = "<!--\xc3\xa9-->";
    // The length ends at the comment's second byte, so the last byte it covers is the first half
    // of the character: "<!--" takes 4 bytes and \xc3 sits at offset 4, giving valid.size() + 5.
    return framedByHand (valid + comment, (int) (valid.size() + comment.find ('\xa9')));
}

const DamageCase damageCases[] = {
    { "valid", [] (juce::XmlElement& x, const juce::MemoryBlock&) { return framed (x); }, Side::taken, Side::taken,
      true },

    // Missing and repeated elements.
    { "no target element",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          // The target element is removed and deleted, so only that side stays A's.
          x.removeChildElement (&targetOf (x), true);
          return framed (x);
      },
      Side::kept, Side::taken, true },
    { "no source element",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          x.removeChildElement (x.getChildByName (PluginState::sourceTag), true);
          return framed (x);
      },
      Side::taken, Side::kept, true },
    { "no spectrum element",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          // Every spectrum element is deleted, so both sides stay A's while the parameters still
          // come from B.
          x.deleteAllChildElementsWithTagName (PluginState::targetTag);
          x.deleteAllChildElementsWithTagName (PluginState::sourceTag);
          return framed (x);
      },
      Side::kept, Side::kept, true },
    { "target twice, the first counts",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          // The copy of the target gets another sum and count 5 and is appended after the
          // original, so taking B's count 21 shows the first element won.
          auto* second = new juce::XmlElement (targetOf (x));
          second->deleteAllTextElements();
          second->addTextElement (base64Of (randomSpectrum (999)));
          second->setAttribute (PluginState::countAttribute, 5);
          x.addChildElement (second);
          return framed (x);
      },
      Side::taken, Side::taken, true },
    { "target twice, the first invalid",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          x.addChildElement (new juce::XmlElement (targetOf (x)));
          // Only the first target becomes invalid while the valid copy follows it, so the expected
          // kept target shows there is no fallback to a later element.
          targetOf (x).setAttribute (PluginState::countAttribute, "-3");
          return framed (x);
      },
      Side::kept, Side::taken, true },
    { "spectrum tags in another case",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          // Even with its tag in lower case the target is taken, so spectrum tags match regardless
          // of case.
          targetOf (x).setTagName ("targetfrequencyresponse");
          return framed (x);
      },
      Side::taken, Side::taken, true },
    { "lower-case root tag",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          // The root tag is also matched regardless of case, since the parameters are still taken.
          x.setTagName ("corvalume");
          return framed (x);
      },
      Side::taken, Side::taken, true },
    { "another root tag",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          // Under another root tag the spectra are still read, but the parameters are not
          // restored.
          x.setTagName ("Other");
          return framed (x);
      },
      Side::taken, Side::taken, false },

    // The frame count.
    { "count missing means 1",
      editTarget ([] (juce::XmlElement& e) { e.removeAttribute (PluginState::countAttribute); }), Side::taken,
      Side::taken, true, 1 },
    { "count 0", withCount ("0"), Side::taken, Side::taken, true, 0 },
    { "count with leading zeros", withCount ("007"), Side::taken, Side::taken, true, 7 },
    { "count at the top of the range", withCount ("2147483647"), Side::taken, Side::taken, true, 2147483647 },
    { "count out of range", withCount ("2147483648"), Side::kept, Side::taken, true },
    { "count far out of range", withCount ("99999999999999999999999"), Side::kept, Side::taken, true },
    { "count negative", withCount ("-1"), Side::kept, Side::taken, true },
    { "count not a number", withCount ("many"), Side::kept, Side::taken, true },
    { "count with a fraction", withCount ("1.5"), Side::kept, Side::taken, true },
    { "count with a sign", withCount ("+5"), Side::kept, Side::taken, true },
    { "count with a blank", withCount (" 5"), Side::kept, Side::taken, true },
    { "count empty", withCount (""), Side::kept, Side::taken, true },

    // The Base64 text.
    { "text one group short", withTargetText ([] (const juce::String& t) { return t.dropLastCharacters (4); }),
      Side::kept, Side::taken, true },
    { "text one group long", withTargetText ([] (const juce::String& t) { return t + "AAAA"; }), Side::kept,
      Side::taken, true },
    { "text much longer", withTargetText ([] (const juce::String& t) { return t.replace ("==", "AA") + t; }),
      Side::kept, Side::taken, true },
    { "text with a line break inside",
      withTargetText ([] (const juce::String& t) { return t.substring (0, 400) + "\n" + t.substring (400); }),
      Side::kept, Side::taken, true },
    { "text with a blank at the end", withTargetText ([] (const juce::String& t) { return t + " "; }), Side::kept,
      Side::taken, true },
    { "text with a character outside the alphabet",
      withTargetText ([] (const juce::String& t) { return t.replaceSection (100, 1, "*"); }), Side::kept, Side::taken,
      true },
    { "text empty", withTargetText ([] (const juce::String&) { return juce::String(); }), Side::kept, Side::taken,
      true },
    { "value nan", withTargetValue (std::numeric_limits<float>::quiet_NaN()), Side::kept, Side::taken, true },
    { "value infinite", withTargetValue (std::numeric_limits<float>::infinity()), Side::kept, Side::taken, true },
    { "value negative", withTargetValue (-0.5f), Side::kept, Side::taken, true },

    // Bytes that are not the framework's framing of XML, or XML its parser must not see.
    { "empty", [] (juce::XmlElement&, const juce::MemoryBlock&) { return juce::MemoryBlock(); }, Side::kept, Side::kept,
      false },
    { "only the header",
      [] (juce::XmlElement&, const juce::MemoryBlock& v) { return juce::MemoryBlock (v.getData(), 8); }, Side::kept,
      Side::kept, false },
    { "XML without the header",
      [] (juce::XmlElement& x, const juce::MemoryBlock&) { return bytesOf (x.toString().toRawUTF8()); }, Side::kept,
      Side::kept, false },
    { "wrong magic number",
      [] (juce::XmlElement&, const juce::MemoryBlock& v)
      {
          auto b = v;
          // The first header byte is changed, so the framing no longer starts with the expected
          // value.
          b[0] = 'X';
          return b;
      },
      Side::kept, Side::kept, false },
    { "length field zero",
      [] (juce::XmlElement&, const juce::MemoryBlock& v)
      {
          auto b = v;
          // Bytes 4 to 7 hold the length field; zeroing it names no text at all.
          for (int i = 4; i < 8; ++i)
              b[i] = 0;
          return b;
      },
      Side::kept, Side::kept, false },
    { "length field larger than the bytes",
      [] (juce::XmlElement&, const juce::MemoryBlock& v)
      {
          auto b = v;
          // This sets the top byte of the length field, so the named length far exceeds the data;
          // the case still expects all of B to be taken.
          b[7] = 0x7f;
          return b;
      },
      Side::taken, Side::taken, true },
    { "random bytes",
      [] (juce::XmlElement&, const juce::MemoryBlock&)
      {
          // 5000 bytes from a fixed seed, so the case is the same on every run.
          juce::MemoryBlock b (5000);
          juce::Random r (42);
          r.fillBitsRandomly (b.getData(), b.getSize());
          return b;
      },
      Side::kept, Side::kept, false },
    { "not XML",
      [] (juce::XmlElement&, const juce::MemoryBlock& v)
      {
          // Keeps the valid header and follows it with two non-XML bytes and no zero byte.
          auto b = juce::MemoryBlock (v.getData(), 8);
          b.append ("}{", 2);
          return b;
      },
      Side::kept, Side::kept, false },
    { "malformed UTF-8",
      [] (juce::XmlElement&, const juce::MemoryBlock& v)
      {
          auto b = v;
          // 0xff never occurs in valid UTF-8, and the byte sits inside the framed text rather than
          // in the header.
          b[(size_t) v.getSize() - 20] = (char) 0xff;
          return b;
      },
      Side::kept, Side::kept, false },
    { "length field cutting a character",
      [] (juce::XmlElement& x, const juce::MemoryBlock&) { return lengthCuttingACharacter (x); }, Side::kept,
      Side::kept, false },
    { "instruction followed by text inside the root",
      [] (juce::XmlElement& x, const juce::MemoryBlock&)
      {
          auto text = x.toString().toStdString();
          // A processing instruction followed by bare text goes just before the root's closing
          // tag.
          return framedByHand (text.insert (text.rfind ("</"), "<?x?>text"));
      },
      Side::kept, Side::kept, false },
    { "nesting 300 deep", [] (juce::XmlElement&, const juce::MemoryBlock&) { return nested (300); }, Side::kept,
      Side::kept, false },
    { "nesting 200000 deep", [] (juce::XmlElement&, const juce::MemoryBlock&) { return nested (200000); }, Side::kept,
      Side::kept, false },
    { "self-referring entity",
      [] (juce::XmlElement&, const juce::MemoryBlock& v)
      {
          // Keeps the valid header, whose length field still names the old text's size, and
          // appends a document that declares an entity and uses it in a parameter value.
          auto b = juce::MemoryBlock (v.getData(), 8);
          juce::MemoryOutputStream out (b, true);
          out << "<!DOCTYPE Corvalume [<!ENTITY a \"&xa;\">]><Corvalume><PARAM id=\"Smooth\" "
                 "value=\"&a;\"/></Corvalume>";
          out.writeByte (0);
          // Flushes the stream so the appended bytes are in b before it is returned.
          out.flush();
          return b;
      },
      Side::kept, Side::kept, false },
};

// SetUp builds B first, saves it, parses it and snapshots it, then fills the tested processor as
// A. A and B use different seeds, counts and parameter bases, so every field tells them apart.
class StatePair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fill (stateB, 2, countB, sourceCountB, 0.61f);
        validBytes = stateOf (stateB);
        validXml = xmlOf (validBytes);
        // An ASSERT in SetUp ends the test if B's own saved state cannot be parsed.
        ASSERT_NE (validXml, nullptr);
        b = snapshotOf (stateB);

        fill (processor, 1, countA, sourceCountA, 0.05f);
        a = snapshotOf (processor);
    }

    // Compares one side against A's or B's sum and count; which labels any failure.
    void expectSide (Side side, const std::vector<float>& now, int nowCount, const std::vector<float>& sumA,
                     int countOfA, const std::vector<float>& sumB, int countOfB, const char* which)
    {
        SCOPED_TRACE (which);

        if (side == Side::kept)
        {
            EXPECT_TRUE (sameBits (now, sumA));
            EXPECT_EQ (nowCount, countOfA);
        }
        else
        {
            EXPECT_TRUE (sameBits (now, sumB));
            EXPECT_EQ (nowCount, countOfB);
        }
    }

    // stateB only supplies the valid bytes; processor is the one that receives the damaged ones.
    DunmarrowAudioProcessor stateB, processor;
    juce::MemoryBlock validBytes;
    std::unique_ptr<juce::XmlElement> validXml;
    Snapshot a, b;
};

class DamagedState : public StatePair,
                     public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P (DamagedState, TakesOnlyWhatPasses)
{
    const auto& c = GetParam();
    const auto bytes = c.make (*validXml, validBytes);
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());

    const auto now = snapshotOf (processor);
    // The expected taken count can be overridden by the case, so "count with leading zeros"
    // expects 7 instead of countB.
    expectSide (c.target, now.target, now.targetCount, a.target, a.targetCount, b.target,
                c.targetCount.value_or (countB), "target");
    // No case overrides the source count, so a taken source must have sourceCountB.
    expectSide (c.source, now.source, now.sourceCount, a.source, a.sourceCount, b.source, sourceCountB, "source");

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        // The parameters must all come from B or all from A, compared exactly.
        EXPECT_EQ (now.parameters[(size_t) i], (c.parametersTaken ? b : a).parameters[(size_t) i])
            << parameterIDs[(size_t) i];
        // The engine must follow the parameters, whether they were restored or kept.
        EXPECT_EQ (processor.engine.getNormalisedParameter (i), now.parameters[(size_t) i]);
    }

    // Spectrum elements never enter the parameter tree, and the tree keeps its type.
    EXPECT_EQ (processor.parameterTree.state.getType().toString(), "Corvalume");

    for (const auto& child : processor.parameterTree.state)
    {
        // The check ignores case, so the lower-case renamed target tag can't slip into the tree
        // either.
        EXPECT_FALSE (child.getType().toString().equalsIgnoreCase (PluginState::targetTag));
        EXPECT_FALSE (child.getType().toString().equalsIgnoreCase (PluginState::sourceTag));
    }

    // Saving and restoring is then a fixed point.
    const auto saved = stateOf (processor);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (processor), saved);

    const auto xml = xmlOf (saved);
    ASSERT_NE (xml, nullptr);
    // Even after damage, the saved state again holds every parameter and both spectra.
    EXPECT_EQ (xml->getNumChildElements(), ParameterIndex::count + 2);
}

INSTANTIATE_TEST_SUITE_P (Table, DamagedState, ::testing::ValuesIn (damageCases),
                          [] (const ::testing::TestParamInfo<DamageCase>& caseInfo)
                          {
                              // Names keep only letters, digits and spaces, then spaces become
                              // underscores, so "target twice, the first counts" becomes
                              // "target_twice_the_first_counts".
                              auto name = juce::String (caseInfo.param.name)
                                              .retainCharacters (
                                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

// Cut at many points, a state never blends old and new: each side is one
// whole or the other, and so are the parameters.
TEST_F (StatePair, TruncatedAnywhere)
{
    const auto size = (int) validBytes.getSize();
    // The early cuts fall inside the 8-byte header or just past it, and the rest spread through
    // the text up to its last byte.
    const int cuts[] = { 0,
                         1,
                         4,
                         7,
                         8,
                         9,
                         12,
                         40,
                         100,
                         300,
                         700,
                         size / 4,
                         size / 3,
                         size / 2,
                         size / 2 + 1,
                         2 * size / 3,
                         size - 87000,
                         size - 200,
                         size - 30,
                         size - 2,
                         size - 1 };

    for (int cut : cuts)
    {
        SCOPED_TRACE (cut);
        DunmarrowAudioProcessor p;
        fill (p, 1, countA, sourceCountA, 0.05f);
        // Only the first cut bytes are passed; the rest of the buffer is never seen.
        p.setStateInformation (validBytes.getData(), cut);
        const auto now = snapshotOf (p);

        // A side counts as whole only if both its sum and its count match the same state.
        const bool targetIsA = sameBits (now.target, a.target) && now.targetCount == countA;
        const bool targetIsB = sameBits (now.target, b.target) && now.targetCount == countB;
        const bool sourceIsA = sameBits (now.source, a.source) && now.sourceCount == sourceCountA;
        const bool sourceIsB = sameBits (now.source, b.source) && now.sourceCount == sourceCountB;
        EXPECT_TRUE (targetIsA || targetIsB);
        EXPECT_TRUE (sourceIsA || sourceIsB);
        // std::array equality compares every parameter at once.
        EXPECT_TRUE (now.parameters == a.parameters || now.parameters == b.parameters);

        // Only the final zero byte may go without losing anything.
        if (cut == size - 1)
        {
            // The last byte is the zero after the text, so dropping it leaves the XML complete.
            EXPECT_TRUE (targetIsB && sourceIsB && now.parameters == b.parameters);
        }

        const auto saved = stateOf (p);
        p.setStateInformation (saved.getData(), (int) saved.getSize());
        // Whatever was taken, save and restore must again be a fixed point.
        EXPECT_EQ (stateOf (p), saved);
    }
}

// A parameter without an element keeps its value, and the next save carries
// it, so that a later restore elsewhere does not fall back to the default.
TEST (State, ParameterWithoutAnElementKeepsItsValueInLaterSaves)
{
    DunmarrowAudioProcessor p;
    p.getParameters()[ParameterIndex::smooth]->setValueNotifyingHost (0.3f);
    p.getParameters()[ParameterIndex::lows]->setValueNotifyingHost (0.7f);

    DunmarrowAudioProcessor other;
    auto xml = xmlOf (stateOf (other));
    // Smooth's element is removed from a fresh instance's state, while Lows keeps its element with
    // the fresh value.
    xml->removeChildElement (xml->getChildByAttribute ("id", "Smooth"), true);
    const auto bytes = framed (*xml);
    p.setStateInformation (bytes.getData(), (int) bytes.getSize());

    EXPECT_FLOAT_EQ (p.getParameters()[ParameterIndex::smooth]->getValue(), 0.3f);
    // Lows takes the fresh state's value, so the rest of the state still restored.
    EXPECT_FLOAT_EQ (p.getParameters()[ParameterIndex::lows]->getValue(), 0.0f);

    const auto saved = stateOf (p);
    DunmarrowAudioProcessor fresh;
    // The next save writes Smooth's kept 0.3, so a fresh instance restored from it gets 0.3 and
    // not its default.
    fresh.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (fresh.getParameters()[ParameterIndex::smooth]->getValue(), 0.3f);
    EXPECT_EQ (stateOf (fresh), saved);
}

// An attribute written twice counts once, with its last value, as the next
// save will write it; the parameter it no longer names keeps its value.
TEST (State, AttributeWrittenTwiceCountsWithItsLastValue)
{
    DunmarrowAudioProcessor other;
    other.getParameters()[ParameterIndex::smooth]->setValueNotifyingHost (0.9f);
    // A single-line text lets the replacement act on one serialised string.
    auto text = xmlOf (stateOf (other))->toString (juce::XmlElement::TextFormat().singleLine());
    // Adds a second id attribute after Smooth's; the last one, "Extra", names no parameter.
    text = text.replace ("id=\"Smooth\"", "id=\"Smooth\" id=\"Extra\"");
    ASSERT_TRUE (text.contains ("id=\"Extra\""));

    // Framed by hand because the framework's own writer would not write a repeated attribute.
    const auto bytes = framedByHand (text.toStdString());

    DunmarrowAudioProcessor p;
    p.getParameters()[ParameterIndex::smooth]->setValueNotifyingHost (0.3f);
    p.setStateInformation (bytes.getData(), (int) bytes.getSize());
    // Smooth keeps 0.3 instead of other's 0.9, because its element now counts as naming Extra.
    EXPECT_FLOAT_EQ (p.getParameters()[ParameterIndex::smooth]->getValue(), 0.3f);

    const auto saved = stateOf (p);
    p.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (p), saved);
    EXPECT_FLOAT_EQ (p.getParameters()[ParameterIndex::smooth]->getValue(), 0.3f);
}

//==============================================================================
struct ValueCase
{
    const char* text;            // nullptr: the attribute is missing
    std::optional<float> result; // nothing: the parameter keeps its value
};

// Shows the case as its value text and expected result instead of raw bytes.
void PrintTo (const ValueCase& c, std::ostream* os)
{
    if (c.text == nullptr)
        *os << "no value";
    else
        *os << "value \"" << c.text << "\"";
    if (c.result.has_value())
        *os << " -> " << *c.result;
    else
        *os << " ignored";
}

class ParameterValueInState : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P (ParameterValueInState, FiniteValuesLimitedOthersIgnored)
{
    const auto& c = GetParam();
    DunmarrowAudioProcessor p;
    // Smooth is the parameter under test, and Amount, set to 0.2 in the state, shows the rest of
    // the state restores alongside it.
    auto* smooth = p.getParameters()[ParameterIndex::smooth];
    auto* amount = p.getParameters()[ParameterIndex::amount];
    smooth->setValueNotifyingHost (0.3f);
    amount->setValueNotifyingHost (0.6f);

    auto xml = xmlOf (stateOf (p));
    // Starts from p's own saved state, so only the edited attributes differ from what p holds.
    auto* param = xml->getChildByAttribute ("id", "Smooth");

    if (c.text == nullptr)
        param->removeAttribute ("value");
    else
        param->setAttribute ("value", c.text);

    xml->getChildByAttribute ("id", "Amount")->setAttribute ("value", 0.2);

    const auto bytes = framed (*xml);
    p.setStateInformation (bytes.getData(), (int) bytes.getSize());

    // A case with no result expects Smooth to keep the 0.3 set before the restore.
    EXPECT_FLOAT_EQ (smooth->getValue(), c.result.value_or (0.3f));
    EXPECT_FLOAT_EQ (p.engine.getNormalisedParameter (ParameterIndex::smooth), smooth->getValue());
    EXPECT_FLOAT_EQ (amount->getValue(), 0.2f); // the rest of the state still restores

    const auto saved = stateOf (p);
    p.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (stateOf (p), saved);
}

// Finite values are clamped to [0, 1], so "1e3" gives 1 and "-1e30" gives 0, and surrounding
// blanks are accepted. Non-finite words, overflow such as "1e999", trailing junk, empty text and a
// missing attribute are all ignored.
const ValueCase valueCases[] = {
    { "0.25", 0.25f },
    { " 0.75 ", 0.75f },
    { "1", 1.0f },
    { "0", 0.0f },
    { "1.5", 1.0f },
    { "1e3", 1.0f },
    { "-0.5", 0.0f },
    { "-1e30", 0.0f },
    { "nan", std::nullopt },
    { "NaN", std::nullopt },
    { "inf", std::nullopt },
    { "-inf", std::nullopt },
    { "1e999", std::nullopt },
    { "abc", std::nullopt },
    { "0.5abc", std::nullopt },
    { "", std::nullopt },
    { nullptr, std::nullopt },
};

INSTANTIATE_TEST_SUITE_P (Table, ParameterValueInState, ::testing::ValuesIn (valueCases));

//==============================================================================
TEST (StateParsing, SpectrumValuesAtTheEdges)
{
    // The largest float, negative zero and the smallest denormal must survive decoding bit for
    // bit; negative zero passes even though -0.5 is refused in the damage table.
    auto values = randomSpectrum (8);
    values[0] = std::numeric_limits<float>::max();
    values[1] = -0.0f;
    values[2] = std::numeric_limits<float>::denorm_min();
    juce::XmlElement element (PluginState::targetTag);
    element.addTextElement (base64Of (values));

    const auto sum = PluginState::readSpectrum (element);
    ASSERT_TRUE (sum.has_value());
    EXPECT_TRUE (sameBits (sum->values, values));
    // The element has no count attribute, so the count defaults to 1, as in the "count missing
    // means 1" case.
    EXPECT_EQ (sum->count, 1);
}

TEST (StateParsing, BlockCount)
{
    EXPECT_EQ (PluginState::parseBlockCount ("0"), 0);
    EXPECT_EQ (PluginState::parseBlockCount ("42"), 42);
    EXPECT_EQ (PluginState::parseBlockCount ("2147483647"), 2147483647);

    // Only plain decimal digits within int range are accepted. A sign of any kind (even "-0"),
    // blanks, a fraction, an exponent, hex and non-ASCII characters are all refused.
    for (const char* bad : { "", "-0", "-1", "2147483648", "4294967296", "1.0", "1e3", " 1", "1 ", "0x10", "+1", "١" })
        EXPECT_FALSE (PluginState::parseBlockCount (juce::String::fromUTF8 (bad)).has_value()) << bad;
}

TEST (StateParsing, FiniteNumber)
{
    // Exact equality holds because these values are expected to parse to the same double the
    // literal gives.
    EXPECT_EQ (PluginState::parseFiniteNumber ("0.35"), 0.35);
    EXPECT_EQ (PluginState::parseFiniteNumber ("-2.5e-3"), -2.5e-3);
    EXPECT_EQ (PluginState::parseFiniteNumber (".5"), 0.5);
    EXPECT_EQ (PluginState::parseFiniteNumber ("5."), 5.0);
    EXPECT_EQ (PluginState::parseFiniteNumber ("+1E+2"), 100.0);
    // An exponent written with many leading zeros still reads as -1, giving 0.5.
    EXPECT_EQ (PluginState::parseFiniteNumber ("5e-0000000000000000001"), 0.5);
    // Underflow to zero is accepted, while overflow such as "1e400" below is refused.
    EXPECT_EQ (PluginState::parseFiniteNumber ("1e-9999"), 0.0);

    // "1e-70000000470" would overflow the framework's exponent.
    for (const char* bad : { "", " ", ".", "-", "e5", "1e", "1e+", "nan", "inf", "-Infinity", "1e400", "1,5", "0x1p3",
                             "1 2", "1e-70000000470", "0.3e700000047683716", "1e10000" })
        EXPECT_FALSE (PluginState::parseFiniteNumber (bad).has_value()) << bad;
}
} // namespace
