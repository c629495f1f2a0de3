// Counts heap operations made on the calling thread while the processor runs
// processBlock. This program replaces the global allocation functions (and,
// outside sanitizer builds, the C allocator), so it is kept apart from the
// other tests.
#include "tests/core/ProcessorDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
// Set only around the call being measured, so heap use by setup, gtest or the filling of buffers
// is not counted, and thread_local keeps other threads' allocations out of the count.
thread_local bool countingHeap = false;
thread_local long heapOperations = 0;

// Every allocation and release path below calls this, so a single new followed by delete counts at
// least twice.
void noteHeapOperation() noexcept
{
    if (countingHeap)
        ++heapOperations;
}

void* allocateOrNull (std::size_t size) noexcept
{
    noteHeapOperation();
    // A zero-byte request is raised to one byte so that a successful operator new never hands back
    // null, which allocateOrThrow would treat as failure. Outside sanitizer builds std::malloc
    // reaches the replacement malloc further down, which counts the same operation a second time.
    return std::malloc (size == 0 ? 1 : size);
}

// The throwing forms of operator new must report failure with std::bad_alloc rather than null.
void* allocateOrThrow (std::size_t size)
{
    if (auto* p = allocateOrNull (size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteHeapOperation();
    void* p = nullptr;

    // posix_memalign needs an alignment that is a power of two and a multiple of sizeof(void*), so
    // smaller requests are raised. For example, alignment 4 on a 64-bit build becomes 8. Size zero
    // becomes one as above.
    if (posix_memalign (&p, std::max ((std::size_t) alignment, sizeof (void*)), size == 0 ? 1 : size) != 0)
        throw std::bad_alloc();

    return p;
}

void release (void* p) noexcept
{
    // Deleting a null pointer is not counted, so code that deletes null pointers in processBlock
    // does not fail a zero-count test.
    if (p != nullptr)
        noteHeapOperation();

    std::free (p);
}
} // namespace

// Every global form of new is replaced: the throwing ones share allocateOrThrow, and the nothrow
// ones return null through allocateOrNull.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
// Every form of delete, sized and aligned, goes through release. The size and alignment are
// ignored because std::free needs neither, and the aligned blocks came from posix_memalign, whose
// memory free accepts.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
// JUCE's own buffers come from the C allocator, so it is watched too (the
// sanitizers own it in their builds, where only the operators are watched).
extern "C"
{
    // glibc's internal entry points let the replacements below reach the real allocator without
    // calling themselves.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        noteHeapOperation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteHeapOperation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        // Counted once whether the call grows, shrinks, allocates from a null pointer or frees.
        noteHeapOperation();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        // free(nullptr) is not counted, matching release.
        if (p != nullptr)
            noteHeapOperation();

        __libc_free (p);
    }
}
#endif

namespace tw::test
{
namespace
{
    /** Runs a processor block by block, counting the heap operations of its
    processBlock and processBlockBypassed calls only.
*/
    class CountingHost
    {
    public:
        // setUp runs before prepare, so the patch it sets is in place when the processor prepares.
        // Nothing here is counted, because countingHeap is still false.
        explicit CountingHost (const std::function<void (TarnwellAudioProcessor&)>& setUp = {})
        {
            if (setUp)
                setUp (driver.processor);

            driver.prepare();
        }

        /** One block of noise; returns the heap operations it made. */
        long processBlock (int numSamples, bool bypassed = false)
        {
            auto& buffer = driver.buffer;
            // The last argument avoids reallocating when the new size fits the existing storage.
            // Any resize happens before counting starts either way.
            buffer.setSize (2, numSamples, false, false, true);

            // Both channels read the noise table modulo its length, and position carries across
            // blocks. For example, a 512-sample block at position 47800 reads entries 47800–47999
            // and then 0–311.
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < numSamples; ++n)
                    buffer.setSample (ch, n, noise[(size_t) ((position + n) % (int) noise.size())]);

            // The window covers only the processor call. Filling the buffer and advancing the play
            // head happen outside it.
            heapOperations = 0;
            countingHeap = true;

