#pragma once

#include <juce_graphics/juce_graphics.h>

// The builders behind getNoiseTexture and getGrainTexture. Each call makes a
// fresh image from the fixed seed, so the pictures depend on nothing but the
// order of the random draws; the theme caches one of each for the process.
namespace tw::textures
{
constexpr int noiseSize = 384;
constexpr int grainWidth = 256;
constexpr int grainHeight = 96;

/** Fills a cleared noiseSize-square image with wrapping value noise (alpha at most 0.2). */
void fillNoiseField (juce::Image& image, juce::Random& random);

/** Draws the short scratches over the noise, wrapped across the edges. */
void addNoiseScratches (juce::Image& image, juce::Random& random);

/** The whole noise texture: the field and then the scratches, from seed 1234. */
juce::Image makeNoiseTexture();

/** Horizontal streaks, each row with its own brightness bias, from seed 99 (alpha at most 0.16). */
juce::Image makeGrainTexture();
} // namespace tw::textures
