#include "TemporaryHome.h"

#include <cstdlib>

namespace tw::test
{
TemporaryHome::TemporaryHome()
{
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("tarnwell-home", "", false);
    folder.createDirectory();

    if (const char* home = std::getenv ("HOME"))
    {
        hadHome = true;
        previousHome = home;
    }

   #if JUCE_WINDOWS
    _putenv_s ("HOME", folder.getFullPathName().toRawUTF8());
    _putenv_s ("APPDATA", folder.getFullPathName().toRawUTF8());
   #else
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
   #endif
}

TemporaryHome::~TemporaryHome()
{
   #if JUCE_WINDOWS
    _putenv_s ("HOME", hadHome ? previousHome.toRawUTF8() : "");
   #else
    if (hadHome)
        setenv ("HOME", previousHome.toRawUTF8(), 1);
    else
        unsetenv ("HOME");
   #endif

    folder.deleteRecursively();
}

juce::File TemporaryHome::getProgramFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Marrowfield")
        .getChildFile ("Tarnwell");
}
} // namespace tw::test
