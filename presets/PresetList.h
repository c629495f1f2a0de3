#pragma once

#include "core/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tw
{
/** One preset file of the preset list. */
struct PresetEntry
{
    juce::File file;
    juce::String category; // one of getPresetCategories()
    juce::String pack;     // the pack folder's name; empty for factory and user presets
};

/** The presets on disk in menu order: factory and user presets first, then
    each pack; within each, category by category and then by name. Indices are
    valid only for the list they were taken from.
*/
using PresetList = std::vector<PresetEntry>;

/** Natural, case-insensitive order of the names without extension ("Gate 2"
    before "Gate 10"); names that read alike fall back to the exact file name,
    so the order is the same on every call.
*/
bool comparePresetNames (const juce::File& a, const juce::File& b);

/** The same order for pack folders, by folder name. */
bool compareFolderNames (const juce::File& a, const juce::File& b);

/** The ".twpreset" files lying directly in a folder, sorted by name. */
juce::Array<juce::File> findPresetFiles (const juce::File& folder);

/** Scans the presets folder afresh, in time linear in what it holds (and
    the sorting of each folder). Message thread. */
PresetList buildPresetList();

/** The entry whose category and pack match the processor's current preset
    exactly and whose file name is the one presetFileName gives its name, or
    -1. Message thread.
*/
int findCurrentPresetIndex (const TarnwellAudioProcessor& processor, const PresetList& list);

/** The current preset's file, or juce::File() when it is not in the list
    (after Init, RANDOM, MUTATE, or when the file went away). Message thread.
*/
juce::File getCurrentPresetFile (const TarnwellAudioProcessor& processor);

/** Loads the previous (delta -1) or next (+1) preset, wrapping at both ends;
    from no current preset, "previous" loads the last and "next" the first.
    Message thread.
*/
void stepPreset (TarnwellAudioProcessor& processor, int delta);

/** Item ids of the preset menu. Preset i of the captured list has firstPreset + i. */
namespace presetMenuIds
{
    constexpr int init = 1;
    constexpr int save = 2;
    constexpr int showFolder = 3;
    constexpr int installPack = 4;
    constexpr int firstPreset = 100;
} // namespace presetMenuIds

/** The preset menu for a list: FAVORITES, Init, the categories, PRESET PACKS
    and the actions. The current preset is ticked, and so are the submenus that
    hold it and the pack the processor's state names. Reads the favourites once
    and passes over the list a fixed number of times. Message thread.
*/
juce::PopupMenu buildPresetMenu (const TarnwellAudioProcessor& processor, const PresetList& list);

/** The item that shows the presets folder, in the preset menu and the settings menu. */
constexpr const char* showPresetsFolderText = "Show presets folder";

/** Creates the presets folder when it is missing and hands it to `reveal`
    (the system's file browser); does nothing when there is no presets folder
    or it cannot be made. Message thread.
*/
void revealPresetsFolder (const std::function<void (const juce::File&)>& reveal);

/** What the preset menu asks of the bar that opened it. */
struct PresetMenuActions
{
    std::function<void()> showSaveDialog;
    std::function<void()> choosePackToInstall;
    std::function<void (const juce::File&)> revealFolder = [] (const juce::File& folder)
    {
        folder.startAsProcess();
    };
    std::function<void()> refreshDisplay;
};

/** Acts on the chosen item of a preset menu built from `list` (the very list the
    menu was built from). 0, a dismissed menu, does nothing. Message thread.
*/
void presetMenuFinished (TarnwellAudioProcessor& processor, const PresetList& list, int result,
                         const PresetMenuActions& actions);
} // namespace tw
