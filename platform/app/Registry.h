#pragma once

#include "platform/Export.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace PLATFORM_API platform {

// Name -> object, so that the main module can reach the launcher's services by name
// ("Dravik"). get<T> returns null when the name is unknown or holds another type.
class Registry {
public:
    template <class T> static void set(const std::string& name, std::shared_ptr<T> obj) {
        setRaw(name, std::move(obj), typeid(T));
    }
    template <class T> static std::shared_ptr<T> get(const std::string& name) {
        return std::static_pointer_cast<T>(getRaw(name, typeid(T)));
    }
    static bool has(const std::string& name);
    static void remove(const std::string& name);
    static void clear();

private:
    static void setRaw(const std::string& name, std::shared_ptr<void> obj, const std::type_info& type);
    static std::shared_ptr<void> getRaw(const std::string& name, const std::type_info& type);
};

} // namespace platform
