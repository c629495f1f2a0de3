// What a large collection costs the preset bar, which reads the presets folder
// afresh for every use: building the preset menu, one step with ">", the
// favourite star's lookup after a preset change and a click on the star, over
// 10,000 presets in one category and 1,000 packs of 10 presets each, first
// with no favourites and then with 10,000 of them.

#include "core/PluginProcessor.h"
#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "presets/PresetList.h"
#include "presets/PresetOperations.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int presetsInOneCategory = 10000;
constexpr int packs = 1000;
constexpr int presetsPerPack = 10;
constexpr int favourites = 10000;

void writePreset (const juce::File& file, const juce::String& category)
{
    file.replaceWithText ("<Tarnwell presetName=\"" + file.getFileNameWithoutExtension() + "\" presetCategory=\""
                          + category + "\"/>");
}

/** A throwaway home holding the collection, and the message manager, while main runs. */
struct Collection
{
    Collection()
    {
        home = juce::File::createTempFile ("home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();

        const auto presets = tw::getPresetsFolder();
        const auto gates = presets.getChildFile ("Gates");
        gates.createDirectory();

        for (int i = 0; i < presetsInOneCategory; ++i)
            writePreset (gates.getChildFile ("Gate " + juce::String (i) + ".twpreset"), "Gates");

        for (int pack = 0; pack < packs; ++pack)
        {
            const auto category = tw::getPresetCategories()[pack % tw::getPresetCategories().size()];
            const auto folder = presets.getChildFile ("Packs/Pack " + juce::String (pack)).getChildFile (category);
            folder.createDirectory();

            for (int i = 0; i < presetsPerPack; ++i)
                writePreset (folder.getChildFile ("Sound " + juce::String (i) + ".twpreset"), category);
        }

        juce::XmlElement list ("FAVORITES");

        for (int i = 0; i < favourites; ++i)
            list.createNewChildElement ("PRESET")->setAttribute ("path", "Gates/Gate " + juce::String (i) + ".twpreset");

        favouritesText = list.toString();
    }

    ~Collection()
    {
        initialiser.reset();
        home.deleteRecursively();
    }

    void useFavourites (bool many) const
    {
        if (many)
            tw::getFavouritesFile().replaceWithText (favouritesText);
        else
            tw::getFavouritesFile().deleteFile();
    }

    /** A processor whose current preset is one in the middle of the big category. */
    static std::unique_ptr<TarnwellAudioProcessor> makeProcessor()
    {
        auto processor = std::make_unique<TarnwellAudioProcessor>();
        tw::loadPresetFile (*processor, tw::getPresetsFolder().getChildFile ("Gates/Gate 5000.twpreset"));
        return processor;
    }

    juce::File home;
    juce::String favouritesText;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

const Collection& collection()
{
    static const Collection instance;
    return instance;
}

void buildPresetMenu (benchmark::State& state)
{
    collection().useFavourites (state.range (0) != 0);
    const auto processor = Collection::makeProcessor();

    for (auto _ : state)
    {
        const auto list = tw::buildPresetList();
        auto menu = tw::buildPresetMenu (*processor, list);
        benchmark::DoNotOptimize (menu.getNumItems());
    }
}

void stepToTheNextPreset (benchmark::State& state)
{
    collection().useFavourites (state.range (0) != 0);
    const auto processor = Collection::makeProcessor();

    for (auto _ : state)
        tw::stepPreset (*processor, +1);
}

/** What the star does after a preset change: find the current preset's file
    and whether it is among the favourites. */
void lookUpTheStar (benchmark::State& state)
{
    collection().useFavourites (state.range (0) != 0);
    const auto processor = Collection::makeProcessor();

    for (auto _ : state)
    {
        const auto file = tw::getCurrentPresetFile (*processor);
        const auto starred = tw::readFavourites().contains (file.getRelativePathFrom (tw::getPresetsFolder()));
        benchmark::DoNotOptimize (starred);
    }
}

/** What a click on the star does: look it up, add or remove the current
    preset, and look it up again for the star's new state. */
void clickTheStar (benchmark::State& state)
{
    collection().useFavourites (state.range (0) != 0);
    const auto processor = Collection::makeProcessor();
    const auto isFavourite = [] (const juce::File& file)
    {
        return tw::readFavourites().contains (file.getRelativePathFrom (tw::getPresetsFolder()));
    };

    for (auto _ : state)
    {
        const auto file = tw::getCurrentPresetFile (*processor);
        tw::setFavourite (file, ! isFavourite (file));
        benchmark::DoNotOptimize (isFavourite (tw::getCurrentPresetFile (*processor)));
    }
}

void configure (benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName ("favourites")->Arg (0)->Arg (favourites)->Unit (benchmark::kMillisecond)->UseRealTime();
}
} // namespace

BENCHMARK (buildPresetMenu)->Apply (configure);
BENCHMARK (stepToTheNextPreset)->Apply (configure);
BENCHMARK (lookUpTheStar)->Apply (configure);
BENCHMARK (clickTheStar)->Apply (configure);
