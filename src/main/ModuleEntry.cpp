// The one symbol the launcher looks up in Dravik_main.so.

#define DRAVIK_MAIN_EXPORT extern "C" __attribute__((visibility("default")))

// Builds the module's entry object and hands back its root display object; null until the
// module's root is wired in.
DRAVIK_MAIN_EXPORT void* Dravik_main_entry() {
    return nullptr;
}
