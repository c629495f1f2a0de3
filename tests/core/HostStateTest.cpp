/*
 * Tests how the processor saves and restores its whole state as a host chunk. A chunk is a
 * four-byte "VC2!" tag, a 32-bit length, then XML text with one PARAM child per parameter and root
 * properties for preset, chain, grid and editor data. The local helpers build chunk text by hand,
 * so the tests can feed the reader damaged, oversized, repeated and concurrent input. An accepted
 * restore raises the state generation by two and gives missing parameters their defaults. A
 * refused one leaves the generation and every value as they were, which is how most tests tell the
 * two apart.
 */
#include "core/HostStateChunk.h"
#include "core/PluginProcessor.h"
#include "core/StateProperties.h"
#include "tests/core/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

namespace
{
/** A state of every parameter, each written by makeParam (id, default). */
juce::String stateText (const std::function<juce::String (const juce::String&, float)>& makeParam,
                        const juce::String& extra = {})
{
    // The presetName attribute lets later tests find and replace it by plain text search.
    juce::String text ("<Tarnwell presetName=\"Outside\">");

    for (const auto& spec : tw::getParamSpecs())
        text << makeParam (spec.id, spec.defaultValue);

    return text + extra + "</Tarnwell>";
}

juce::String param (const juce::String& id, const juce::String& value, const char* tag = "PARAM")
{
    // The value is pasted in unescaped, so callers can hand the reader any raw text, such as
    // "nan", "inf" or non-numbers.
    return "<" + juce::String (tag) + " id=\"" + id + "\" value=\"" + value + "\"/>";
}

double secondsFor (const std::function<void()>& action)
{
    // steady_clock measures elapsed time without being moved by changes to the system clock.
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

juce::MemoryBlock chunkOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // littleEndianInt reads the four characters as a little-endian int and writeInt writes it back
    // little-endian, so the bytes land in the chunk as "VC2!" in order.
    out.writeInt ((int) juce::ByteOrder::littleEndianInt ("VC2!"));
    const auto utf8 = xmlText.toUTF8();
    // This length counts the terminating zero, one more than the processor's own chunks store: the
    // first test expects their length field plus 9 to equal the chunk size.
    out.writeInt ((int) std::strlen (utf8) + 1);
    out.write (utf8, std::strlen (utf8) + 1);
    out.flush();
    return block;
}

float plainValue (TarnwellAudioProcessor& processor, tw::P index)
{
    return processor.getParameterValue (index);
}

void setPlain (TarnwellAudioProcessor& processor, tw::P index, float value)
{
    auto& param = processor.getParameterObject (index);
    // Goes through the host-facing path: the plain value is mapped into 0..1 and the host is
    // notified, as an automation write would be.
    param.setValueNotifyingHost (param.convertTo0to1 (value));
}
} // namespace

// Each test gets a fresh processor. saved and restore pass whole chunks through the two host
// calls.
class HostState : public ::testing::Test
{
protected:
    juce::MemoryBlock saved()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void restore (const juce::MemoryBlock& block) { processor.setStateInformation (block.getData(), (int) block.getSize()); }

    std::unique_ptr<juce::XmlElement> savedXml() { return juce::AudioProcessor::getXmlFromBinary (saved().getData(), (int) saved().getSize()); }

    TarnwellAudioProcessor processor;
};

TEST_F (HostState, ChunkIsVersionedXmlOfTheWholeTree)
{
    processor.setStateProperty ("uiScale", 1.25);
    const auto block = saved();
    // The eight header bytes come before any text.
    ASSERT_GT (block.getSize(), 8u);

    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // Eight header bytes plus a terminating zero after the text make up the nine.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4) + 9, block.getSize()); // text, then a terminating zero

    auto xml = savedXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Tarnwell");
    EXPECT_EQ (xml->getDoubleAttribute ("uiScale"), 1.25);
    EXPECT_EQ (xml->getNumChildElements(), 263);

    auto* first = xml->getChildElement (0);
    EXPECT_EQ (first->getTagName(), "PARAM");
    EXPECT_TRUE (first->hasAttribute ("id"));
    EXPECT_TRUE (first->hasAttribute ("value"));
}

