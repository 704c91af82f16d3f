#include "platform/app/FrameHooks.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct Entry {
    int id;
    FramePhase phase;
    std::shared_ptr<FrameHooks::Hook> hook;
};

// Never destroyed: objects with static storage may still remove their hooks at exit.
std::vector<Entry>& hooks() {
    static auto* v = new std::vector<Entry>();
    return *v;
}
int nextId = 1;

} // namespace

int FrameHooks::add(FramePhase phase, Hook hook) {
    hooks().push_back({nextId, phase, std::make_shared<Hook>(std::move(hook))});
    return nextId++;
}

void FrameHooks::remove(int id) {
    std::erase_if(hooks(), [id](const Entry& e) { return e.id == id; });
}

void FrameHooks::run(FramePhase phase) {
    // Snapshot: a hook may register or remove hooks; a removed hook that is still in the
    // snapshot is skipped.
    std::vector<std::pair<int, std::shared_ptr<Hook>>> now;
    for (auto& e : hooks())
        if (e.phase == phase) now.emplace_back(e.id, e.hook);
    for (auto& [id, hook] : now) {
        bool still =
            std::any_of(hooks().begin(), hooks().end(), [id = id](const Entry& e) { return e.id == id; });
        if (still) (*hook)();
    }
}

} // namespace platform
