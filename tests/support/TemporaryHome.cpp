#include "TemporaryHome.h"

#include <cstdlib>

#if JUCE_WINDOWS
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #ifndef WIN32_LEAN_AND_MEAN
        #define WIN32_LEAN_AND_MEAN
    #endif
    #include <cwchar>
    #include <iterator>
    #include <stdexcept>
    #include <windows.h>
#endif

namespace tw::test
{
namespace
{
#if JUCE_WINDOWS
    // JUCE asks the shell for the application-data folder, and the shell reads the
    // profile's "User Shell Folders" entry on every call. That entry belongs to the
    // whole Wine prefix, which CTest's parallel test processes share, so it is set
    // once to name an environment variable that the shell expands in the calling
    // process: each test process then moves only its own folder, through its own
    // environment. An empty variable makes the call fail.
    constexpr auto shellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    constexpr auto appDataEntry = L"AppData";
    constexpr auto rootVariable = L"TARNWELL_TEST_APPDATA";
    constexpr auto rootReference = L"%TARNWELL_TEST_APPDATA%";

    bool isRunningUnderWine()
    {
        return GetProcAddress (GetModuleHandleW (L"ntdll.dll"), "wine_get_version") != nullptr;
    }

    juce::String expandEnvironment (const juce::String& text)
    {
        WCHAR buffer[1024] {};
        const auto length = ExpandEnvironmentStringsW (text.toWideCharPointer(), buffer, (DWORD) std::size (buffer));
        return length > 0 && length <= std::size (buffer) ? juce::String (buffer) : juce::String();
    }

    void pointTheEntryAtTheVariable()
    {
        static const bool pointed = []
        {
            // Rewriting the entry on a real Windows profile would move the user's own
            // folder; the test script runs each Windows test run in a fresh Wine prefix.
            if (! isRunningUnderWine())
                throw std::runtime_error ("The Windows tests run under Wine only (scripts/run-windows-tests.sh)");

            WCHAR buffer[1024] {};
            DWORD size = sizeof (buffer) - sizeof (WCHAR);
            juce::String entry;

            if (RegGetValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataEntry,
                              RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                              nullptr, buffer, &size)
                == ERROR_SUCCESS)
                entry = buffer;

            // Outside any scoped root the process keeps the prefix's own folder.
            if (entry.isEmpty() || entry == juce::String (rootReference))
                entry = "%USERPROFILE%\\AppData\\Roaming";

            if (GetEnvironmentVariableW (rootVariable, nullptr, 0) == 0)
                SetEnvironmentVariableW (rootVariable, expandEnvironment (entry).toWideCharPointer());

            RegSetKeyValueW (HKEY_CURRENT_USER, shellFoldersKey, appDataEntry, REG_EXPAND_SZ, rootReference,
                             (DWORD) ((std::wcslen (rootReference) + 1) * sizeof (WCHAR)));
            return true;
        }();

        juce::ignoreUnused (pointed);
    }

    std::optional<juce::String> readRoot()
    {
        pointTheEntryAtTheVariable();
        WCHAR buffer[1024] {};
        SetLastError (ERROR_SUCCESS);
        const auto length = GetEnvironmentVariableW (rootVariable, buffer, (DWORD) std::size (buffer));

        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return std::nullopt;

        return juce::String (buffer);
    }

    void writeRoot (const juce::String& root)
    {
        pointTheEntryAtTheVariable();
        SetEnvironmentVariableW (rootVariable, root.toWideCharPointer());
    }

    void removeRoot()
    {
        SetEnvironmentVariableW (rootVariable, nullptr);
    }
#else
    std::optional<juce::String> readRoot()
    {
        if (const char* home = std::getenv ("HOME"))
            return juce::String (home);

        return std::nullopt;
    }

    void writeRoot (const juce::String& root) { setenv ("HOME", root.toRawUTF8(), 1); }
    void removeRoot() { unsetenv ("HOME"); }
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
    // A random name: test processes run in parallel, and two of them asking
    // for the same "next free" name at once would share (and delete) one folder.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                 .getChildFile ("tarnwell-home-" + juce::String::toHexString (juce::Random().nextInt64()));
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
