/*
 * Tests the settings file used by the update code. Cases cover where the file lives, and how
 * readSetting falls back to the caller's defaults on missing, broken or foreign files. Others
 * cover how writeSettings merges new values into existing attributes and keeps their order, which
 * line endings it writes and reads, the size cap on reading and writing, and validation of the
 * stored release. Each test has its own TemporaryHome, inside which getSettingsFile lies, and
 * writeRaw places arbitrary text there to set up a case.
 */
#include "updates/Settings.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace tw::updates
{
namespace
{
    class SettingsFile : public ::testing::Test
    {
    protected:
        // The program folder is created first, since a test may write raw text before any settings
        // exist.
        void writeRaw (const juce::String& text)
        {
            getSettingsFile().getParentDirectory().createDirectory();
            ASSERT_TRUE (getSettingsFile().replaceWithText (text));
        }

        // Raw text, so tests can check line endings and exact bytes, not only parsed values.
        juce::String readRaw() const { return getSettingsFile().loadFileAsString(); }

        test::TemporaryHome home;
        // A link on the maker's host, for values that must pass link validation.
        const juce::String page = "https://" + getMakerHost() + "/tarnwell/1-0-3";
    };

    TEST_F (SettingsFile, LiesInTheProgramsFolder)
    {
        // The file is Settings.xml in the program folder, and that folder is inside the temporary
        // home.
        EXPECT_EQ (getSettingsFile(), home.getProgramFolder().getChildFile ("Settings.xml"));
        EXPECT_TRUE (getSettingsFile().isAChildOf (home.getFolder()));
    }

    TEST_F (SettingsFile, UnreadableFilesGiveTheDefaults)
    {
        struct Case
        {
            const char* what;
            std::optional<juce::String> text; // none: no file at all
        };

        // Every case must give the defaults. The 50,000-deep case stays below the size cap, so it
        // has to be refused while parsing rather than by the size check.
        const Case cases[] = {
            { "missing", std::nullopt },
            { "empty", "" },
            { "not XML", "autoUpdateCheck=0" },
            { "cut off", "<?xml version=\"1.0\"?>\r\n<TARNWELL_SETTINGS autoUpdateCheck=\"0\" lastUpd" },
            { "foreign root", "<OTHER_SETTINGS autoUpdateCheck=\"0\" lastUpdateCheck=\"5\"/>" },
            { "nested 300,000 deep", "<TARNWELL_SETTINGS autoUpdateCheck=\"0\">" + juce::String::repeatedString ("<a>", 300000) },
            { "nested 50,000 deep, within the size cap", "<TARNWELL_SETTINGS autoUpdateCheck=\"0\">" + juce::String::repeatedString ("<a>", 50000) },
        };

        for (const auto& c : cases)
        {
            // Deleted each time, so the missing case really has no file and no case sees the
            // previous case's text.
            getSettingsFile().deleteFile();

            if (c.text.has_value())
                writeRaw (*c.text);

            EXPECT_EQ (readSetting ("autoUpdateCheck", "1"), "1") << c.what;
            EXPECT_EQ (readSetting ("lastUpdateCheck", "0"), "0") << c.what;
            EXPECT_EQ (readSetting ("skippedVersion", {}), "") << c.what;
        }
    }

    TEST_F (SettingsFile, ARootInOtherLetterCaseIsStillRead)
    {
        // (no JUCE assertion either: the test run fails on one)
        writeRaw ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<tarnwell_settings skippedVersion=\"1.0.3\"/>\r\n");

        // The root tag is matched without regard to letter case.
        EXPECT_EQ (readSetting ("skippedVersion", {}), "1.0.3");

        // A write keeps the attribute read from the lower-case root, so that file is merged rather
        // than replaced.
        writeSettings ({ { "autoUpdateCheck", "0" } });
        EXPECT_EQ (readSetting ("skippedVersion", {}), "1.0.3");
        EXPECT_EQ (readSetting ("autoUpdateCheck", "1"), "0");
    }

    TEST_F (SettingsFile, AForeignDocumentIsReplacedNotMerged)
    {
        writeRaw ("<OTHER_SETTINGS skippedVersion=\"1.0.3\"/>");

        // A foreign root is not merged: afterwards the document has the TARNWELL_SETTINGS root and
        // only the one new attribute.
        ASSERT_TRUE (writeSettings ({ { "autoUpdateCheck", "0" } }));

        const auto root = juce::parseXML (getSettingsFile());
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getTagName(), "TARNWELL_SETTINGS");
        EXPECT_EQ (root->getNumAttributes(), 1);
        EXPECT_EQ (readSetting ("skippedVersion", "none"), "none");
    }

    TEST_F (SettingsFile, RoundTripKeepsOtherSettingsAndTheirOrder)
    {
        // There is no program folder yet, so the first write must create it.
        ASSERT_FALSE (home.getProgramFolder().exists());

        ASSERT_TRUE (writeSettings ({ { "skippedVersion", "1.0.3" }, { "autoUpdateCheck", "0" } }));
        // The second write changes autoUpdateCheck in place and adds its new names after the
        // existing ones, in the order given.
        ASSERT_TRUE (writeSettings ({ { "lastUpdateCheck", "1700000000000" },
                                      { "latestVersion", "1.0.4" },
                                      { "latestPage", page },
                                      { "latestMac", "" },
                                      { "latestWindows", "" },
                                      { "autoUpdateCheck", "1" } }));

        EXPECT_EQ (readSetting ("skippedVersion", {}), "1.0.3");
        EXPECT_EQ (readSetting ("autoUpdateCheck", "0"), "1");
        EXPECT_EQ (readSetting ("lastUpdateCheck", "0"), "1700000000000");
        EXPECT_EQ (readSetting ("latestVersion", {}), "1.0.4");
        EXPECT_EQ (readSetting ("latestMac", "default"), ""); // present but empty: not the default

        const auto root = juce::parseXML (getSettingsFile());
        ASSERT_NE (root, nullptr);
        // The order is that of first writing: an attribute that is updated keeps its place.
        const juce::StringArray expectedOrder { "skippedVersion", "autoUpdateCheck", "lastUpdateCheck", "latestVersion",
                                                "latestPage", "latestMac", "latestWindows" };
        ASSERT_EQ (root->getNumAttributes(), expectedOrder.size());

        for (int i = 0; i < expectedOrder.size(); ++i)
            EXPECT_EQ (root->getAttributeName (i), expectedOrder[i]);

        // readStoredRelease gathers the latest* settings into a Release.
        const auto stored = readStoredRelease();
        EXPECT_EQ (stored.version, "1.0.4");
        EXPECT_EQ (stored.page, page);
    }

    TEST_F (SettingsFile, IsWrittenWithCrLfAndReadWithEitherLineEnd)
    {
        ASSERT_TRUE (writeSettings ({ { "autoUpdateCheck", "0" } }));
        const auto written = readRaw();
        // The file starts with an XML declaration naming UTF-8 followed by CR LF, and once every
        // CR LF is removed no bare LF may remain.
        EXPECT_TRUE (written.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << written;
        EXPECT_FALSE (written.replace ("\r\n", "").containsChar ('\n')) << written;

        // Every line ending, a lone CR included, must parse to the same attributes.
        for (auto* lineEnd : { "\r\n", "\n", "\r" })
        {
            writeRaw (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + lineEnd + "<TARNWELL_SETTINGS" + lineEnd
                      + "    autoUpdateCheck=\"0\"" + lineEnd + "    skippedVersion=\"1.0.9\"/>" + lineEnd);

            EXPECT_EQ (readSetting ("autoUpdateCheck", "1"), "0");
            EXPECT_EQ (readSetting ("skippedVersion", {}), "1.0.9");
        }
    }

    TEST_F (SettingsFile, StoredReleaseFieldsAreValidatedWhenRead)
    {
        // The raw file holds an invalid version, a page off the maker's host, and a windows link
        // whose &quot; entities become quotes. Each of those is emptied on reading, while the
        // valid mac link and the skipped version come back as stored.
        writeRaw ("<TARNWELL_SETTINGS latestVersion=\"1.0.4; reboot\" latestPage=\"https://evil.example/\""
                  " latestMac=\""
                  + page + "\" latestWindows=\"https://" + getMakerHost() + "/&quot;$(id)&quot;\""
                                                                            " skippedVersion=\"1.0.4\"/>");

        EXPECT_EQ (readSetting ("latestVersion", "x"), "");
        EXPECT_EQ (readSetting ("latestPage", "x"), "");
        EXPECT_EQ (readSetting ("latestMac", {}), page);
        EXPECT_EQ (readSetting ("latestWindows", "x"), "");
        EXPECT_EQ (readSetting ("skippedVersion", {}), "1.0.4");

        const auto stored = readStoredRelease();
        EXPECT_TRUE (stored.version.isEmpty() && stored.page.isEmpty() && stored.windows.isEmpty());
        EXPECT_EQ (stored.mac, page);
    }

    TEST_F (SettingsFile, TheLargestFileItWritesIsReadBack)
    {
        // The longest answer the update service can get stored: a version and
        // three links as long as they are taken, in characters XML writes
        // longest. A longer version is refused when the answer is read.
        const auto version = "1." + juce::String::repeatedString ("9", maxVersionLength - 2);
        // The link has exactly maxLinkLength characters: page, a question mark and maxLinkLength -
        // page.length() - 1 ampersands.
        const auto link = page + "?" + juce::String::repeatedString ("&", maxLinkLength - page.length() - 1);
        const auto answer = "{\"tarnwell\":{\"version\":\"" + version + "\",\"page\":\"" + link + "\",\"mac\":\"" + link
                            + "\",\"windows\":\"" + link + "\"}}";
        const auto release = Release::parse (answer, "tarnwell");
        ASSERT_EQ (release.version, version);
        ASSERT_EQ (release.windows, link);
        // One more digit takes the version past maxVersionLength, and parse refuses it.
        EXPECT_EQ (Release::parse (answer.replace (version, version + "9"), "tarnwell").version, "");

        ASSERT_TRUE (writeSettings ({ { "autoUpdateCheck", "0" } }));
        // The largest int64 as the last-check time, stored beside the longest version and three
        // longest links.
        ASSERT_TRUE (writeSettings ({ { "lastUpdateCheck", juce::String (std::numeric_limits<juce::int64>::max()) },
                                      { "latestVersion", release.version },
                                      { "latestPage", release.page },
                                      { "latestMac", release.mac },
                                      { "latestWindows", release.windows } }));
        ASSERT_TRUE (writeSettings ({ { "skippedVersion", release.version } })); // the banner's skip

        EXPECT_EQ (readSetting ("autoUpdateCheck", "1"), "0");
        EXPECT_EQ (readSetting ("skippedVersion", {}), version);
        EXPECT_EQ (readStoredRelease().windows, link);
        // Even this fullest file stays under 64 KiB.
        EXPECT_LT (getSettingsFile().getSize(), 64 * 1024) << "far inside what the reader takes";
    }

    TEST_F (SettingsFile, AtItsCapAFileIsReadAndNoWriteGoesPastIt)
    {
        // cap is 256 KiB; fileOf builds a valid document of exactly the given length, which in
        // ASCII is also its byte count.
        constexpr int cap = 256 * 1024;
        const auto fileOf = [] (int bytes)
        {
            const juce::String head ("<TARNWELL_SETTINGS skippedVersion=\"1.0.3\" padding=\""), tail ("\"/>");
            return head + juce::String::repeatedString ("x", bytes - head.length() - tail.length()) + tail;
        };

        // One byte over the cap reads as no settings, and reading leaves the file's size
        // unchanged.
        writeRaw (fileOf (cap + 1));
        EXPECT_EQ (readSetting ("skippedVersion", {}), "");
        EXPECT_EQ (getSettingsFile().getSize(), cap + 1) << "reading leaves the file alone";

        // 200 bytes under the cap reads normally.
        writeRaw (fileOf (cap - 200));
        EXPECT_EQ (readSetting ("skippedVersion", {}), "1.0.3");

        // A write that would take the file past the cap is not made.
        const auto before = readRaw();
        const auto longLink = page + "?" + juce::String::repeatedString ("x", maxLinkLength - page.length() - 1);
        // longLink would add roughly maxLinkLength bytes to a file only 200 bytes under the cap,
        // so the write is refused and the file stays byte for byte the same, while the short write
        // after it still fits.
        EXPECT_FALSE (writeSettings ({ { "latestPage", longLink } }));
        EXPECT_EQ (readRaw(), before);
        EXPECT_TRUE (writeSettings ({ { "autoUpdateCheck", "0" } }));
        EXPECT_EQ (readSetting ("autoUpdateCheck", "1"), "0");
    }

#if JUCE_LINUX // a file-size limit stands in for a full disk
    TEST_F (SettingsFile, AFailedWriteLeavesTheOldFileIntact)
    {
        ASSERT_TRUE (writeSettings ({ { "skippedVersion", "1.0.3" } }));
        const auto before = readRaw();

        // Files may not grow past 4 KiB for a moment: the write of a larger
        // document fails part-way, as on a full disk. A short one stays in JUCE's
        // buffer until the flush, a long one is written at once: both must fail.
        for (const auto size : { 5000, 20000 })
        {
            bool written = true;
            {
                // The limit is scoped to this block, so the checks below run without it.
                test::ScopedFileSizeLimit limit (4096);
                ASSERT_TRUE (limit.isApplied());
                written = writeSettings ({ { "latestPage", juce::String::repeatedString ("x", size) } });
            }

            EXPECT_FALSE (written) << size;
            EXPECT_EQ (readRaw(), before) << size;
            EXPECT_EQ (readSetting ("skippedVersion", {}), "1.0.3");
            // Only one file remains in the folder: the failed write leaves no partial or extra
            // file beside the settings.
            EXPECT_EQ (getSettingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
        }
    }

    TEST_F (SettingsFile, ANamedPipeReadsAsNoSettings)
    {
        // A named pipe stands where the settings file should be; reading must not wait on it and
        // gives the default.
        ASSERT_TRUE (test::makeNamedPipe (getSettingsFile()));
        EXPECT_EQ (readSetting ("autoUpdateCheck", "1"), "1"); // at once: nobody will ever write to it

        // The next write puts a real settings file in its place.
        ASSERT_TRUE (writeSettings ({ { "autoUpdateCheck", "0" } }));
        // writeSettings has put a regular file in the pipe's place, and its value reads back.
        EXPECT_EQ (readSetting ("autoUpdateCheck", "1"), "0");
    }
#endif
} // namespace
} // namespace tw::updates
