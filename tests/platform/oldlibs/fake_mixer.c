/* Stands in for an SDL_mixer older than the build needs: it tells its version and nothing more. */
#include <SDL_mixer.h>

const SDL_version* Mix_Linked_Version(void) {
    static const SDL_version version = {2, 5, 0};
    return &version;
}
