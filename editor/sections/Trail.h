#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace tw
{
/**
    The recent points of something that moves on screen, newest first: a ring
    of `capacity` points of which the newest `size()` are drawn as a fading
    trail. Message thread only.
*/
template <typename Point, int capacity>
class Trail
{
public:
    static_assert (capacity > 0);

    static constexpr int maxSize = capacity;

    /** Writes the newest point; the trail grows by one, up to its capacity. */
    void add (Point point)
    {
        write (point);
        count = juce::jmin (count + 1, capacity);
    }

    /** Writes the newest point while the trail draws in behind it: it is
        `dropped` points shorter afterwards (never below none). */
    void addAndShrink (Point point, int dropped)
    {
        write (point);
        count = juce::jmax (count - dropped, 0);
    }

    /** How many points the trail shows. */
    int size() const noexcept { return count; }

    /** A shown point by its age: 0 is the newest, size() - 1 the oldest. */
    const Point& operator[] (int age) const noexcept
    {
        jassert (age >= 0 && age < count);
        return points[(size_t) ((next - 1 - age + capacity) % capacity)];
    }

    /** The shown points, newest first. */
    std::vector<Point> newestFirst() const
    {
        std::vector<Point> shown;

        for (int age = 0; age < count; ++age)
            shown.push_back ((*this)[age]);

        return shown;
    }

private:
    void write (Point point)
    {
        points[(size_t) next] = point;
        next = (next + 1) % capacity;
    }

    std::array<Point, (size_t) capacity> points {};
    int next = 0;
    int count = 0;
};
} // namespace tw
