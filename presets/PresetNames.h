#pragma once

#include "core/StateProperties.h"

#include <juce_core/juce_core.h>

// The one rule for the names a user gives presets and packs. Any thread.
namespace tw
{
/** Why a name cannot name a preset or a pack, in words for the user; empty
    when it can. The name is judged as given (callers trim it first), and its
    file name as JUCE's createLegalFileName makes it:
    - at most maxNameLength characters;
    - no control character (C0, DEL, C1 such as NEL, line and paragraph
      separators), no character that overrides the direction of the text,
      and no other invisible formatting character (the zero-width joiner
      that emoji sequences need excepted);
    - at least one visible character;
    - a file name is left, it does not begin with "." or "~", and it is not
      a name Windows keeps for a device ("COM1", "nul.txt").
*/
juce::String findNameProblem (const juce::String& name);
} // namespace tw
