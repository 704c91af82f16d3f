/*
 * Builds the shared player record on the first call of instance().
 */
#include "com/core/PlayerDataBase.h"

namespace com::core {

PlayerDataBase& PlayerDataBase::instance() {
    static PlayerDataBase record;
    return record;
}

} // namespace com::core
