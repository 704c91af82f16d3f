#pragma once

#include "com/core/util/SharedAssets.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/render/Texture.h"
#include "platform/testing/TestApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

// A headless app on the manual clock with a shared asset manager whose textures are made here.
class ControlsTest : public ::testing::Test {
protected:
    platform::testing::TestApp app;
    std::shared_ptr<platform::AssetManager> assets = std::make_shared<platform::AssetManager>();

    ControlsTest() {
        com::core::util::SharedAssets::set(assets);
        assets->addTexture("defaultWhite", tex(16, 16, 0x29ffffff));
    }
    ~ControlsTest() override { com::core::util::SharedAssets::set(nullptr); }

    // A filled box with a darker one-pixel border, so pieces show in screenshots.
    static std::shared_ptr<platform::Texture> tex(int w, int h, uint32_t argb, bool border = false) {
        auto b = platform::Bitmap::create(w, h, argb);
        if (border) {
            uint32_t edge = (argb & 0xff000000) | ((argb >> 1) & 0x7f7f7f);
            for (int x = 0; x < w; ++x)
                b->setPixel(x, 0, edge), b->setPixel(x, h - 1, edge);
            for (int y = 0; y < h; ++y)
                b->setPixel(0, y, edge), b->setPixel(w - 1, y, edge);
        }
        return b->toTexture(false);
    }

    void settle(double seconds = 1.0) { app.step(seconds); }
};