TEST_F (HostState, RoundTripKeepsEverythingAndRaisesTheGenerationByTwo)
{
    setPlain (processor, tw::filter_cutoff, 2500.0f);
    setPlain (processor, (tw::P) tw::routeParam (3, tw::routeDepth), -40.0f);
    processor.setChainOrder ({ 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 });
    processor.setGridEntry (tw::fxDelay, { 0x0f0f, true });

    const auto block = saved();
    // Read after the save, so the +2 checked below counts only the restore.
    const auto generation = processor.getStateGeneration();

    setPlain (processor, tw::filter_cutoff, 300.0f);
    processor.setChainOrder (tw::defaultChainOrder());
    processor.setGridEntry (tw::fxDelay, {});

    restore (block);

    EXPECT_NEAR (plainValue (processor, tw::filter_cutoff), 2500.0f, 0.5f);
    EXPECT_NEAR (plainValue (processor, (tw::P) tw::routeParam (3, tw::routeDepth)), -40.0f, 0.01f);
    EXPECT_EQ (processor.getChainOrder(), (tw::ChainOrder { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }));
    EXPECT_EQ (processor.getGridEntry (tw::fxDelay), (tw::GridEntry { 0x0f0f, true }));
    EXPECT_EQ (processor.getStateGeneration(), generation + 2);
}

TEST_F (HostState, RootTagIsMatchedIgnoringCaseOnly)
{
    setPlain (processor, tw::P::mix, 10.0f);
    auto xml = savedXml();
    // Only the case of the root tag differs, so this chunk is accepted, and the copied state still
    // carries the program's own spelling.
    xml->setTagName ("TARNWELL");
    xml->getChildByAttribute ("id", "mix")->setAttribute ("value", 70.0);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    restore (block);
    EXPECT_NEAR (plainValue (processor, tw::P::mix), 70.0f, 1.0e-4f);
    EXPECT_EQ (processor.copyState().getType().toString(), "Tarnwell");

    // A different root name is refused: mix stays at 70 and the generation does not move.
    xml->setTagName ("Other");
    xml->getChildByAttribute ("id", "mix")->setAttribute ("value", 20.0);
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    const auto generation = processor.getStateGeneration();
    restore (block);
    EXPECT_NEAR (plainValue (processor, tw::P::mix), 70.0f, 1.0e-4f);
    EXPECT_EQ (processor.getStateGeneration(), generation);
}

TEST_F (HostState, MissingAndNonFiniteValuesTakeTheirDefaults)
{
    setPlain (processor, tw::grain_mix, 90.0f);
    setPlain (processor, tw::delay_feedback, 80.0f);
    setPlain (processor, tw::reverb_size, 10.0f);
    setPlain (processor, tw::P::mix, 33.0f);

    auto xml = savedXml();
    // The missing element and the non-finite texts take the parameter defaults (50, 40 and 60
    // here). "abc" is finite text that parses as 0 and is kept.
    xml->removeChildElement (xml->getChildByAttribute ("id", "grain_mix"), true);
    xml->getChildByAttribute ("id", "delay_feedback")->setAttribute ("value", "inf");
    xml->getChildByAttribute ("id", "reverb_size")->setAttribute ("value", "nan");
    xml->getChildByAttribute ("id", "mix")->setAttribute ("value", "abc"); // reads as 0 and stays

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    restore (block);

    EXPECT_NEAR (plainValue (processor, tw::grain_mix), 50.0f, 1.0e-4f);
    EXPECT_NEAR (plainValue (processor, tw::delay_feedback), 40.0f, 1.0e-4f);
    EXPECT_NEAR (plainValue (processor, tw::reverb_size), 60.0f, 1.0e-4f);
    EXPECT_NEAR (plainValue (processor, tw::P::mix), 0.0f, 1.0e-4f);

    for (int i = 0; i < tw::numParams; ++i)
        EXPECT_TRUE (std::isfinite (processor.getParameterValue (i)));
}

