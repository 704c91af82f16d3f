#pragma once

#include "platform/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

// A fixture with a hidden 64x64 window and a software renderer that textures upload to; for
// tests that need textures but no application.
class SoftwareRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A software window surface: no GL driver is loaded (and leaked) behind our back.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_TRUE(window_);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_TRUE(renderer_);
        platform::Texture::setRenderer(renderer_);
    }
    void TearDown() override {
        platform::Texture::setRenderer(nullptr);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};
