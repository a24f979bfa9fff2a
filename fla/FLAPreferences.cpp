/*
 * Collects three stored boolean preferences, looked up by key, into one value that later changes
 * cannot alter.
 */
#include "fla/FLAPreferences.h"

#include "model/Preferences.h"

FLAPreferences FLAPreferences::snapshot() {
    return {PreferencesAccess::boolForKey("EnableShapeTween"), PreferencesAccess::boolForKey("EnableMaskLayer"),
            PreferencesAccess::boolForKey("ConvertStaticTextToShape")};
}
