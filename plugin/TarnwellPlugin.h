#pragma once

#include "core/PluginProcessor.h"
#include "updates/UpdateChecker.h"

#include <memory>

/**
    Tarnwell as a host or the standalone app loads it: the processor, started
    on the default factory preset, with its editor, and this instance's share
    of the process-wide update checker, which the editor uses and which stops
    with the last share. createPluginFilter makes one.
*/
class TarnwellPlugin final : public TarnwellAudioProcessor
{
public:
    TarnwellPlugin();

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const std::shared_ptr<tw::updates::Checker>& getUpdateChecker() const noexcept { return updateChecker; }

private:
    const std::shared_ptr<tw::updates::Checker> updateChecker { tw::updates::Checker::getShared() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellPlugin)
};
