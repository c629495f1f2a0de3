#pragma once

// The processor driven directly, through a shared module with its own copy of
// the program's library and of JUCE: the hosting benchmark has a JUCE build of
// its own, with VST3 hosting, which cannot be linked with the library. The
// module keeps its symbols to itself, as the VST3 module does, and this plain
// C interface is all it shows.
#if defined(__GNUC__)
    #define TW_DIRECT_ENGINE_API extern "C" __attribute__ ((visibility ("default")))
#else
    #define TW_DIRECT_ENGINE_API extern "C"
#endif

struct TwDirectEngine;

/** The host state of a new processor with a patch (0 the default preset, 1 the
    heavy patch) written into dest when it fits; returns its size. */
TW_DIRECT_ENGINE_API int twWritePatchState (int patch, void* dest, int capacity);

/** A processor with that state, prepared for the rate and block size, with a
    play head that moves with the audio at 120 bpm. */
TW_DIRECT_ENGINE_API TwDirectEngine* twCreateEngine (double sampleRate, int blockSize, const void* state, int stateSize);

/** Processes one block in place, as a host's audio callback does. */
TW_DIRECT_ENGINE_API void twProcessBlock (TwDirectEngine*, float* const* channels, int numChannels, int numSamples);

TW_DIRECT_ENGINE_API void twDestroyEngine (TwDirectEngine*);