TEST_F (HostState, DamagedChunksChangeNothing)
{
    setPlain (processor, tw::filter_cutoff, 1234.0f);
    processor.setChainOrder ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    const auto before = saved();
    const auto generation = processor.getStateGeneration();

    // Seeded, so the 4,096 bytes of noise are the same on every run.
    juce::Random random (1234);
    juce::MemoryBlock noise (4096);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random.nextInt (256);

    auto truncated = before;
    truncated.setSize (before.getSize() / 2);

    juce::MemoryBlock zeroLength;
    // A header with a zero length field, followed by otherwise valid text.
    zeroLength.append ("VC2!\0\0\0\0<Tarnwell/>", 20);

    // Every chunk here is refused: empty, a bare tag, a length of 5 with no text, a zero length,
    // the first half of a valid chunk, random bytes, a foreign root, a DOCTYPE with an entity
    // declaration, and text that is not XML.
    const juce::MemoryBlock chunks[] = {
        {},
        juce::MemoryBlock ("VC2!", 4),
        juce::MemoryBlock ("VC2!\x05\0\0\0", 8),
        zeroLength,
        truncated,
        noise,
        chunkOf ("<Other><PARAM id=\"filter_cutoff\" value=\"20\"/></Other>"),
        chunkOf ("<!DOCTYPE Tarnwell [<!ENTITY e \"x\">]><Tarnwell><PARAM id=\"filter_cutoff\" value=\"20\"/></Tarnwell>"),
        chunkOf ("not xml at all"),
    };

    for (const auto& chunk : chunks)
    {
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_NEAR (plainValue (processor, tw::filter_cutoff), 1234.0f, 0.5f);
        EXPECT_EQ (processor.getChainOrder(), (tw::ChainOrder { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
        EXPECT_EQ (processor.getStateGeneration(), generation);
    }

    // A null pointer and a negative size are refused too, so the generation stays put.
    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (before.getData(), -1);
    EXPECT_EQ (processor.getStateGeneration(), generation);
}

TEST_F (HostState, AnEmptyStateGivesTableDefaultsDefaultChainAndEmptyGrid)
{
    setPlain (processor, tw::filter_cutoff, 5000.0f);
    processor.setGridEntry (tw::fxCrush, { 3, true });

    // A valid root with no children is an accepted state. Every parameter takes its table default
    // (1000 for filter_cutoff), with the default chain and an empty grid.
    restore (chunkOf ("<Tarnwell/>"));

    EXPECT_NEAR (plainValue (processor, tw::filter_cutoff), 1000.0f, 0.5f);
    EXPECT_EQ (processor.getChainOrder(), tw::defaultChainOrder());
    EXPECT_EQ (processor.getGridEntry (tw::fxCrush), tw::GridEntry {});
}

TEST_F (HostState, StateCallsFromAHostThreadDoNotTearRootProperties)
{
    // A host saves and restores on its own thread while the editor writes a
    // property on the message thread. Every saved chunk must be whole: the
    // chain order and grid as set, and the editor's counter only ever moving
    // forward (a restore puts back what was saved, never something older).
    // The counter is the preset name, a text any number fits.
    tw::ChainOrder order { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 };
    processor.setChainOrder (order);
    processor.setGridEntry (tw::fxDelay, { 0x00ff, true });
    // Read back as the processor formatted them, so the thread can compare the saved attributes as
    // text.
    const auto chainText = processor.getStateProperty (tw::presetProperty::chainOrder);
    const auto gridText = processor.getStateProperty (tw::presetProperty::grid);
    processor.setStateProperty (tw::presetProperty::name, "0");

    std::vector<int> savedCounters;
    std::atomic<bool> done { false };
    // Sixty rounds on another thread, each saving and then restoring what it just saved. Meanwhile
    // this thread keeps writing a rising counter into the preset name.
    juce::Thread::launch ([&]
                          {
                              for (int i = 0; i < 60; ++i)
                              {
                                  juce::MemoryBlock block;
                                  processor.getStateInformation (block);
                                  const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

                                  // Any chunk that fails to parse, or lacks the set chain, grid or
                                  // name, is recorded as -1, which the checks below report as
                                  // torn.
                                  if (xml == nullptr || xml->getStringAttribute ("chainOrder") != chainText.toString()
                                      || xml->getStringAttribute ("grid") != gridText.toString() || ! xml->hasAttribute ("presetName"))
                                      savedCounters.push_back (-1);
                                  else
                                      savedCounters.push_back (xml->getIntAttribute ("presetName"));

                                  processor.setStateInformation (block.getData(), (int) block.getSize());
                              }

                              done = true;
                          });

    int written = 0;

    // Written on this thread only, so written holds the last counter stored when the loop ends.
    while (! done)
        processor.setStateProperty (tw::presetProperty::name, juce::String (++written));

    // savedCounters is filled only by the other thread and read only after done turned true, so
    // the atomic orders those writes before these reads.
    ASSERT_EQ (savedCounters.size(), 60u);
    EXPECT_GT (savedCounters.back(), savedCounters.front()) << "the writes overlapped the saves";

    for (size_t i = 0; i < savedCounters.size(); ++i)
    {
        ASSERT_GE (savedCounters[i], 0) << "chunk " << i << " is torn";
        ASSERT_LE (savedCounters[i], written);

        if (i > 0)
        {
            // A restore puts back a counter no older than the one just saved, so the saved
            // counters never go down.
            ASSERT_GE (savedCounters[i], savedCounters[i - 1]) << "chunk " << i;
        }
    }

    const auto finalCounter = processor.getStateProperty (tw::presetProperty::name).toString().getIntValue();
    // The last write may land before or after the thread's last restore, so either value is a
    // valid end state.
    EXPECT_TRUE (finalCounter == written || finalCounter == savedCounters.back()) << finalCounter;
    EXPECT_EQ (processor.getChainOrder(), order);
    EXPECT_EQ (processor.getGridEntry (tw::fxDelay).pack(), (tw::GridEntry { 0x00ff, true }).pack());
    EXPECT_EQ (processor.getStateProperty (tw::presetProperty::grid), gridText);
}

//==============================================================================
// Chunks as an attacker or a damaged project would hand them over.

TEST_F (HostState, RepeatedIdsCannotBringInNaN)
{
    // Every id twice, the second time as nan: only the first counts, and no
    // value that reaches a parameter is left unrepaired.
    const auto text = stateText ([] (const juce::String& id, float def)
                                 {
                                     // mix gets 1 so the check below can tell that the first value
                                     // won. The second copy of every id is nan.
                                     return param (id, juce::String (id == "mix" ? 1.0f : def)) + param (id, "nan");
                                 });

    tw::test::ProcessorDriver driver;
    driver.prepare();
    const auto chunk = chunkOf (text);
    driver.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_FLOAT_EQ (plainValue (driver.processor, tw::P::mix), 1.0f);

    for (int i = 0; i < tw::numParams; ++i)
        EXPECT_TRUE (std::isfinite (driver.processor.getParameterValue (i)));

    // Once the state is set, processing noise must give only finite samples.
    const auto output = driver.run (tw::test::makeNoise (8192, 0.5f), 512);
    EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float x)
                              {
                                  return std::isfinite (x);
                              }));
}

