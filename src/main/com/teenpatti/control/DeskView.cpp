/*
 * Keeps the table's three registered callbacks in one static record, built on first use so that
 * registration does not depend on start-up order. Each callback is copied before it is called, so
 * it may replace or clear its own registration while running.
 */
#include "com/teenpatti/control/DeskView.h"

namespace com::teenpatti::control {

namespace {
struct Hooks {
    TableHooks::ControllerFactory factory;
    TableHooks::Connector connector;
    std::function<void()> leave;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}
} // namespace

void TableHooks::setControllerFactory(ControllerFactory factory) {
    hooks().factory = std::move(factory);
}

void TableHooks::setConnector(Connector connector) {
    hooks().connector = std::move(connector);
}

void TableHooks::setLeaveHook(std::function<void()> hook) {
    hooks().leave = std::move(hook);
}

std::shared_ptr<DeskInput> TableHooks::makeController(const std::shared_ptr<DeskView>& desk) {
    auto factory = hooks().factory;
    return factory ? factory(desk) : nullptr;
}

std::shared_ptr<void> TableHooks::connect() {
    auto connector = hooks().connector;
    return connector ? connector() : nullptr;
}

// False tells backToHall that nothing happened, so it can try again later.
bool TableHooks::leave() {
    auto hook = hooks().leave; // the hook disposes the table that set it
    if (!hook) return false;
    hook();
    return true;
}

void TableHooks::resetForTests() {
    hooks() = Hooks();
}

} // namespace com::teenpatti::control