            if (bypassed)
                driver.processor.processBlockBypassed (buffer, driver.midi);
            else
                driver.processor.processBlock (buffer, driver.midi);

            countingHeap = false;

            position += numSamples;
            driver.playHead.advance (numSamples, driver.sampleRate);
            return heapOperations;
        }

        /** Blocks of the given sizes in turn, until numSamples have passed. */
        long run (int numSamples, std::initializer_list<int> blockSizes = { 512 })
        {
            // Whole passes over blockSizes finish before numSamples is checked again, so more
            // samples than asked may run. For example, run(4800, {32, 7}) makes 124 passes of 39
            // samples, which is 4836 samples.
            long total = 0;

            for (int done = 0; done < numSamples;)
                for (const auto size : blockSizes)
                {
                    total += processBlock (size);
                    done += size;
                }

            return total;
        }

        ProcessorDriver driver { 48000.0, 4096 };
        TarnwellAudioProcessor& processor = driver.processor;

    private:
        // One second of noise is made at construction, before any counting.
        std::vector<float> noise = makeNoise (48000, 0.5f);
        int position = 0;
    };
} // namespace

TEST (RealTime, TheCounterSeesHeapOperations)
{
    // This uses the same counting window as CountingHost::processBlock, so the counter itself can
    // be checked.
    auto countDuring = [] (const std::function<void()>& work)
    {
        heapOperations = 0;
        countingHeap = true;
        work();
        countingHeap = false;
        return heapOperations;
    };

    // Allocation and release count at least two. Outside sanitizer builds, malloc and free add
    // more.
    EXPECT_GE (countDuring ([]
                            {
                                delete new int (3);
                            }),
               2);
    // An empty piece of work must count zero, or every later zero check would be meaningless.
    EXPECT_EQ (countDuring ([] {}), 0);
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
    EXPECT_GT (countDuring ([]
                            {
                                juce::AudioBuffer<float> buffer (2, 64);
                            }),
               0);
#endif
}

TEST (RealTime, TheDefaultPresetProcessesWithoutTouchingTheHeap)
{
    CountingHost host;
    // Block sizes of 1 and 4096 are mixed with others and cycled until 48000 samples have passed.
    EXPECT_EQ (host.run (48000, { 512, 1, 33, 4096, 100 }), 0);
}

TEST (RealTime, AFullPatchProcessesWithoutTouchingTheHeapThroughEveryKindOfChange)
{
    CountingHost host ([] (auto& processor)
                       {
                           setHeavyPatch (processor);
                       });
    auto& processor = host.processor;

    // The other preset is captured from a fresh plugin before any counting, and that plugin is
    // destroyed outside every measured call.
    juce::MemoryBlock otherPreset;
    {
        TarnwellPlugin fresh;
        fresh.getStateInformation (otherPreset);
    }

    EXPECT_EQ (host.run (24000), 0) << "running";

    // setStateInformation, setHeavyPatch, moveEffectInChain and setPlain are called outside the
    // counting window. Only what the processor then does inside processBlock is measured.
    processor.setStateInformation (otherPreset.getData(), (int) otherPreset.getSize());
    EXPECT_EQ (host.run (12000, { 64, 512 }), 0) << "preset change: fade, reset, fade in";
    setHeavyPatch (processor);
    EXPECT_EQ (host.run (12000), 0) << "parameters changed while running";

    processor.moveEffectInChain (fxDelay, -1);
    EXPECT_EQ (host.run (4800, { 32, 7 }), 0) << "chain reorder";

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (host.processBlock (512, true), 0) << "bypassed";

    EXPECT_EQ (host.run (4800), 0) << "back from bypass";

    setPlain (processor, delay_on, 0.0f);
    EXPECT_EQ (host.run (9600), 0) << "delay going idle";
    // ASSERT stops the test here, because the wake-up check that follows means nothing unless the
    // delay went idle first.
    ASSERT_TRUE (processor.effectChain.getSlot (fxDelay).idle);
    setPlain (processor, delay_on, 1.0f);
    EXPECT_EQ (host.run (9600), 0) << "delay waking";
    EXPECT_FALSE (processor.effectChain.getSlot (fxDelay).idle);
}
} // namespace tw::test