TEST_F (HostState, OnlyCompleteChunksAreStates)
{
    setPlain (processor, tw::filter_cutoff, 1234.0f);
    const auto block = saved();
    const auto generation = processor.getStateGeneration();

    // Every prefix of a valid chunk, as a host that lost the end would hand it over.
    for (size_t size = 0; size < block.getSize() - 1; ++size)
        processor.setStateInformation (block.getData(), (int) size);

    // And every cut of its text wrapped as a chunk of its own (each cut inside
    // the root's start tag, then a sample of the rest).
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9).trimEnd();
    const auto endOfStartTag = text.indexOfChar ('>');

    // The text skips the 8-byte header and the final zero. Cuts go one character at a time up to
    // the end of the root's start tag, then 17 at a time through the rest.
    for (int length = 0; length < text.length(); length += length <= endOfStartTag ? 1 : 17)
        restore (chunkOf (text.substring (0, length)));

    // Every prefix and every cut was refused: the generation and filter_cutoff are unchanged.
    EXPECT_EQ (processor.getStateGeneration(), generation);
    EXPECT_NEAR (plainValue (processor, tw::filter_cutoff), 1234.0f, 0.5f);
}

TEST_F (HostState, DeepNestingIsRefused)
{
    const auto generation = processor.getStateGeneration();
    // 100,000 nested children, once closed and once left open; neither is accepted.
    const auto deep = "<Tarnwell>" + juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000) + "</Tarnwell>";
    const auto open = "<Tarnwell>" + juce::String::repeatedString ("<a>", 100000);

    for (const auto& text : { deep, open })
    {
        const auto chunk = chunkOf (text);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    EXPECT_EQ (processor.getStateGeneration(), generation);
}

