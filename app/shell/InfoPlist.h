#pragma once

#include <QString>

// The viewer's own user-visible texts, from the string table "InfoPlist" in the resources; "" for a key it
// does not hold.
QString localizedString(const QString &key);
