/*
 * Builds a new format for each call through one helper, so changing one result leaves the others
 * alone, unlike the shared entries that TextFormatStyle hands out by reference.
 */
#include "com/core/util/InputTextFormatStyle.h"

namespace com::core::util {
namespace {
platform::TextFormat make(float size, uint32_t color, const std::string& align) {
    platform::TextFormat f;
    f.size = size;
    f.color = color;
    f.setHorizontalAlign(align);
    return f;
}
} // namespace

platform::TextFormat InputTextFormatStyle::textFormat_20_ffffff(const std::string& align) {
    return make(20, 0xFFFFFF, align);
}

platform::TextFormat InputTextFormatStyle::textFormat_20_cccccc(const std::string& align) {
    return make(20, 0xCCCCCC, align);
}

} // namespace com::core::util