TEST_F (HostState, AStateKeepsWhatTheProgramUsesAndNothingElse)
{
    // A damaged tag, a foreign child, a text child, unknown properties and a
    // repeated id: the state written afterwards holds the defined properties
    // and exactly one PARAM for each parameter.
    const auto text = stateText ([] (const juce::String& id, float def)
                                 {
                                     // The mix element gets a misspelled tag. The extra text adds
                                     // a second mix element, a foreign element and a loose text
                                     // child.
                                     return id == "mix" ? param (id, "10", "PARAX") : param (id, juce::String (def));
                                 },
                                 "<PARAM id=\"mix\" value=\"90\"/><OTHER id=\"nobody\" value=\"1\"/>loose text");
    // uiScale and folded are known properties and must survive; junk and more are not and must be
    // dropped.
    const auto withProperties = text.replace ("<Tarnwell ", "<Tarnwell uiScale=\"1.5\" folded=\"3\" junk=\"x\" more=\"y\" ");

    restore (chunkOf (withProperties));
    EXPECT_FLOAT_EQ (plainValue (processor, tw::P::mix), 10.0f);

    const auto xml = savedXml();
    ASSERT_NE (xml, nullptr);
    // The written state holds exactly one PARAM per parameter, with no copy of the foreign or
    // repeated elements.
    EXPECT_EQ (xml->getNumChildElements(), tw::numParams);

    std::set<juce::String> ids;

    for (const auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.insert (child->getStringAttribute ("id"));
    }

    EXPECT_EQ ((int) ids.size(), tw::numParams);
    EXPECT_FALSE (xml->hasAttribute ("junk") || xml->hasAttribute ("more"));
    EXPECT_EQ (xml->getStringAttribute ("uiScale"), "1.5");
    EXPECT_EQ (xml->getStringAttribute ("folded"), "3");
    // The name comes from stateText, which shows the known properties read in were written back
    // out.
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Outside");
}

TEST_F (HostState, ReadingAndWritingAnyChunkIsQuick)
{
    const auto defaults = [] (const juce::String& id, float def)
    {
        return param (id, juce::String (def));
    };
    juce::MemoryOutputStream manyAttributes;
    manyAttributes << "<Tarnwell";

    // Adds empty attributes until the text is just under 1 MiB.
    for (int i = 0; manyAttributes.getDataSize() < 1024 * 1024 - 32; ++i)
        manyAttributes << " a" << i << "=\"\"";

    // Five large inputs: many attributes, a 15 Mi-character name, 262,000 empty children, a full
    // state with 3,000 foreign children and an unknown attribute, and a full state with a
    // million-character name.
    const juce::String cases[] = {
        manyAttributes.toString() + "/>",
        "<Tarnwell presetName=\"" + juce::String::repeatedString ("x", 15 * 1024 * 1024) + "\"/>",
        "<Tarnwell>" + juce::String::repeatedString ("<a/>", 262000) + "</Tarnwell>",
        stateText (defaults, juce::String::repeatedString ("<x y=\"1\"/>", 3000)).replace ("<Tarnwell ", "<Tarnwell unknown=\"1\" "),
        stateText (defaults).replace ("presetName=\"Outside\"", "presetName=\"" + juce::String::repeatedString ("n", 1000 * 1000) + "\""),
    };

    for (const auto& text : cases)
    {
        const auto chunk = chunkOf (text);
        // Reading and then writing each case must take under a second of wall time, whether the
        // chunk is accepted or refused.
        EXPECT_LT (secondsFor ([&]
                               {
                                   processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
                               }),
                   1.0);

        juce::MemoryBlock written;
        EXPECT_LT (secondsFor ([&]
                               {
                                   processor.getStateInformation (written);
                               }),
                   1.0);
    }

    // The last two were accepted; what they added beyond the state is gone.
    restore (chunkOf (cases[3]));
    // Stays under 16 KiB because the foreign children and unknown attribute of cases[3] are not
    // written back.
    EXPECT_LT (saved().getSize(), 16u * 1024u);
    EXPECT_FALSE (savedXml()->hasAttribute ("unknown"));
}

