/*
 * Fills the accounts tab from the stored table file and deletes a record when its row's button is
 * pressed. The view's acounts list is the shared state: loading replaces it, deleting erases from
 * it, and saving writes all of it back. Loading, deleting and saving do nothing once the view is
 * gone.
 */
#include "com/hall/setPanel/control/AccountPanelControl.h"

#include "com/hall/setPanel/view/AccountPanel.h"
#include "com/hall/util/TableFile.h"
#include "platform/display/Button.h"

#include <algorithm>

namespace com::hall::setPanel::control {

using com::hall::util::TableFile;

void AccountPanelControl::listen() {
    setInstance(shared_from_this());
    auto view = accountPanel.lock();
    if (!view) return;
    // On the tab, above the rows: the list stops a press that ends a drag at its row.
    view->addEventListener(
        platform::Event::TRIGGERED,
        platform::weakCall(shared_from_this(), [](AccountPanelControl& c, platform::Event& e) {
            auto* button = e.targetAs<platform::Button>();
            if (!button || button->name() != "deleteB") return;
            auto* row = dynamic_cast<view::AccountItem*>(button->parent());
            // The id is copied because the deletion removes the row that owns it.
            if (row) c.deleDataByID(std::string(row->id));
        }));
}

void AccountPanelControl::loadData() {
    auto view = accountPanel.lock();
    if (!view) return;
    // Cleared first, so a file that is absent or refused by listFrom() leaves an empty list;
    // fill() runs in either case.
    view->acounts.clear();
    if (auto value = TableFile(FILE_NAME).loadFromFile()) {
        if (auto list = AccountItemGoods::listFrom(*value)) {
            view->acounts = std::move(*list);
            bool more = std::any_of(view->acounts.begin(), view->acounts.end(),
                                    [](const AccountItemGoods& a) { return a.hasMore(); });
            if (more) save();
        }
    }
    view->fill();
}

void AccountPanelControl::deleDataByID(const std::string& id) {
    auto view = accountPanel.lock();
    if (!view || id.empty()) return;
    // Without a matching row neither list nor file is touched. With two records of id "7", one
    // press removes one row and one record, and the other pair stays.
    if (!view->removeRow(id)) return;
    auto& list = view->acounts;
    auto it = std::find_if(list.begin(), list.end(), [&](const AccountItemGoods& a) { return a.id() == id; });
    if (it == list.end()) return;
    list.erase(it);
    save();
}

void AccountPanelControl::save() {
    auto view = accountPanel.lock();
    if (!view) return;
    // A failed write is traced by the file; the list stays as shown and the next deletion
    // writes again.
    TableFile(FILE_NAME).saveToFile(AccountItemGoods::valueOf(view->acounts));
}

void AccountPanelControl::detach() {
    clearInstance(this);
    accountPanel.reset();
}

} // namespace com::hall::setPanel::control
