/*
 * Orders symbols by comparing their IDs directly, since a subtraction could overflow for extreme
 * values.
 */
#include "model/SWFSymbol.h"

int SWFSymbol::compare(const SWFTag *other) const {
    const auto *symbol = dynamic_cast<const SWFSymbol *>(other);
    if (!symbol)
        return 0;
    if (symbol->_ID > _ID)
        return -1;
    if (symbol->_ID < _ID)
        return 1;
    return 0;
}
