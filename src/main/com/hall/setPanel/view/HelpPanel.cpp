#include "com/hall/setPanel/view/HelpPanel.h"

#include "com/core/util/Pictures.h"
#include "platform/display/Image.h"

#include <algorithm>
#include <cmath>

namespace com::hall::setPanel::view {

using com::core::util::picture;

namespace {
struct Rank {
    const char* label;
    const char* cards;
};
// Column by column, highest first.
constexpr Rank kRanks[2][3] = {
    {{"set_help_trail", "set_help_trailpoker"},
     {"set_help_Pure", "set_help_Purepoker"},
     {"set_help_Sequence", "set_help_Sequencepoker"}},
    {{"set_help_color", "set_help_colorpoker"},
     {"set_help_pair", "set_help_pairpoker"},
     {"set_help_High", "set_help_Highpoker"}},
};
// Within the tab's room (the panel's inner frame): the chart is 704 wide, centred; the title at
// the top of the frame, the ranks below it, all clear of the frame's edge.
constexpr float kChartX = 184, kColumnGap = 90, kColumnWidth = 260, kLineWidth = 4;
constexpr float kTitleY = 12, kRanksY = 80;
} // namespace

HelpPanel::HelpPanel() {
    setName("helpPanel");
    setTouchable(false);
    auto put = [this](const char* texture, float x, float y) { return add(picture(texture, x, y)); };
    const float chartWidth = 2 * kColumnWidth + 2 * kColumnGap + kLineWidth;
    auto title = put("set_help_title", 0, kTitleY);
    title->setX(kChartX + (chartWidth - title->width()) / 2);
    auto line = put("set_help_line", kChartX + kColumnWidth + kColumnGap, 0);
    float bottom = kRanksY;
    for (int column = 0; column < 2; ++column) {
        float x = kChartX + column * (kColumnWidth + 2 * kColumnGap + kLineWidth);
        float y = kRanksY;
        for (const auto& rank : kRanks[column]) {
            // A label may be wider than its cards: centred over them.
            auto label = put(rank.label, x, y);
            label->setX(x + std::floor((kColumnWidth - label->width()) / 2));
            auto cards = put(rank.cards, x, y + label->height());
            y = cards->y() + cards->height();
        }
        bottom = std::max(bottom, y);
    }
    line->setY(kRanksY + (bottom - kRanksY - line->height()) / 2);
}

} // namespace com::hall::setPanel::view
