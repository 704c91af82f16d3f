#pragma once

#include "com/core/LauncherServices.h"

#include <memory>
#include <string>

namespace com::hall::info {

class PlayerDetails;

// Wires the player-info popup, fetches the statistics and renames the player. Owned by its
// view; `instance` is the control of the open popup, held weakly.
class PlayerDetailsControl : public std::enable_shared_from_this<PlayerDetailsControl> {
public:
    static constexpr const char* RENAMED = "Modify nickname success";

    explicit PlayerDetailsControl(const std::shared_ptr<PlayerDetails>& view);
    // Makes the control, wires the view and sends "getPlayerInfo".
    static std::shared_ptr<PlayerDetailsControl> create(const std::shared_ptr<PlayerDetails>& view);
    static std::shared_ptr<PlayerDetailsControl> instance();

    std::weak_ptr<PlayerDetails> playerDetails;

    // The statistics reply: allWin, allLoss and bigParr into the record, then onto the view.
    static void getInfoBackfun(PlayerDetails& view, const com::core::Json& reply);
    // From the avatar chooser: shows the popup again and, with an avatar number, that avatar.
    void updataHead(const std::string& n);
    bool editing() const { return editing_; }

    // True for a name that is empty or only blanks (never sent).
    static bool isBlank(const std::string& name);

    void clear();

private:
    void wire(const std::shared_ptr<PlayerDetails>& view);
    void onEdit();
    void onClose();
    void onAdd();
    void onLogout();
    void onHead();
    // The name in the input, or the stored name when the input holds none (it is put back).
    std::string editedName();
    void sendRename(const std::string& name, bool closeAfter);
    bool editing_ = false;
};

} // namespace com::hall::info
