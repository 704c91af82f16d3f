/*
 * Keeps shared objects in one process-wide map by name, each with the type it was stored under.
 * Setting a known name replaces both the object and its type.
 */
#include "platform/app/Registry.h"

#include <map>
#include <typeindex>

namespace platform {
namespace {
struct Entry {
    std::shared_ptr<void> obj;
    std::type_index type;
};
std::map<std::string, Entry>& entries() {
    static std::map<std::string, Entry> m;
    return m;
}
} // namespace

void Registry::setRaw(const std::string& name, std::shared_ptr<void> obj, const std::type_info& type) {
    entries().insert_or_assign(name, Entry{std::move(obj), std::type_index(type)});
}

std::shared_ptr<void> Registry::getRaw(const std::string& name, const std::type_info& type) {
    auto it = entries().find(name);
    // The type must match exactly: an object stored as a derived class is not found through its
    // base, which keeps the static cast in get<T> valid.
    if (it == entries().end() || it->second.type != std::type_index(type)) return nullptr;
    return it->second.obj;
}

bool Registry::has(const std::string& name) {
    return entries().count(name) > 0;
}
void Registry::remove(const std::string& name) {
    entries().erase(name);
}
void Registry::clear() {
    entries().clear();
}

} // namespace platform
