/*
 * Tests installPresetPack, which unpacks a zip-format .twpack into Packs/<name>/<category>/ under
 * the presets folder, and installPackIntoPresetsFolder, which reports the outcome in words. The
 * fixture gives each test a TemporaryHome and writes packs into its Downloads folder.
 * writtenFiles() counts every file outside Downloads, so a test can prove what the installer wrote
 * or left behind. install() clears packName and error before each call, so they reflect only that
 * call. Packs are built in memory with juce::ZipFile::Builder; lieAboutSizes can make their
 * headers understate sizes, and smallLimits keeps the size cases small.
 */
#include "core/PluginProcessor.h"
#include "presets/PresetFiles.h"
#include "presets/PresetOperations.h"
#include "presets/PresetPacks.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using tw::test::TemporaryHome;

// The CRLF line endings let the first install test check that installed files hold line feeds
// only.
const juce::String presetText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<Tarnwell presetName=\"A\">\r\n  <PARAM id=\"mix\" value=\"50\"/>\r\n</Tarnwell>\r\n";

using Entries = std::vector<std::pair<juce::String, juce::MemoryBlock>>;

juce::MemoryBlock bytesOf (const juce::String& text)
{
    // Holds the text's UTF-8 bytes without the terminating null.
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

/** A pack's zip bytes, deflated, entries in the given order. */
juce::MemoryBlock zipBytes (const Entries& entries)
{
    // Entries are deflated at level 9 with a fixed time, so a given list always gives the same
    // bytes.
    juce::ZipFile::Builder builder;

    for (const auto& [name, data] : entries)
        builder.addEntry (new juce::MemoryInputStream (data, true), 9, name, juce::Time (2024, 0, 1, 0, 0));

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

/** Makes every central-directory record claim this uncompressed size. */
void lieAboutSizes (juce::MemoryBlock& zip, uint32_t claimedSize)
{
    // Offset 24 of a ZIP central-directory record is its uncompressed-size field. The bound i + 28
    // keeps the four bytes at offsets 24 to 27 inside the block.
    auto* bytes = static_cast<uint8_t*> (zip.getData());

    // Each value is stored little-endian, one byte at a time. A claim of 100 writes the bytes 100,
    // 0, 0, 0.
    for (size_t i = 0; i + 28 <= zip.getSize(); ++i)
        if (juce::ByteOrder::littleEndianInt (bytes + i) == 0x02014b50)
            for (int b = 0; b < 4; ++b)
                bytes[i + 24 + (size_t) b] = (uint8_t) (claimedSize >> (8 * b));
}

/** A preset whose text unpacks to about `size` bytes but deflates to little. */
juce::MemoryBlock paddedPreset (size_t size)
{
    // The text is `size` spaces between a 27-byte head and an 11-byte tail, so it is size + 38
    // bytes long. A run of one repeated byte deflates to a tiny entry.
    juce::MemoryOutputStream out;
    out << "<Tarnwell presetName=\"Big\">";
    out.writeRepeatedByte (' ', size);
    out << "</Tarnwell>";
    return out.getMemoryBlock();
}

/** Limits far below the real ones, so that fixtures crossing them stay small
    and quick to pack and unpack; the installer treats them as it treats the
    defaults. */
tw::PackLimits smallLimits()
{
    tw::PackLimits limits;
    limits.maxPresetBytes = 4096;
    limits.maxManifestBytes = 1024;
    limits.maxEntries = 24;
    limits.maxTotalBytes = 64 * 1024;
    return limits;
}

juce::String repeated (const char* utf8, int times)
{
    // Reads the bytes as UTF-8, so a multi-byte sequence becomes one character.
    // repeated("\xc3\xa9", 65) is 65 characters but 130 bytes.
    return juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 (utf8)), times);
}