TEST_F (HostState, OutsideTextIsCheckedBeforeJuceReadsIt)
{
    // Each of these once made JUCE overflow a number, assert or keep a value it
    // should not: the sanitizer and assertion checks of the test run watch them.
    restore (chunkOf (stateText ([] (const juce::String& id, float def)
                                 {
                                     // An exponent far past any double range, so the parameter
                                     // falls back to its default of 60.
                                     return param (id, id == "reverb_size" ? juce::String ("1e99999999999") : juce::String (def));
                                 })));
    EXPECT_FLOAT_EQ (plainValue (processor, tw::reverb_size), 60.0f);

    // Out of range (with a stray text child): clamped to the range.
    for (const auto* value : { "1e30", "-1e30" })
    {
        restore (chunkOf (stateText ([value] (const juce::String& id, float)
                                     {
                                         return param (id, value);
                                     },
                                     "some text")));

        for (int i = 0; i < tw::numParams; ++i)
        {
            const auto& spec = tw::getParamSpecs()[(size_t) i];
            // 1e30 and -1e30 land on every parameter's maximum and minimum, and the stray text
            // child does not stop the restore.
            EXPECT_FLOAT_EQ (plainValue (processor, (tw::P) i), value[0] == '-' ? spec.minValue : spec.maxValue) << spec.id;
        }
    }

    // Invalid UTF-8 in the text: refused whole.
    const auto generation = processor.getStateGeneration();
    auto invalid = chunkOf ("<Tarnwell presetName=\"ab\"/>");
    // Offset 8 skips the header, and text index 22 is the 'a' of the name. 0xc3 opens a two-byte
    // UTF-8 sequence, but the next byte is 'b', not a continuation byte, so the text is invalid
    // and the chunk is refused.
    static_cast<char*> (invalid.getData())[8 + 22] = (char) 0xc3;
    restore (invalid);
    EXPECT_EQ (processor.getStateGeneration(), generation);
}

TEST_F (HostState, EveryParameterReadsBackItsStoredValue)
{
    // A host may leave a switch or a stepped parameter between its steps; a
    // restore must still give every parameter exactly the stored value.
    setPlain (processor, tw::filter_on, 1.0f);
    setPlain (processor, tw::P::mix, 40.0f);
    const auto block = saved();
    const auto stored = savedXml();

    // A normalised value that can fall between the steps of switches and stepped parameters.
    for (int i = 0; i < tw::numParams; ++i)
        processor.getParameterObject (i).setValueNotifyingHost (0.77f);

    restore (block);

    for (int i = 0; i < tw::numParams; ++i)
    {
        const auto& parameter = processor.getParameterObject (i);
        const auto storedValue = (float) stored->getChildByAttribute ("id", parameter.paramID)->getDoubleAttribute ("value");
        // Compared exactly in 0..1 terms: the restore must give the same normalised value that
        // converting the stored plain value gives.
        EXPECT_EQ (parameter.getValue(), parameter.convertTo0to1 (storedValue)) << parameter.paramID;
    }

    // filter_on was saved as 1, so the switch must be fully on again rather than left near 0.77.
    EXPECT_EQ (processor.getParameterObject (tw::filter_on).getValue(), 1.0f);
}

//==============================================================================
// What the program writes, it reads back: every property is held to the shape
// the program itself gives it, so the state it writes stays far inside what
// its reader accepts, whatever it was handed.

TEST_F (HostState, EachPropertyIsHeldToTheShapeTheProgramWrites)
{
    const auto repeated = [] (const char* utf8, int times)
    {
        return juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 (utf8)), times);
    };
    const auto emoji = "\xf0\x9f\x98\x80";

    struct Case
    {
        const char* property;
        juce::String stored;
        std::optional<juce::String> kept; // none: the property is left out
    };

    // Names and packs are cut to 64 characters, counting a four-byte emoji as one. The category is
    // kept only on an exact match, otherwise it reads as empty. Chain and grid are repaired to ten
    // entries. Locked text up to maxLockedLength stays as written, while in the longer cases only
    // the known id remains, once. folded keeps its leading integer and becomes 0 from 1024 up. A
    // non-finite or overflowing uiScale is left out.
    const Case cases[] = {
        { "presetName", repeated ("n", 200000), repeated ("n", 64) },
        { "presetName", repeated (emoji, 65), repeated (emoji, 64) },
        { "presetPack", repeated ("p", 900000), repeated ("p", 64) },
        { "presetCategory", "Glitch", "Glitch" },
        { "presetCategory", "glitch", "" },
        { "presetCategory", repeated ("c", 900000), "" },
        { "chainOrder", "3,3,1", "3,1,6,8,9,0,2,4,5,7" },
        { "chainOrder", repeated ("1,", 400000) + "1", "1,6,8,9,0,3,2,4,5,7" },
        { "grid", "5:1", "5:1,0:0,0:0,0:0,0:0,0:0,0:0,0:0,0:0,0:0" },
        { "grid", repeated ("65535:1,", 100000), repeated ("65535:1,", 9) + "65535:1" },
        { "locked", "x,,MIX, mix,output_gain,mix", "x,,MIX, mix,output_gain,mix" },
        { "locked", repeated ("x", tw::maxLockedLength), repeated ("x", tw::maxLockedLength) },
        { "locked", repeated ("mix,", 200000), "mix" },
        { "locked", repeated ("x,", tw::maxLockedLength) + "output_gain", "output_gain" },
        { "folded", "1023", "1023" },
        { "folded", "1024", "0" },
        { "folded", "2,5", "2" },
        { "folded", repeated ("9", 400000), "0" },
        { "uiScale", "1.5", "1.5" },
        { "uiScale", "nan", std::nullopt },
        { "uiScale", repeated ("9", 400000), std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto generation = processor.getStateGeneration();
        restore (chunkOf ("<Tarnwell " + juce::String (c.property) + "=\"" + c.stored + "\"/>"));
        // Every case is accepted: each property is repaired on its own instead of the whole chunk
        // being refused.
        ASSERT_EQ (processor.getStateGeneration(), generation + 2) << c.property << " was refused";

        const auto property = processor.getStateProperty (c.property);

        if (c.kept.has_value())
            EXPECT_EQ (property.toString(), *c.kept) << c.property << "=" << c.stored.substring (0, 40);
        else
            EXPECT_TRUE (property.isVoid()) << c.property << "=" << c.stored.substring (0, 40);
    }
}

