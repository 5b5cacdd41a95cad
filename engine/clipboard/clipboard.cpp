/*
 * Routes static clipboard calls to one replaceable backend, made on first use. The default backend
 * picks SDL or its own memory on each call, depending on whether SDL video is up.
 */
#include "engine/clipboard/clipboard.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace eng {
namespace {

std::unique_ptr<ClipboardBackend>& current() {
  static std::unique_ptr<ClipboardBackend> backend = std::make_unique<SystemClipboard>();
  return backend;
}

}  // namespace

bool MemoryClipboard::setText(std::string_view text) {
  text_ = std::string(text);
  return true;
}

bool SystemClipboard::setText(std::string_view text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return fallback_.setText(text);
  // The temporary string supplies the terminating zero that a string_view may lack.
  if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
    log::warning(std::string("Clipboard not set: ") + SDL_GetError());
    return false;
  }
  return true;
}

std::string SystemClipboard::getText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return fallback_.getText();
  // SDL allocates this text, so it is copied and then released with SDL_free.
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

bool Clipboard::setText(std::string_view text) { return current()->setText(text); }
std::string Clipboard::getText() { return current()->getText(); }

void Clipboard::setBackend(std::unique_ptr<ClipboardBackend> backend) {
  // The old backend is destroyed here, along with any text it held.
  current() = backend ? std::move(backend) : std::make_unique<SystemClipboard>();
}

}  // namespace eng
