/*
 * Round-trips text through the clipboard, first in memory and then through SDL's video subsystem.
 */
#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/clipboard/clipboard.h"

namespace {

// Quotes, line breaks and multi-byte UTF-8 must all survive.
const char* kSaveText = "{\n  \"hasInit\": true,\n  \"name\": \"Zoë 🎲\"\n}";

TEST(Clipboard, WithoutVideoTheTextStaysInMemory) {
  eng::Clipboard::setBackend(nullptr);
  // Needs video to be off, so an earlier test must not leave it running.
  ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
  EXPECT_EQ(eng::Clipboard::getText(), "");
  EXPECT_TRUE(eng::Clipboard::setText(kSaveText));
  EXPECT_EQ(eng::Clipboard::getText(), kSaveText);
}

TEST(Clipboard, SystemBackendGoesThroughSdlVideo) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // offscreen under ctest
  eng::Clipboard::setBackend(nullptr);
  EXPECT_TRUE(eng::Clipboard::setText(kSaveText));
  char* raw = SDL_GetClipboardText();
  EXPECT_STREQ(raw, kSaveText);
  // SDL allocates the returned text and the caller frees it.
  SDL_free(raw);
  EXPECT_EQ(eng::Clipboard::getText(), kSaveText);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
