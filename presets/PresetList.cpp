#include "presets/PresetList.h"

#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "presets/PresetOperations.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tw
{
namespace
{
    /** Natural and case-insensitive first; the exact text breaks ties, so two
        names never compare equal and the sort cannot vary between calls. */
    bool compareNames (const juce::String& a, const juce::String& b, const juce::String& exactA,
                       const juce::String& exactB)
    {
        if (const auto natural = a.compareNatural (b); natural != 0)
            return natural < 0;

        return exactA.compare (exactB) < 0;
    }

    /** The folder's direct children of one kind whose names match the
        wildcard. JUCE's ranged iterator also asks the system of every file
        whether it may be written to, which costs as much again as the rest of
        a scan over thousands of presets; its plain iterator asks only what
        telling files from folders needs. */
    juce::Array<juce::File> findChildren (const juce::File& folder, int whatToLookFor, const juce::String& wildcard)
    {
        juce::Array<juce::File> children;

        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        juce::DirectoryIterator iterator (folder, false, wildcard, whatToLookFor);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        while (iterator.next())
            children.add (iterator.getFile());

        return children;
    }

    /** Sorts files by name, each file's names taken once: a comparison would
        otherwise build them again every time, which dominates with thousands
        of presets in one folder. */
    void sortByName (juce::Array<juce::File>& files, bool withoutExtension)
    {
        struct Named
        {
            juce::String name, exact;
            juce::File file;
        };

        std::vector<Named> named;
        named.reserve ((size_t) files.size());

        for (const auto& file : files)
            named.push_back ({ withoutExtension ? file.getFileNameWithoutExtension() : file.getFileName(),
                               file.getFileName(), file });

        std::sort (named.begin(), named.end(), [] (const Named& a, const Named& b)
                   {
                       return compareNames (a.name, b.name, a.exact, b.exact);
                   });

        files.clearQuick();

        for (const auto& entry : named)
            files.add (entry.file);
    }

    void appendPresetsOf (PresetList& list, const juce::File& folder, const juce::String& pack)
    {
        // One listing of the folder rather than a look for each category
        // folder: most packs fill one or two of the eight.
        const auto subFolders = findChildren (folder, juce::File::findDirectories, "*");

        for (const auto& category : getPresetCategories())
            if (const auto categoryFolder = folder.getChildFile (category); subFolders.contains (categoryFolder))
                for (const auto& file : findPresetFiles (categoryFolder))
                    list.push_back ({ file, category, pack });
    }

    void callIfSet (const std::function<void()>& action)
    {
        if (action)
            action();
    }

    /** Builds the menu from one captured list: every item id is an index into
        it. The list is sorted into packs and categories once, so the menu
        costs one pass over it however many packs it holds. */
    class PresetMenuBuilder final
    {
    public:
        PresetMenuBuilder (const PresetList& presets, int currentIndex)
            : list (presets), current (currentIndex)
        {
            const auto& categories = getPresetCategories();
            std::unordered_map<juce::String, size_t> packIndices;

            for (size_t i = 0; i < list.size(); ++i)
            {
                const auto category = categories.indexOf (list[i].category);

                if (category < 0)
                    continue;

                const auto [found, isNew] = packIndices.emplace (list[i].pack, packs.size());

                if (isNew)
                    packs.push_back ({ list[i].pack, std::vector<std::vector<size_t>> ((size_t) categories.size()) });

                packs[found->second].entriesByCategory[(size_t) category].push_back (i);
            }
        }

        void addFavourites (juce::PopupMenu& menu, const juce::StringArray& favourites,
                            const juce::File& presetsFolder) const
        {
            if (favourites.isEmpty())
                return;

            const std::unordered_set<juce::String> favouritePaths (favourites.begin(), favourites.end());
            bool any = false;

            for (size_t i = 0; i < list.size(); ++i)
            {
                if (favouritePaths.count (getFavouritePath (list[i].file, presetsFolder)) == 0)
                    continue;

                if (! any)
                    menu.addSectionHeader ("FAVORITES");

                any = true;
                addPresetItem (menu, i);
            }

            if (any)
                menu.addSectionHeader ("PRESETS");
        }

        /** The factory and user presets' category submenus. */
        void addOwnPresets (juce::PopupMenu& menu) const
        {
            for (const auto& pack : packs)
                if (pack.name.isEmpty())
                    addCategorySubMenus (menu, pack);
        }

        void addPacks (juce::PopupMenu& menu, const juce::String& currentPack) const
        {
            bool any = false;

            for (const auto& pack : packs)
            {
                if (pack.name.isEmpty())
                    continue;

                if (! any)
                    menu.addSectionHeader ("PRESET PACKS");

                any = true;
                juce::PopupMenu subMenu;
                addCategorySubMenus (subMenu, pack);
                menu.addSubMenu (pack.name, std::move (subMenu), true, juce::Image(), pack.name == currentPack);
            }
        }

    private:
        /** One pack's entries (the factory and user presets form the pack ""),
            per category in menu order, each in list order. */
        struct Pack
        {
            juce::String name;
            std::vector<std::vector<size_t>> entriesByCategory;
        };

        void addCategorySubMenus (juce::PopupMenu& menu, const Pack& pack) const
        {
            const auto& categories = getPresetCategories();

            for (size_t category = 0; category < pack.entriesByCategory.size(); ++category)
            {
                const auto& entries = pack.entriesByCategory[category];

                if (entries.empty())
                    continue;

                juce::PopupMenu subMenu;
                bool holdsCurrent = false;

                for (const auto i : entries)
                {
                    addPresetItem (subMenu, i);
                    holdsCurrent = holdsCurrent || (int) i == current;
                }

                menu.addSubMenu (categories[(int) category], std::move (subMenu), true, juce::Image(), holdsCurrent);
            }
        }

        void addPresetItem (juce::PopupMenu& menu, size_t i) const
        {
            menu.addItem (presetMenuIds::firstPreset + (int) i, list[i].file.getFileNameWithoutExtension(), true,
                          (int) i == current);
        }

        const PresetList& list;
        const int current;
        std::vector<Pack> packs; // in order of first appearance
    };
} // namespace

//==============================================================================
bool comparePresetNames (const juce::File& a, const juce::File& b)
{
    return compareNames (a.getFileNameWithoutExtension(), b.getFileNameWithoutExtension(), a.getFileName(),
                         b.getFileName());
}

bool compareFolderNames (const juce::File& a, const juce::File& b)
{
    return compareNames (a.getFileName(), b.getFileName(), a.getFileName(), b.getFileName());
}

juce::Array<juce::File> findPresetFiles (const juce::File& folder)
{
    auto files = findChildren (folder, juce::File::findFiles, juce::String ("*") + presetFileExtension);
    sortByName (files, true);
    return files;
}

PresetList buildPresetList()
{
    PresetList list;
    const auto presetsFolder = getPresetsFolder();

    if (presetsFolder == juce::File())
        return list;

    appendPresetsOf (list, presetsFolder, {});

    auto packFolders = findChildren (presetsFolder.getChildFile ("Packs"), juce::File::findDirectories, "*");
    sortByName (packFolders, false);

    for (const auto& packFolder : packFolders)
        appendPresetsOf (list, packFolder, packFolder.getFileName());

    return list;
}

int findCurrentPresetIndex (const TarnwellAudioProcessor& processor, const PresetList& list)
{
    // Compared in the file-name form it was saved under, so a name with
    // characters files cannot hold, or too long for one, still finds its file.
    const auto fileName = presetFileName (processor.getPresetName());

    if (fileName.isEmpty())
        return -1;

    const auto stem = fileName.dropLastCharacters ((int) std::strlen (presetFileExtension));
    const auto category = processor.getPresetCategory();
    const auto pack = processor.getPresetPack();

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& entry = list[i];

        if (entry.category == category && entry.pack == pack && entry.file.getFileNameWithoutExtension() == stem)
            return (int) i;
    }

    return -1;
}