TEST_F (HostState, TheLargestStateItWritesIsReadBackWhole)
{
    // Each property as long as the reader lets it through, in characters that
    // XML writes longest, and every parameter at a value with many digits.
    juce::XmlElement stored ("Tarnwell");
    // XML writes a double quote and an ampersand as multi-byte entities, so these make the written
    // text as long as possible for their length.
    stored.setAttribute ("presetName", juce::String::repeatedString ("\"", 5000));
    stored.setAttribute ("presetPack", juce::String::repeatedString ("&", 5000));
    stored.setAttribute ("presetCategory", "Transitions");
    stored.setAttribute ("locked", juce::String::repeatedString ("&", tw::maxLockedLength));
    stored.setAttribute ("folded", "1023");
    stored.setAttribute ("uiScale", "-1.2345678901234567e-300");
    stored.setAttribute ("chainOrder", "9,8,7,6,5,4,3,2,1,0");
    stored.setAttribute ("grid", juce::String::repeatedString ("65535:1,", 10).dropLastCharacters (1));

    for (const auto& spec : tw::getParamSpecs())
    {
        auto* param = stored.createNewChildElement ("PARAM");
        param->setAttribute ("id", spec.id);
        // A third of the way through each range gives values with many digits.
        param->setAttribute ("value", spec.minValue + (spec.maxValue - spec.minValue) / 3.0);
    }

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (stored, chunk);
    restore (chunk);

    const auto written = saved();
    const auto firstXml = savedXml();
    ASSERT_NE (firstXml, nullptr);
    // The name is cut to 64 quotes before it is written.
    EXPECT_EQ (firstXml->getStringAttribute ("presetName"), juce::String::repeatedString ("\"", 64));
    EXPECT_LT (written.getSize(), tw::hostStateLimits().maxBytes / 16) << "far inside what the reader takes";

    const auto generation = processor.getStateGeneration();
    restore (written);
    EXPECT_EQ (processor.getStateGeneration(), generation + 2);
    // Reading back what the program wrote is accepted and gives XML equivalent to the first write,
    // with attributes in the same order.
    EXPECT_TRUE (savedXml()->isEquivalentTo (firstXml.get(), false));
}

TEST_F (HostState, AtItsCapAChunkIsReadAndOneByteOrElementMoreIsRefused)
{
    const auto limits = tw::hostStateLimits();
    const juce::String head ("<Tarnwell presetName=\""), tail ("\"/>");
    const auto ofBytes = [&] (size_t bytes)
    {
        // Builds a text of exactly the given number of characters, all ASCII, so the same number
        // of bytes.
        return head + juce::String::repeatedString ("x", (int) bytes - head.length() - tail.length()) + tail;
    };
    const auto ofElements = [] (int elements)
    {
        // The root counts as one element, so elements - 1 empty children make up the total.
        return "<Tarnwell presetName=\"x\">" + juce::String::repeatedString ("<a/>", elements - 1) + "</Tarnwell>";
    };

    struct Case
    {
        const char* what;
        juce::String text;
        const char* nameRead; // nullptr: refused
    };

    const auto x64 = juce::String::repeatedString ("x", 64);
    // At each cap the chunk is read, with the long name still cut to 64. One more byte or element
    // and it is refused.
    const Case cases[] = {
        { "at the byte cap", ofBytes (limits.maxBytes), x64.toRawUTF8() },
        { "one byte over", ofBytes (limits.maxBytes + 1), nullptr },
        { "at the element cap", ofElements (limits.maxElements), "x" },
        { "one element over", ofElements (limits.maxElements + 1), nullptr },
    };

    for (const auto& c : cases)
    {
        setPlain (processor, tw::filter_cutoff, 1234.0f);
        processor.setStateProperty (tw::presetProperty::name, "Before");
        // Set before each case, so an accepted case shows against known values.
        const auto generation = processor.getStateGeneration();

        restore (chunkOf (c.text));

        const bool accepted = c.nameRead != nullptr;
        EXPECT_EQ (processor.getStateGeneration(), generation + (accepted ? 2 : 0)) << c.what;
        EXPECT_EQ (processor.getPresetName(), accepted ? juce::String (c.nameRead) : "Before") << c.what;
        // The accepted chunks hold no PARAM elements, so filter_cutoff returns to its default of
        // 1000; a refused chunk keeps 1234.
        EXPECT_NEAR (plainValue (processor, tw::filter_cutoff), accepted ? 1000.0f : 1234.0f, 0.5f) << c.what;
    }
}

