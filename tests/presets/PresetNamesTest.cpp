/*
 * Checks the preset naming rule from two sides. findNameProblem returns an empty string for an
 * accepted name and one exact explaining sentence otherwise. getPresetSaveFile must agree with it,
 * giving the category file built from presetFileName for an accepted name and an empty File for a
 * refused one. A second test pins how presetFileName drops characters a file name can't hold and
 * shortens by whole characters to fit maxFileNameBytes.
 */
#include "presets/PresetNames.h"
#include "presets/PresetFiles.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// Reads the bytes as UTF-8, so each multi-byte escape in the tables below becomes one character
// rather than one per byte.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

TEST (PresetNames, OneRuleSaysWhatIsWrongWithAName)
{
    // Messages are compared as whole strings, so any change of wording in the rule must be made in
    // these expected texts too.
    const juce::String control = "The name holds a control character, such as a tab or a line break.";
    const juce::String direction = "The name holds a character that changes the direction of the text.";
    const juce::String formatting = "The name holds an invisible formatting character.";
    const juce::String invisible = "The name needs at least one visible character.";
    const juce::String device = "Windows keeps this name for a device, as it does CON, NUL, COM1 or LPT1.";
    const juce::String leading = "The name can't begin with \".\" or \"~\".";

    // Each pair is a name and the message findNameProblem must return for it; an empty message
    // means the name is accepted, so several inputs are held to one shared sentence.
    const std::pair<juce::String, juce::String> cases[] = {
        { "Beat 1", {} },
        { "A/B: C?", {} }, // the file name loses what it cannot hold; the name keeps it
        { "Vol.", {} },
        { juce::String::repeatedString (utf8 ("\xf0\x9f\x98\x80"), 64), {} },
        { utf8 ("\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb Coder"), {} }, // an emoji joined by U+200D
        { juce::String::repeatedString ("a", 65), "The name is longer than 64 characters." },
        { "Esc\x1b[31m", control },
        { "Bell\x07", control },
        { "\x01Start", control },
        { "Tab\tName", control },
        { "Del\x7f", control },
        { utf8 ("Next\xc2\x85Line"), control },
        { utf8 ("Line\xe2\x80\xa8Separator"), control },
        { utf8 ("\xe2\x80\xae"
                "kcaP"),
          direction },
        { utf8 ("Mark\xe2\x80\x8f"), direction },
        { utf8 ("\xe2\x81\xa6Isolate"), direction },
        { utf8 ("\xe2\x80\x8b"), formatting },
        { utf8 ("Zero\xe2\x80\x8bWidth"), formatting },
        { utf8 ("\xef\xbb\xbf"), formatting },
        { utf8 ("Soft\xc2\xadHyphen"), formatting },
        { "", invisible },
        { "   ", invisible },
        { utf8 ("\xc2\xa0\xe3\x80\x80"), invisible },
        { utf8 ("\xe2\x80\x8d"), invisible },
        { "?*:", "The name needs a character a file name can hold, not only \" # @ , ; : < > * ^ | ? \\ or /." },
        { "COM1", device },
        { "nul.txt", device },
        { "lpt9.x", device },
        { "C:O:N", device }, // as the file system would store it
        { ".hidden", leading },
        { "~root", leading },
        { "..", leading },
        { "../../x", leading },
    };

    // getPresetSaveFile depends on the presets folder, so the cases run under a TemporaryHome.
    tw::test::TemporaryHome home;

    for (const auto& [name, reason] : cases)
    {
        EXPECT_EQ (tw::findNameProblem (name), reason) << name;

        // Saving follows the rule, and an accepted name is saved under the file
        // name every lookup makes from it.
        const auto target = tw::getPresetSaveFile (name, "User");

        // An accepted name maps to User/ followed by presetFileName(name) under the presets
        // folder; a refused one gives a default-constructed File.
        if (reason.isEmpty())
            EXPECT_EQ (target, tw::getPresetsFolder().getChildFile ("User").getChildFile (tw::presetFileName (name))) << name;
        else
            EXPECT_EQ (target, juce::File()) << name;
    }
}

TEST (PresetNames, FileNamesFitTheFileSystem)
{
    const auto emoji = utf8 ("\xf0\x9f\x98\x80");

    // Slash, colon and question mark are dropped and the space stays; a name made only of such
    // characters gives an empty file name, which is why findNameProblem refuses "?*:".
    EXPECT_EQ (tw::presetFileName ("A/B: C?"), "AB C.twpreset");
    EXPECT_EQ (tw::presetFileName ("?*:"), "");

    // 64 four-byte characters are 256 bytes: the name is shortened by whole
    // characters to fit 255 bytes with its extension.
    const auto fileName = tw::presetFileName (juce::String::repeatedString (emoji, 64));
    // Worked numbers: 61 four-byte characters take 244 bytes, and the 9-byte ".twpreset" brings
    // that to 253, within 255; a 62nd character would make 257.
    EXPECT_EQ (fileName, juce::String::repeatedString (emoji, 61) + ".twpreset");
    EXPECT_LE (fileName.getNumBytesAsUTF8(), (size_t) tw::maxFileNameBytes);
}
} // namespace
