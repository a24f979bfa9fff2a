/*
 * The default value node is the object itself, which a shared pointer must already own.
 */
#include "script/ScriptObject.h"

ScriptObjectPtr ScriptObject::objectValue() { return shared_from_this(); }