TEST (BusLayouts, AcceptMatchingMonoOrStereoOnly)
{
    TarnwellAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    const auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (processor.isBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (processor.isBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    // Mismatched channel sets and layouts beyond stereo are refused.
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
}

TEST (ProcessorIdentity, TheReportedTailCoversTheLargestReverbHeardThroughTheProcessor)
{
    // A host stops calling the processor this long after its input falls
    // silent: the largest undamped room, alone in the chain and fully wet,
    // must have faded 60 dB below its loudest 10 ms by then. (The Delay at
    // its highest feedback rings on for over a minute; the tail does not
    // promise to cover it.)
    tw::test::ProcessorDriver driver;
    auto& processor = driver.processor;
    tw::test::setCleanPatch (processor);
    setPlain (processor, tw::reverb_on, 1.0f);
    setPlain (processor, tw::reverb_size, 100.0f);
    setPlain (processor, tw::reverb_damping, 0.0f);
    setPlain (processor, tw::reverb_mix, 100.0f);
    driver.prepare();

    const auto tail = processor.getTailLengthSeconds();
    const auto rate = driver.sampleRate;
    // A 50 ms noise burst, measured in 10 ms windows. At 48 kHz that is 2,400 and 480 samples.
    const auto burst = (int) (0.05 * rate), window = (int) (0.01 * rate);
    auto input = tw::test::makeNoise ((int) (20.0 * rate), 0.5f); // long enough to hear the room end, whatever is reported
    std::fill (input.begin() + burst, input.end(), 0.0f);

    std::vector<float> right;
    const auto left = driver.run (input, 512, {}, &right);

    std::vector<double> levels;
    for (size_t from = 0; from + (size_t) window <= left.size(); from += (size_t) window)
    {
        auto sum = 0.0;
        // Mean power over both channels in the window, turned into an RMS level below.
        for (auto i = from; i < from + (size_t) window; ++i)
            sum += (double) left[i] * left[i] + (double) right[i] * right[i];
        levels.push_back (std::sqrt (sum / (2.0 * window)));
    }

    const auto loudest = *std::max_element (levels.begin(), levels.end());
    auto lastAudible = levels.size();
    // Walks back from the end past every window 60 dB or more below the loudest. The -200 dB floor
    // keeps a silent window from giving minus infinity.
    while (lastAudible > 0 && juce::Decibels::gainToDecibels (levels[lastAudible - 1] / loudest, -200.0) <= -60.0)
        --lastAudible;

    ASSERT_LT (lastAudible, levels.size()) << "the render is long enough to see the end";
    // The end of the last audible window, counted from the end of the burst.
    const auto decaySeconds = (double) ((int) lastAudible * window - burst) / rate;
    EXPECT_GT (decaySeconds, 8.0) << "the patch rings as the largest room";
    EXPECT_GE (tail, decaySeconds);
    EXPECT_LE (tail, decaySeconds + 2.0) << "no needless silence for the host to render";
}

TEST (ProcessorIdentity, AnswersAsAHostExpects)
{
    TarnwellAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tarnwell");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);

    // Before any block is processed, every base parameter reports -1 from the view.
    for (int p = 0; p < tw::numBaseParams; ++p)
        EXPECT_EQ (processor.getView().getModulatedValue (p), -1.0f);
}
