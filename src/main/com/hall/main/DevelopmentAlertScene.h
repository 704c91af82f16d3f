#pragma once

#include "com/component/AlertScene.h"

#include <memory>

namespace com::hall::main {

// The closed-mode notice: the alert restyled as the "coming soon" picture at its own size with
// one back button 80 in from its left and 120 above its bottom. It has no actions.
class DevelopmentAlertScene : public com::component::AlertScene {
public:
    static std::shared_ptr<DevelopmentAlertScene> create();

protected:
    void initBgI() override;
    void initOkB() override;
    void initOkBdx() override;
    void initOkBdy() override;
};

} // namespace com::hall::main
