#include "platform/app/FrameHooks.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct Entry {
    int id; // 0 once removed while its phase runs
    std::unique_ptr<FrameHooks::Hook> hook;
};

// One list per phase. A hook removed while its phase runs stays (skipped) until the run ends:
// it may be the one running.
struct Phase {
    std::vector<Entry> entries;
    int running = 0;
    bool removed = false;
};

// Never destroyed: objects with static storage may still remove their hooks at exit.
Phase* phases() {
    static auto* p = new Phase[size_t(FramePhase::Count)];
    return p;
}
int nextId = 1;

} // namespace

int FrameHooks::add(FramePhase phase, Hook hook) {
    phases()[size_t(phase)].entries.push_back({nextId, std::make_unique<Hook>(std::move(hook))});
    return nextId++;
}

void FrameHooks::remove(int id) {
    if (id <= 0) return;
    for (size_t p = 0; p < size_t(FramePhase::Count); ++p) {
        Phase& ph = phases()[p];
        auto it =
            std::find_if(ph.entries.begin(), ph.entries.end(), [id](const Entry& e) { return e.id == id; });
        if (it == ph.entries.end()) continue;
        if (ph.running) {
            it->id = 0;
            ph.removed = true;
        } else {
            ph.entries.erase(it);
        }
        return;
    }
}

void FrameHooks::run(FramePhase phase) {
    Phase& ph = phases()[size_t(phase)];
    // Hooks added meanwhile wait for the next run; removed ones are skipped.
    const size_t n = ph.entries.size();
    struct Running {
        Phase& ph;
        explicit Running(Phase& p) : ph(p) { ++ph.running; }
        ~Running() {
            if (--ph.running == 0 && ph.removed) {
                ph.removed = false;
                std::erase_if(ph.entries, [](const Entry& e) { return e.id == 0; });
            }
        }
    } running(ph);
    for (size_t i = 0; i < n; ++i)
        if (Hook* hook = ph.entries[i].id ? ph.entries[i].hook.get() : nullptr) (*hook)();
}

} // namespace platform
