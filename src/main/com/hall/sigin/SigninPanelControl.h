#pragma once

#include "com/core/LauncherServices.h"

#include <memory>

namespace com::hall::sigin {

class SignPanle;

// Sends the claim and handles its reply. Owned by its view; `instance` is the control of the
// open popup, held weakly.
class SigninPanelControl {
public:
    explicit SigninPanelControl(const std::shared_ptr<SignPanle>& view);
    static std::shared_ptr<SigninPanelControl> create(const std::shared_ptr<SignPanle>& view);
    static std::shared_ptr<SigninPanelControl> instance();

    std::weak_ptr<SignPanle> signPanle;

    // Claims today's reward. Ignored while a claim is still under way (the busy overlay can be
    // lowered early by another request, and a second claim would replace the first one's reply).
    void sendSignin();
    // The claim's reply: the record and the lobby card change even when the popup has gone.
    static void back(const std::weak_ptr<SignPanle>& view, const com::core::Json& reply);

    // From the view's disposal.
    void clear();
};

} // namespace com::hall::sigin
