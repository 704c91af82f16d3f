// The floor of start-up: what the first scene frame needs, done plainly. SDL with a window and
// the software renderer (headless, as the launcher under the offscreen driver), the start
// picture, the loading bar's pictures, the core page and the pages the login scene loads before
// it is built (login and the lobby's four, decoded on four threads), one line of text, one frame
// drawn and presented. Marks go to standard error as they pass:
//   "bare: application ready", "bare: first scene frame"
// and it quits after N more frames (as `teenpatti --exit-after-scene N`).
// With --pages, the given pictures (paths) instead of those: the floor of a screen's memory, a
// bare process holding the pages it shows. --windowed makes a window on the display's renderer.
//   bench_bare_start INSTALL_DIR [FRAMES] [--windowed] [--pages FILE...]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_bare_start INSTALL_DIR [FRAMES]\n");
        return 2;
    }
    const std::string tree = argv[1];
    const int frames = argc > 2 && argv[2][0] != '-' ? std::max(1, std::atoi(argv[2])) : 30;
    bool windowed = false;
    std::vector<std::string> pages; // given: these instead of the first scene's
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--windowed") windowed = true;
        if (std::string(argv[i]) == "--pages")
            for (++i; i < argc; ++i)
                pages.push_back(argv[i]);
    }
    if (!windowed) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1440, 900, SDL_WINDOW_SHOWN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, windowed ? 0 : SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) return 1;
    std::fprintf(stderr, "bare: application ready\n");
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
    const std::string module = tree + "/assets/Dravik_main/assets/";
    const char* files[] = {"/launcher/loading_bg_start.jpg",
                           "loading/main_loading_box.png",
                           "loading/main_loading_progressbg.png",
                           "loading/main_loading_progress.png",
                           "textures/core/core1.png",
                           "textures/login/login.png",
                           "textures/hall/hallScene1.png",
                           "textures/hall/hallScene2.png",
                           "textures/hall/hallScene3.png",
                           "textures/hall/hallScene4.png"};
    if (pages.empty())
        for (const char* f : files)
            pages.push_back(f[0] == '/' ? tree + f : module + f);
    std::vector<SDL_Surface*> decoded(pages.size(), nullptr);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int i = 0; i < 4; ++i)
        pool.emplace_back([&] {
            for (size_t k; (k = next++) < pages.size();)
                decoded[k] = IMG_Load(pages[k].c_str());
        });
    for (auto& t : pool)
        t.join();
    std::vector<SDL_Texture*> textures;
    for (SDL_Surface* s : decoded)
        if (s) {
            textures.push_back(SDL_CreateTextureFromSurface(r, s));
            SDL_FreeSurface(s);
        }
    if (TTF_Font* font = TTF_OpenFont((tree + "/fonts/DejaVuSans.ttf").c_str(), 30)) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Loading...100%", SDL_Color{255, 255, 255, 255})) {
            textures.push_back(SDL_CreateTextureFromSurface(r, s));
            SDL_FreeSurface(s);
        }
        TTF_CloseFont(font);
    }
    for (int i = 0; i <= frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderClear(r);
        // The start picture over the window, a piece of each other picture.
        for (size_t k = 0; k < textures.size(); ++k) {
            int tw = 0, th = 0;
            SDL_QueryTexture(textures[k], nullptr, nullptr, &tw, &th);
            SDL_Rect src{0, 0, std::min(tw, 400), std::min(th, 120)};
            SDL_Rect dst{int(k) * 40, int(k) * 100, src.w, src.h};
            SDL_RenderCopy(r, textures[k], k == 0 ? nullptr : &src, k == 0 ? nullptr : &dst);
        }
        SDL_RenderPresent(r);
        if (i == 0) {
            std::fprintf(stderr, "bare: first scene frame\n");
            malloc_trim(0); // the decoded pictures are freed: what stays is the process and its pages
            std::ifstream status("/proc/self/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("VmRSS:", 0) == 0)
                    std::fprintf(stderr, "bare: resident %s\n", line.c_str() + 6);
        }
        SDL_Delay(16);
    }
    for (SDL_Texture* t : textures)
        SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