juce::File getCurrentPresetFile (const TarnwellAudioProcessor& processor)
{
    const auto list = buildPresetList();
    const auto index = findCurrentPresetIndex (processor, list);
    return index < 0 ? juce::File() : list[(size_t) index].file;
}

void stepPreset (TarnwellAudioProcessor& processor, int delta)
{
    const auto list = buildPresetList();

    if (list.empty())
        return;

    const auto count = (int) list.size();
    const auto current = findCurrentPresetIndex (processor, list);
    int target;

    if (current >= 0)
        target = ((current + delta) % count + count) % count;
    else
        target = delta <= 0 ? count - 1 : 0;

    loadPresetFile (processor, list[(size_t) target].file);
}

juce::PopupMenu buildPresetMenu (const TarnwellAudioProcessor& processor, const PresetList& list)
{
    const PresetMenuBuilder builder (list, findCurrentPresetIndex (processor, list));
    juce::PopupMenu menu;

    builder.addFavourites (menu, readFavourites(), getPresetsFolder());
    menu.addItem (presetMenuIds::init, "Init (everything off)");
    menu.addSeparator();
    builder.addOwnPresets (menu);
    builder.addPacks (menu, processor.getPresetPack());
    menu.addSeparator();
    menu.addItem (presetMenuIds::save, "Save preset...");
    menu.addItem (presetMenuIds::installPack, "Install preset pack...");
    menu.addItem (presetMenuIds::showFolder, showPresetsFolderText);
    return menu;
}

void revealPresetsFolder (const std::function<void (const juce::File&)>& reveal)
{
    const auto folder = getPresetsFolder();

    if (folder != juce::File() && folder.createDirectory() && reveal)
        reveal (folder);
}

void presetMenuFinished (TarnwellAudioProcessor& processor, const PresetList& list, int result,
                         const PresetMenuActions& actions)
{
    if (result == 0)
        return;

    const auto presetIndex = result - presetMenuIds::firstPreset;

    if (result == presetMenuIds::init)
        resetToInit (processor);
    else if (result == presetMenuIds::save)
        callIfSet (actions.showSaveDialog);
    else if (result == presetMenuIds::installPack)
        callIfSet (actions.choosePackToInstall);
    else if (result == presetMenuIds::showFolder)
        revealPresetsFolder (actions.revealFolder);
    else if (presetIndex >= 0 && presetIndex < (int) list.size())
        loadPresetFile (processor, list[(size_t) presetIndex].file);

    callIfSet (actions.refreshDisplay);
}
} // namespace tw
