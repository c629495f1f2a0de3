#include "TemporaryHome.h"

#include <cstdlib>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
 #include <cwchar>
 #include <stdexcept>
#endif

namespace tw::test
{
namespace
{
#if JUCE_WINDOWS
// JUCE asks the shell for the application-data folder, and the shell reads the
// profile's "User Shell Folders" entry on every call, so rewriting that entry
// moves the folder for this process at once; an empty entry makes the call fail.
constexpr auto shellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr auto appDataEntry = L"AppData";

bool isRunningUnderWine()
{
    return GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::optional<juce::String> readRoot()
{
    // Rewriting the entry on a real Windows profile would move the user's own
    // folder; the test script runs each Windows test run in a fresh Wine prefix.
    if (! isRunningUnderWine())
        throw std::runtime_error ("The Windows tests run under Wine only (scripts/run-windows-tests.sh)");

    WCHAR buffer[1024] {};
    DWORD size = sizeof (buffer) - sizeof (WCHAR);

    if (RegGetValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataEntry,
                      RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                      nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::nullopt;

    return juce::String (buffer);
}

void writeRoot (const juce::String& root)
{
    const auto text = root.toWideCharPointer();
    RegSetKeyValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataEntry, REG_EXPAND_SZ,
                     text, (DWORD) ((std::wcslen (text) + 1) * sizeof (WCHAR)));
}

void removeRoot()
{
    RegDeleteKeyValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataEntry);
}
#else
std::optional<juce::String> readRoot()
{
    if (const char* home = std::getenv ("HOME"))
        return juce::String (home);

    return std::nullopt;
}

void writeRoot (const juce::String& root) { setenv ("HOME", root.toRawUTF8(), 1); }
void removeRoot()                         { unsetenv ("HOME"); }
#endif
} // namespace

ScopedApplicationDataRoot::ScopedApplicationDataRoot (const juce::String& root)
    : previous (readRoot())
{
    writeRoot (root);
}

ScopedApplicationDataRoot::~ScopedApplicationDataRoot()
{
    if (previous.has_value())
        writeRoot (*previous);
    else
        removeRoot();
}

//==============================================================================
TemporaryHome::TemporaryHome()
{
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getNonexistentChildFile ("tarnwell-home", "", false);
    root.emplace (folder.getFullPathName());
    folder.createDirectory();
}

TemporaryHome::~TemporaryHome()
{
    root.reset();
    folder.deleteRecursively();
}

juce::File TemporaryHome::getProgramFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Marrowfield")
        .getChildFile ("Tarnwell");
}
} // namespace tw::test
