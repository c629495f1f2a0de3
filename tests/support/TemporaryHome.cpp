#include "TemporaryHome.h"

#include <cstdlib>

#if JUCE_WINDOWS
 #define NOMINMAX
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>
 #include <stdexcept>
#endif

namespace tw::test
{
#if JUCE_WINDOWS
namespace
{
// JUCE asks the shell for the application-data folder, and the shell reads the
// profile's "User Shell Folders" entry on every call, so rewriting that entry
// moves the folder for this process at once.
constexpr auto shellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr auto appDataEntry = L"AppData";

bool isRunningUnderWine()
{
    return GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool readAppDataEntry (juce::String& value)
{
    WCHAR buffer[1024] {};
    DWORD size = sizeof (buffer) - sizeof (WCHAR);

    if (RegGetValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataEntry,
                      RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                      nullptr, buffer, &size) != ERROR_SUCCESS)
        return false;

    value = juce::String (buffer);
    return true;
}

void writeAppDataEntry (const juce::String& value)
{
    const auto text = value.toWideCharPointer();
    RegSetKeyValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataEntry, REG_EXPAND_SZ,
                     text, (DWORD) ((std::wcslen (text) + 1) * sizeof (WCHAR)));
}
} // namespace
#endif

TemporaryHome::TemporaryHome()
{
   #if JUCE_WINDOWS
    // Rewriting the entry on a real Windows profile would move the user's own
    // folder; the test script runs each Windows test run in a fresh Wine prefix.
    if (! isRunningUnderWine())
        throw std::runtime_error ("The Windows tests run under Wine only (scripts/run-windows-tests.sh)");
   #endif

    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("tarnwell-home", "", false);
    folder.createDirectory();

   #if JUCE_WINDOWS
    hadHome = readAppDataEntry (previousHome);
    writeAppDataEntry (folder.getFullPathName());
   #else
    if (const char* home = std::getenv ("HOME"))
    {
        hadHome = true;
        previousHome = home;
    }

    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
   #endif
}

TemporaryHome::~TemporaryHome()
{
   #if JUCE_WINDOWS
    if (hadHome)
        writeAppDataEntry (previousHome);
    else
        RegDeleteKeyValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataEntry);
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
