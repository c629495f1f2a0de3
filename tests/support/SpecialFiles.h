#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX
    #include <csignal>
    #include <sys/resource.h>
    #include <sys/stat.h>

namespace tw::test
{
/** Files may not grow past `bytes` while this lives, as on a nearly full
    disk: a write past the limit fails part-way (SIGXFSZ is ignored, so the
    write returns short instead of ending the process). Restores the previous
    limit and signal handling when it goes. Linux only.
*/
class ScopedFileSizeLimit final
{
public:
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        auto limited = previous;
        limited.rlim_cur = bytes;
        applied = setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    bool isApplied() const noexcept { return applied; }

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
    bool applied = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileSizeLimit)
};

/** Makes a named pipe (nobody writes to it: a plain open for reading blocks). */
inline bool makeNamedPipe (const juce::File& file)
{
    return file.getParentDirectory().createDirectory() && mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}
} // namespace tw::test
#endif
