#pragma once
// The window and its GL context over SDL2, behind one interface with three backends:
//   Window     a real desktop window (fails clearly when no display is there)
//   Offscreen  a GL context under SDL's offscreen driver, no X server needed
//   Headless   no video at all and no GL library loaded; drawing goes to a recorder
// The window also owns the SDL event pump: modules that read input register listeners.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace eng {

enum class DisplayBackend { Window, Offscreen, Headless };

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// "WxH" with both parts whole numbers from 1 to 16384, else nothing.
std::optional<WindowSize> parseWindowSize(std::string_view text);
// Portrait at 1125:2436, 85 % of the usable display height, at most 1169 px tall.
// A height of 0 or less (no display) gives the largest size.
WindowSize portraitWindowSize(int usableDisplayHeight);

struct WindowConfig {
  DisplayBackend backend = DisplayBackend::Window;
  WindowSize size{};  // {0, 0}: the portrait default
  std::string title = "Dice Battle";
  bool gles = false;  // ask for GLES 3.0 instead of GL 3.3 core
  bool vsync = true;
};

// Called for every SDL event in listener order; returning true stops it there.
using EventListener = std::function<bool(const SDL_Event&)>;

class Window {
 public:
  // Opens the backend the config names. Null with *error set when it cannot.
  static std::unique_ptr<Window> create(const WindowConfig& config, std::string* error);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  DisplayBackend backend() const { return backend_; }
  // True when a GL context is current (never for Headless).
  virtual bool hasGl() const = 0;
  // True when the context is GLES rather than desktop GL core.
  virtual bool isGles() const { return false; }
  // GL entry point by name, through SDL_GL_GetProcAddress; null without GL.
  virtual void* glProcAddress(const char* name) const { return nullptr; }
  // The SDL video driver in use ("x11", "wayland", "offscreen"), or "none".
  virtual std::string videoDriver() const { return "none"; }
  // Size in window points and in drawable pixels (they differ on high-DPI displays).
  virtual WindowSize size() const = 0;
  virtual WindowSize drawableSize() const = 0;
  // Presents the default framebuffer (a no-op offscreen and headless).
  virtual void swap() {}
  // SDL_Window* and SDL_GLContext, for the debug UI backend; null when headless.
  virtual void* nativeWindow() const { return nullptr; }
  virtual void* nativeContext() const { return nullptr; }

  // Registers a listener; lower `order` runs first, equal orders in registration order.
  // The returned id removes it again.
  int addEventListener(EventListener listener, int order = 0);
  void removeEventListener(int id);
  // Drains SDL's queue into the listeners; notes quit requests and size changes.
  void pumpEvents();
  // Set by SDL_QUIT (window closed) or requestQuit().
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

 protected:
  explicit Window(DisplayBackend backend) : backend_(backend) {}
  virtual bool hasEventQueue() const { return true; }
  void refreshScreen();

 private:
  struct Listener {
    int id;
    int order;
    EventListener fn;
  };
  DisplayBackend backend_;
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  bool quit_ = false;
};

// The drawable size of the open window in pixels. Never 0: a zero size (minimised) keeps the
// last non-zero one; before any window it reads 1125 x 2436 scaled to the default height.
class Screen {
 public:
  static int width();
  static int height();
  // Records a size; zero or negative parts are ignored.
  static void setSize(int width, int height);
};

}  // namespace eng
