#pragma once

#include "Release.h"

#include <initializer_list>
#include <utility>

namespace tw::updates
{
/** "Settings.xml" in the program's folder in the user's application-data
    folder, shared by every instance and by both the plug-in and the app.
    Its root TARNWELL_SETTINGS holds every setting as an attribute. An empty
    juce::File when the system names no usable application-data folder: reads
    then give their defaults and writes fail.

    Nothing is cached: every read parses the file again and every write reads,
    changes and rewrites it, so separate processes see each other's changes.
    Message thread.
*/
juce::File getSettingsFile();

/** The stored value of key, or defaultValue when the file, its root or the
    attribute is missing (a present but empty attribute gives ""). Stored
    release fields that may reach the browser or the version logic
    (latestVersion, latestPage, latestMac, latestWindows) come back empty
    unless they have their valid form.
*/
juce::String readSetting (const juce::String& key, const juce::String& defaultValue);

/** Sets each (key, value) as an attribute, in order, and rewrites the file
    through a temporary file, so a failed write leaves the old file as it
    was. A file that is not a settings document is replaced, not merged.
    A file readSetting would refuse (too large) is never written. Returns
    whether the file was written.
*/
bool writeSettings (std::initializer_list<std::pair<const char*, juce::String>> settings);

/** The release remembered from the last successful check (empty fields when none). */
Release readStoredRelease();
} // namespace tw::updates