class PackInstall : public ::testing::Test
{
protected:
    // Packs go into Downloads, which writtenFiles leaves out.
    juce::File writePack (const juce::String& fileName, const juce::MemoryBlock& bytes)
    {
        auto file = home.getFolder().getChildFile ("Downloads").getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    juce::File writePack (const juce::String& fileName, const Entries& entries)
    {
        return writePack (fileName, zipBytes (entries));
    }

    // The default `{}` gives the installer's own limits.
    int install (const juce::File& pack, const tw::PackLimits& limits = {})
    {
        packName = {};
        error = {};
        return tw::installPresetPack (pack, tw::getPresetsFolder(), packName, error, limits);
    }

    juce::File packsFolder() const { return tw::getPresetsFolder().getChildFile ("Packs"); }

    /** Every file under the temporary home outside Downloads: what the installer wrote. */
    juce::Array<juce::File> writtenFiles() const
    {
        juce::Array<juce::File> result;

        for (const auto& f : home.getFolder().findChildFiles (juce::File::findFiles, true, "*"))
            if (! f.isAChildOf (home.getFolder().getChildFile ("Downloads")))
                result.add (f);

        return result;
    }

    TemporaryHome home;
    juce::String packName, error;
};

TEST_F (PackInstall, GoodPackInstallsIntoItsFolderWithLineFeedsOnly)
{
    const auto pack = writePack ("My Pack.twpack", { { "Gates/A.twpreset", bytesOf (presetText) },
                                                     { "Space/B.twpreset", bytesOf (presetText) } });

    EXPECT_EQ (install (pack), 2);
    EXPECT_EQ (packName, "My Pack");
    EXPECT_TRUE (error.isEmpty());

    const auto a = packsFolder().getChildFile ("My Pack/Gates/A.twpreset");
    EXPECT_TRUE (a.existsAsFile());
    EXPECT_TRUE (packsFolder().getChildFile ("My Pack/Space/B.twpreset").existsAsFile());
    // The installed file equals the pack's text with every carriage return removed.
    EXPECT_EQ (a.loadFileAsString(), presetText.removeCharacters ("\r"));
    // Exactly two files exist: nothing else under the home remains after the install.
    EXPECT_EQ (writtenFiles().size(), 2);
}

TEST_F (PackInstall, ManifestNamesThePackWhenValid)
{
    // The manifest's name is trimmed and loses its "/". When the name is blank, the root tag is
    // wrong or the text is not XML, the pack file's name "Fallback" is used instead.
    const std::pair<const char*, const char*> cases[] = {
        { "<tarnwell_pack name=\"  Club  Pack \"/>", "Club  Pack" }, // root in any case, outer blanks trimmed
        { "<TARNWELL_PACK name=\"A/B\"/>", "AB" },
        { "<TARNWELL_PACK name=\"   \"/>", "Fallback" }, // blank: the file name serves
        { "<OTHER name=\"X\"/>", "Fallback" },
        { "not xml", "Fallback" },
    };

    for (const auto& [manifest, expected] : cases)
    {
        const auto pack = writePack ("Fallback.twpack", { { "Pack.xml", bytesOf (manifest) },
                                                          { "Gates/A.twpreset", bytesOf (presetText) } });
        EXPECT_EQ (install (pack), 1) << manifest;
        EXPECT_EQ (packName, expected) << manifest;
        // The preset lands in the folder named by the chosen name.
        EXPECT_TRUE (packsFolder().getChildFile (expected).getChildFile ("Gates/A.twpreset").existsAsFile()) << manifest;
    }

    // Only "Pack.xml" spelt exactly is the manifest.
    const auto lower = writePack ("Fallback.twpack", { { "pack.xml", bytesOf ("<TARNWELL_PACK name=\"X\"/>") },
                                                       { "Gates/A.twpreset", bytesOf (presetText) } });
    install (lower);
    EXPECT_EQ (packName, "Fallback");
}

TEST_F (PackInstall, UnusablePackNamesAreRefusedSayingWhy)
{
    const juce::String leading = "The name can't begin with \".\" or \"~\".";
    const juce::String device = "Windows keeps this name for a device, as it does CON, NUL, COM1 or LPT1.";
    const juce::String ending = "The name can't end with \".\" or hold \"..\".";
    const juce::String control = "The name holds a control character, such as a tab or a line break.";

    // Each name fails one check, paired with the reason expected after "The pack has no usable
    // name. ". The 65 two-byte characters fail on their count. The 64 four-byte characters pass
    // the count but exceed a folder name's bytes.
    const std::pair<juce::String, juce::String> cases[] = {
        { "...", leading },
        { "..", leading },
        { ".hidden", leading },
        { "~", leading },
        { "~root", leading },
        { "../../evil", leading },
        { "CON", device },
        { "con.txt", device },
        { "Lpt1", device },
        { repeated ("COM\xc2\xb9", 1), device }, // Windows reads superscript digits too
        { repeated ("lpt\xc2\xb2.x", 1), device },
        { repeated ("Com\xc2\xb3", 1), device },
        { "Trailing.", ending },
        { "Dot. .", ending },
        { "A..B", ending },
        { "Bell\x07", control },
        { "Tab\tName", control },
        { repeated ("Next\xc2\x85Line", 1), control },
        { repeated ("\xe2\x80\xae"
                    "kcaP",
                    1),
          "The name holds a character that changes the direction of the text." },
        { repeated ("\xe2\x80\x8b", 1), "The name holds an invisible formatting character." },
        { repeated ("\xe3\x80\x80", 3), "The name needs at least one visible character." },
        { repeated ("\xc3\xa9", 65), "The name is longer than 64 characters." },
        { repeated ("\xf0\x9f\x98\x80", 64), "The name is too long for a folder name." }, // 256 bytes
    };

    for (const auto& [name, reason] : cases)
    {
        // The tab goes in as a character reference, so the manifest's text holds no raw tab.
        const auto manifest = "<TARNWELL_PACK name=\"" + name.replace ("\t", "&#9;") + "\"/>";
        const auto pack = writePack ("x.twpack", { { "Pack.xml", bytesOf (manifest) },
                                                   { "Gates/A.twpreset", bytesOf (presetText) } });
        EXPECT_EQ (install (pack), 0) << name;
        EXPECT_EQ (error, "The pack has no usable name. " + reason) << name;
    }

    // A file name is checked the same way when no manifest names the pack.
    EXPECT_EQ (install (writePack (".twpack", { { "Gates/A.twpreset", bytesOf (presetText) } })), 0);
    EXPECT_EQ (error, "The pack has no usable name. " + leading);

    // None of the refused packs wrote a file.
    EXPECT_TRUE (writtenFiles().isEmpty());
}

TEST_F (PackInstall, SkipsEveryEntryThatIsNotASafePresetOfACategory)
{
    const auto limits = smallLimits();

    // Each entry breaks one condition: path shape, category or its case, file name, extension,
    // size, content, encoding or escaping the folder. The pack therefore installs nothing.
    const Entries skipped {
        { "Club Pack/Gates/A.twpreset", bytesOf (presetText) }, // three parts
        { "A.twpreset", bytesOf (presetText) },                 // one part
        { "gates/A.twpreset", bytesOf (presetText) },           // category in the wrong case
        { "Other/A.twpreset", bytesOf (presetText) },
        { "Gates/._A.twpreset", bytesOf (presetText) },
        { "Gates/A.xml", bytesOf (presetText) },
        { "Gates/Big.twpreset", paddedPreset ((size_t) limits.maxPresetBytes * 2) },
        { "Gates/Text.twpreset", bytesOf ("just text") },
        { "Gates/Wrong.twpreset", bytesOf ("<PRESET/>") },
        { "Gates/Entity.twpreset", bytesOf ("<!DOCTYPE Tarnwell [<!ENTITY a \"aaaa\">]><Tarnwell n=\"&a;\"/>") },
        { "../Gates/Up.twpreset", bytesOf (presetText) },
        { "Gates/../../Up.twpreset", bytesOf (presetText) },
        { "/Gates/Root.twpreset", bytesOf (presetText) },
        { "Gates\\..\\..\\Up.twpreset", bytesOf (presetText) },
        { "Gates/~Home.twpreset", bytesOf (presetText) },
        { "Gates/A..B.twpreset", bytesOf (presetText) },
        { "Gates/CON.twpreset", bytesOf (presetText) },
        { "Gates/nul .twpreset", bytesOf (presetText) },
        { "Gates/Tab\t.twpreset", bytesOf (presetText) },
        { juce::CharPointer_UTF8 ("Gates/COM\xc2\xb9.twpreset"), bytesOf (presetText) }, // superscript digit: a device too
        { "Gates/NotUtf8.twpreset", juce::MemoryBlock ("<Tarnwell n=\"\xff\"/>", 17) },
    };

    // With every entry skipped, the pack is reported as holding no presets.
    EXPECT_EQ (install (writePack ("Skips.twpack", skipped), limits), 0);
    EXPECT_EQ (error, "It contains no Tarnwell presets.");
    EXPECT_TRUE (writtenFiles().isEmpty());
}

TEST_F (PackInstall, DeeplyNestedPresetsAreSkipped)
{
    // 900 KB of elements 300,000 deep: within the size limit, but JUCE's
    // parser would overflow the stack.
    const auto deep = bytesOf ("<Tarnwell>" + juce::String::repeatedString ("<a>", 300000));
    EXPECT_EQ (install (writePack ("Deep.twpack", { { "Gates/Deep.twpreset", deep } })), 0);
    EXPECT_EQ (error, "It contains no Tarnwell presets.");
}

#if ! JUCE_WINDOWS // there, the whole path's 260-character limit comes first
TEST_F (PackInstall, LongEntryNamesAreShortenedToFitTheDisk)
{
    // 125 two-byte characters: within the 128-character cut, over 255 bytes
    // once a temporary or final name is made of them.
    const auto name = repeated ("\xc3\xa9", 125);
    // 125 é's are 250 bytes; with ".twpreset" the name reaches 259 bytes, beyond a 255-byte file
    // name.
    const auto pack = writePack ("Long.twpack", { { "Gates/" + name + ".twpreset", bytesOf (presetText) } });

    EXPECT_EQ (install (pack), 1) << error;

    const auto files = packsFolder().getChildFile ("Long/Gates").findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (files.size(), 1);
    // The name was shortened to fit, and it keeps the extension so it is still found as a preset.
    EXPECT_LE (files[0].getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (files[0].getFileName().endsWith (".twpreset"));
}
#endif

#if JUCE_LINUX
TEST_F (PackInstall, APresetCutShortIsNotCountedAndNotLeftBehind)
{
    // The 8,038-byte preset cannot be written under the 4096-byte limit, while the small one fits.
    const auto big = paddedPreset (8000);
    const auto pack = writePack ("Full.twpack", { { "Gates/Big.twpreset", big }, { "Gates/Small.twpreset", bytesOf (presetText) } });

    int installed = 0;
    {
        tw::test::ScopedFileSizeLimit limit (4096); // as on a disk with 4 KB left
        ASSERT_TRUE (limit.isApplied());
        installed = install (pack);
    }

    EXPECT_EQ (installed, 1);
    EXPECT_FALSE (packsFolder().getChildFile ("Full/Gates/Big.twpreset").exists());
    // Only Small remains; the partly written Big file was removed rather than kept.
    EXPECT_EQ (writtenFiles().size(), 1);
}

TEST_F (PackInstall, ANamedPipeIsNoPack)
{
    const auto pipe = home.getFolder().getChildFile ("Downloads/Pipe.twpack");
    ASSERT_TRUE (tw::test::makeNamedPipe (pipe));
    // The pipe is refused as no pack instead of being read.
    EXPECT_EQ (install (pipe), 0); // at once: nobody will ever write to it
    EXPECT_EQ (error, "This file isn't a Tarnwell preset pack (.twpack).");
}
#endif

TEST_F (PackInstall, BackslashesAndUpperCaseExtensionsAreAccepted)
{
    // Backslash separators are read like slashes. The upper-case extension is accepted and keeps
    // its case on disk.
    const auto pack = writePack ("P.twpack", { { "Gates\\A.twpreset", bytesOf (presetText) },
                                               { "Lo-Fi/B.TWPRESET", bytesOf (presetText) } });
    EXPECT_EQ (install (pack), 2);
    EXPECT_TRUE (packsFolder().getChildFile ("P/Gates/A.twpreset").existsAsFile());
    EXPECT_TRUE (packsFolder().getChildFile ("P/Lo-Fi/B.TWPRESET").existsAsFile());
}

TEST_F (PackInstall, CountsOnlyFilesReallyWritten)
{
    // A file where the category folder belongs makes that entry's write fail.
    packsFolder().getChildFile ("P/Space").create();

    // A file already stands where Space's folder goes, so that entry fails. Gates/A appears twice
    // but is one file.
    const auto pack = writePack ("P.twpack", { { "Gates/A.twpreset", bytesOf (presetText) },
                                               { "Space/B.twpreset", bytesOf (presetText) },
                                               { "Gates/A.twpreset", bytesOf (presetText) } }); // the same file again
    // The count is 1, since only Gates/A was written.
    EXPECT_EQ (install (pack), 1);

    const auto onlyFailing = writePack ("P.twpack", { { "Space/B.twpreset", bytesOf (presetText) } });
    EXPECT_EQ (install (onlyFailing), 0);
    EXPECT_EQ (error, "It contains no Tarnwell presets.");
}

TEST_F (PackInstall, NeverWritesThroughALinkedFolder)
{
    const auto outside = home.getFolder().getChildFile ("Elsewhere");
    outside.createDirectory();
    packsFolder().getChildFile ("Linked").createDirectory();
    // Makes Packs/Linked/Gates a link to Elsewhere, so a pack named Linked would write outside the
    // presets folder through it.
    const bool linked = outside.createSymbolicLink (packsFolder().getChildFile ("Linked/Gates"), true);

#if JUCE_WINDOWS
    // Windows lets only privileged or developer-mode accounts create symbolic links.
    if (! linked)
        GTEST_SKIP() << "this account cannot create symbolic links";
#endif

    ASSERT_TRUE (linked);

    EXPECT_EQ (install (writePack ("Linked.twpack", { { "Gates/A.twpreset", bytesOf (presetText) } })), 0);
    // The install was refused and nothing appeared in the linked folder.
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PackInstall, SizesAreJudgedOnTheBytesRead)
{
    const auto limits = smallLimits();

    // A header that claims 100 bytes for an entry that unpacks to three times the limit.
    auto lying = zipBytes ({ { "Gates/Bomb.twpreset", paddedPreset ((size_t) limits.maxPresetBytes * 3) } });
    // The header claims 100 bytes for 12,326 real ones, so only counting while unpacking catches
    // it.
    lieAboutSizes (lying, 100);
    EXPECT_EQ (install (writePack ("Bomb.twpack", lying), limits), 0);
    EXPECT_EQ (error, "It contains no Tarnwell presets.");

    // Just under the limit is fine, even when the header understates it.
    auto fits = zipBytes ({ { "Gates/Fits.twpreset", paddedPreset ((size_t) limits.maxPresetBytes - 100) } });
    lieAboutSizes (fits, 10);
    // 4,034 bytes fit under 4096, so the entry installs although its header claims just 10.
    EXPECT_EQ (install (writePack ("Fits.twpack", fits), limits), 1);

    // An oversized manifest is ignored rather than read whole.
    juce::MemoryOutputStream bigManifest;
    bigManifest << "<TARNWELL_PACK name=\"Big\">";
    bigManifest.writeRepeatedByte (' ', (size_t) limits.maxManifestBytes);
    // The spaces alone fill maxManifestBytes, so the tags push the manifest over it. It is
    // ignored, and the pack takes the file name "Small".
    bigManifest << "</TARNWELL_PACK>";
    EXPECT_EQ (install (writePack ("Small.twpack", { { "Pack.xml", bigManifest.getMemoryBlock() },
                                                     { "Gates/A.twpreset", bytesOf (presetText) } }),
                        limits),
               1);
    EXPECT_EQ (packName, "Small");

    // The real limit is the pack format's 1 MiB a preset: one byte more is skipped unread.
    EXPECT_EQ (install (writePack ("Real.twpack", { { "Gates/Big.twpreset", paddedPreset (1024 * 1024) } })), 0);
}

TEST_F (PackInstall, TheLargestPresetItInstallsLoadsAndOneByteMoreIsSkipped)
{
    const auto ofBytes = [] (size_t bytes)
    {
        const juce::String head ("<Tarnwell presetName=\"Big\">"), tail ("</Tarnwell>");
        // Head and tail are ASCII, so the result is exactly `bytes` long. ofBytes(cap) holds cap -
        // 38 spaces.
        return bytesOf (head + juce::String::repeatedString (" ", (int) bytes - head.length() - tail.length()) + tail);
    };
    const auto cap = (size_t) tw::PackLimits().maxPresetBytes;
    const auto installed = packsFolder().getChildFile ("Big/Gates/A.twpreset");

    ASSERT_EQ (install (writePack ("Big.twpack", { { "Gates/A.twpreset", ofBytes (cap) } })), 1);
    EXPECT_EQ (installed.getSize(), (juce::int64) cap);

    TarnwellAudioProcessor processor;
    EXPECT_TRUE (tw::loadPresetFile (processor, installed)) << "the preset reader takes what the installer writes";
    // The name comes from the installed file, so the reader accepted a preset at the installer's
    // full cap.
    EXPECT_EQ (processor.getPresetName(), "Big");

    // One byte more: skipped, and the preset installed before stays as it was.
    EXPECT_EQ (install (writePack ("Big.twpack", { { "Gates/A.twpreset", ofBytes (cap + 1) } })), 0);
    EXPECT_EQ (error, "It contains no Tarnwell presets.");
    // The refused larger copy did not overwrite the earlier install.
    EXPECT_EQ (installed.getSize(), (juce::int64) cap);
}

TEST_F (PackInstall, ManySmallBombsStopAtTheTotalBudget)
{
    // Each entry passes the per-preset limit, but together they unpack to far
    // more than a pack may: the installation ends with an error.
    const auto limits = smallLimits();
    const auto padded = paddedPreset ((size_t) limits.maxPresetBytes - 100);
    // 3 * 65536 / 4096 = 48, halved to 24 entries of 4,034 bytes each: 96,816 bytes against a
    // 65,536-byte budget. 24 is also exactly maxEntries, so the entry count alone does not refuse
    // the pack.
    const auto count = (int) (3 * limits.maxTotalBytes / limits.maxPresetBytes) / 2; // 1.5 times the budget
    Entries entries;

    for (int i = 0; i < count; ++i)
        entries.push_back ({ "Gates/P" + juce::String (i) + ".twpreset", padded });

    const auto honest = zipBytes (entries);
    EXPECT_EQ (install (writePack ("Honest.twpack", honest), limits), 0);
    EXPECT_EQ (error, "The pack is too large to install.");
    // The honest headers let the pack be refused before any entry is unpacked.
    EXPECT_TRUE (writtenFiles().isEmpty()); // refused before anything was written

    auto lying = honest;
    lieAboutSizes (lying, 100);
    EXPECT_EQ (install (writePack ("Lying.twpack", lying), limits), 0);
    EXPECT_EQ (error, "The pack is too large to install.");
    // With understated headers the budget is only passed while unpacking. Some files may be
    // written first, but never all 24.
    EXPECT_LT (writtenFiles().size(), count);
}

TEST_F (PackInstall, ThousandsOfEntriesAreRefused)
{
    Entries entries;

    const auto limits = smallLimits();

    // The loop runs from 0 to maxEntries inclusive: 25 entries, one over the limit of 24.
    for (int i = 0; i <= limits.maxEntries; ++i)
        entries.push_back ({ "Gates/P" + juce::String (i) + ".twpreset", bytesOf (presetText) });

    EXPECT_EQ (install (writePack ("Crowd.twpack", entries), limits), 0);
    EXPECT_EQ (error, "The pack is too large to install.");
    EXPECT_TRUE (writtenFiles().isEmpty());
}

TEST_F (PackInstall, FilesThatAreNoArchiveReportSo)
{
    const auto text = writePack ("x.twpack", bytesOf ("hello"));
    // A valid zip with no entries is refused like a file that is no zip at all.
    const auto empty = writePack ("empty.twpack", zipBytes ({}));
    const auto missing = home.getFolder().getChildFile ("missing.twpack");

    for (const auto& file : { text, empty, missing })
    {
        EXPECT_EQ (install (file), 0) << file.getFileName();
        EXPECT_EQ (error, "This file isn't a Tarnwell preset pack (.twpack).");
    }
}

TEST_F (PackInstall, TheReportTellsTheOutcome)
{
    const auto installed = tw::installPackIntoPresetsFolder (writePack ("One.twpack", { { "Gates/A.twpreset", bytesOf (presetText) } }));
    EXPECT_TRUE (installed.installed);
    EXPECT_EQ (installed.title, "Preset pack installed");
    // The message gives the pack's name, its preset count and where the presets appear.
    EXPECT_EQ (installed.message, "One: 1 presets.\n\nYou'll find them in the preset menu, under PRESET PACKS.");
    EXPECT_TRUE (packsFolder().getChildFile ("One/Gates/A.twpreset").existsAsFile());

    const auto refused = tw::installPackIntoPresetsFolder (writePack ("x.twpack", bytesOf ("hello")));
    EXPECT_FALSE (refused.installed);
    EXPECT_EQ (refused.title, "Install preset pack");
    // The refusal names the pack file and gives the installer's reason.
    EXPECT_EQ (refused.message, "Tarnwell could not install x.twpack.\n\nThis file isn't a Tarnwell preset pack (.twpack).");
}

TEST_F (PackInstall, ReinstallingMergesIntoTheSameFolder)
{
    install (writePack ("M.twpack", { { "Gates/Old.twpreset", bytesOf (presetText) } }));
    // Reinstalling a pack of the same name adds to its folder, and presets from the earlier
    // install stay.
    EXPECT_EQ (install (writePack ("M.twpack", { { "Gates/New.twpreset", bytesOf (presetText) } })), 1);
    EXPECT_TRUE (packsFolder().getChildFile ("M/Gates/Old.twpreset").existsAsFile());
    EXPECT_TRUE (packsFolder().getChildFile ("M/Gates/New.twpreset").existsAsFile());
}
} // namespace
