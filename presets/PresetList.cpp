#include "presets/PresetList.h"

#include "presets/Favourites.h"
#include "presets/PresetFiles.h"
#include "presets/PresetOperations.h"

#include <algorithm>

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

    void appendPresetsOf (PresetList& list, const juce::File& folder, const juce::String& pack)
    {
        for (const auto& category : getPresetCategories())
            for (const auto& file : findPresetFiles (folder.getChildFile (category)))
                list.push_back ({ file, category, pack });
    }

    void callIfSet (const std::function<void()>& action)
    {
        if (action)
            action();
    }

    /** Builds the menu from one captured list: every item id is an index into it. */
    class PresetMenuBuilder final
    {
    public:
        PresetMenuBuilder (const PresetList& presets, int currentIndex)
            : list (presets), current (currentIndex)
        {
        }

        void addFavourites (juce::PopupMenu& menu, const juce::StringArray& favourites,
                            const juce::File& presetsFolder) const
        {
            bool any = false;

            for (size_t i = 0; i < list.size(); ++i)
            {
                if (! favourites.contains (list[i].file.getRelativePathFrom (presetsFolder)))
                    continue;

                if (! any)
                    menu.addSectionHeader ("FAVORITES");

                any = true;
                addPresetItem (menu, i);
            }

            if (any)
                menu.addSectionHeader ("PRESETS");
        }

        void addCategorySubMenus (juce::PopupMenu& menu, const juce::String& pack) const
        {
            for (const auto& category : getPresetCategories())
            {
                juce::PopupMenu subMenu;
                bool holdsCurrent = false;

                for (size_t i = 0; i < list.size(); ++i)
                {
                    if (list[i].pack != pack || list[i].category != category)
                        continue;

                    addPresetItem (subMenu, i);
                    holdsCurrent = holdsCurrent || (int) i == current;
                }

                if (subMenu.getNumItems() > 0)
                    menu.addSubMenu (category, subMenu, true, juce::Image(), holdsCurrent);
            }
        }

        void addPacks (juce::PopupMenu& menu, const juce::String& currentPack) const
        {
            juce::StringArray packs;

            for (const auto& entry : list)
                if (entry.pack.isNotEmpty())
                    packs.addIfNotAlreadyThere (entry.pack);

            if (! packs.isEmpty())
                menu.addSectionHeader ("PRESET PACKS");

            for (const auto& pack : packs)
            {
                juce::PopupMenu subMenu;
                addCategorySubMenus (subMenu, pack);
                menu.addSubMenu (pack, subMenu, true, juce::Image(), pack == currentPack);
            }
        }

    private:
        void addPresetItem (juce::PopupMenu& menu, size_t i) const
        {
            menu.addItem (presetMenuIds::firstPreset + (int) i, list[i].file.getFileNameWithoutExtension(), true,
                          (int) i == current);
        }

        const PresetList& list;
        const int current;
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
    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension);
    std::stable_sort (files.begin(), files.end(), comparePresetNames);
    return files;
}

PresetList buildPresetList()
{
    PresetList list;
    const auto presetsFolder = getPresetsFolder();

    if (presetsFolder == juce::File())
        return list;

    appendPresetsOf (list, presetsFolder, {});

    auto packFolders = presetsFolder.getChildFile ("Packs").findChildFiles (juce::File::findDirectories, false, "*");
    std::stable_sort (packFolders.begin(), packFolders.end(), compareFolderNames);

    for (const auto& packFolder : packFolders)
        appendPresetsOf (list, packFolder, packFolder.getFileName());

    return list;
}

int findCurrentPresetIndex (const TarnwellAudioProcessor& processor, const PresetList& list)
{
    // Compared in its file-name form, so a name with characters files cannot
    // hold still finds the file it was saved as.
    const auto fileName = juce::File::createLegalFileName (processor.getPresetName());
    const auto category = processor.getPresetCategory();
    const auto pack = processor.getPresetPack();

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& entry = list[i];

        if (entry.file.getFileNameWithoutExtension() == fileName && entry.category == category && entry.pack == pack)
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
    builder.addCategorySubMenus (menu, {});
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
