#include "engine/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr int kRefWidth = 1125;
constexpr int kRefHeight = 2436;
constexpr int kMaxHeight = 1169;

// Gives Screen a size before a window exists. It is written out by hand, so it must follow the
// constants above: 1169 * 1125 / 2436 is 539.87, rounded to 540.
WindowSize g_screen{540, 1169};  // portraitWindowSize(0)

// The whole text must be digits within the range: "540px", " 540" and "+540" all fail. `out` may
// already be changed when this returns false, so the caller must discard it.
bool parseDimension(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out >= 1 && out <= 16384;
}

// A configured size counts only when both parts are positive; {800, 0} falls back to the portrait
// default.
WindowSize defaultSize(const WindowConfig& config, int usableHeight) {
  if (config.size.width > 0 && config.size.height > 0) return config.size;
  return portraitWindowSize(usableHeight);
}

bool isFallbackDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Headless: no video subsystem, only SDL's event queue (so injected SDL events still flow).
class NullWindow final : public Window {
 public:
  // events_ records whether the start succeeded, so the destructor gives back only what was taken.
  // refreshScreen may be called here because size_ is already set and the virtual call resolves to
  // this class.
  explicit NullWindow(WindowSize size) : Window(DisplayBackend::Headless), size_(size) {
    events_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    refreshScreen();
  }
  ~NullWindow() override {
    if (events_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  bool hasGl() const override { return false; }
  WindowSize size() const override { return size_; }
  WindowSize drawableSize() const override { return size_; }

 protected:
  // When the event subsystem did not start, pumpEvents returns at once.
  bool hasEventQueue() const override { return events_; }

 private:
  WindowSize size_;
  bool events_ = false;
};

// The constructor acquires nothing; open() does, and it may stop halfway. The destructor checks
// each resource separately, so a failed open() needs no cleanup of its own. Context, window and
// video go in that order because each depends on the next.
class SdlWindow final : public Window {
 public:
  explicit SdlWindow(DisplayBackend backend) : Window(backend) {}
  ~SdlWindow() override {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open(const WindowConfig& config, std::string* error) {
    const bool offscreen = backend() == DisplayBackend::Offscreen;
    // SDL reads this hint while video starts, so it has to be set before SDL_InitSubSystem.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Fingers are the only pointer: the mouse also arrives as touch (input drops mouse events).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      fail(error, std::string("Cannot start SDL video: ") + SDL_GetError() +
                      (offscreen ? "" : ". Without a display run with --headless or --offscreen."));
      return false;
    }
    // Set before the checks below, so that an early return still shuts video down in the
    // destructor.
    videoUp_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    driver_ = driver ? driver : "none";
    if (!offscreen && isFallbackDriver(driver)) {
      fail(error, "No display found: SDL fell back to the '" + driver_ +
                      "' video driver, so a window would be invisible. Run with --headless (no "
                      "rendering) or --offscreen (render without a window, e.g. for --screenshot).");
      return false;
    }

    // Stays 0 when offscreen or when SDL cannot tell the bounds, which selects the largest
    // portrait size.
    int usableHeight = 0;
    if (!offscreen) {
      SDL_Rect usable{};
      if (SDL_GetDisplayUsableBounds(0, &usable) == 0) usableHeight = usable.h;
    }
    const WindowSize want = defaultSize(config, usableHeight);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (!createContext(config, want, flags, config.gles, error)) {
      // A machine without desktop GL core may still have GLES 3.0 (or the other way round).
      std::string first = error ? *error : std::string();
      // The second attempt overwrites *error, so the first message was copied and both are joined
      // if this fails too.
      if (!createContext(config, want, flags, !config.gles, error)) {
        fail(error, first + "; " + (error ? *error : std::string()));
        return false;
      }
    }
    // Acts on the current context, which SDL_GL_CreateContext has just made current. Offscreen
    // frames do not wait for a display.
    SDL_GL_SetSwapInterval(config.vsync && !offscreen ? 1 : 0);
    refreshScreen();
    return true;
  }

  bool hasGl() const override { return context_ != nullptr; }
  bool isGles() const override { return gles_; }
  void* glProcAddress(const char* name) const override { return SDL_GL_GetProcAddress(name); }
  std::string videoDriver() const override { return driver_; }
  WindowSize size() const override {
    WindowSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
  }
  WindowSize drawableSize() const override {
    WindowSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
  }
  void swap() override {
    if (backend() == DisplayBackend::Window) SDL_GL_SwapWindow(window_);
  }
  void* nativeWindow() const override { return window_; }
  void* nativeContext() const override { return context_; }

 private:
  static void fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
  }

  // Makes one attempt with a fresh window. If only the context fails, window_ stays set and is
  // destroyed by the next attempt or by the destructor.
  bool createContext(const WindowConfig& config, WindowSize size, Uint32 flags, bool gles, std::string* error) {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    // Clears what an earlier attempt asked for. SDL applies these attributes when it creates the
    // window and context, so they must all be set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // frames are drawn into our own framebuffer
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, flags);
    if (!window_) {
      fail(error, std::string("Cannot create the window: ") + SDL_GetError());
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      fail(error, std::string("Cannot create a ") + (gles ? "GLES 3.0" : "GL 3.3 core") +
                      " context: " + SDL_GetError());
      return false;
    }
    // Recorded only on success, so isGles() reports the flavour obtained, which after a retry
    // differs from config.gles.
    gles_ = gles;
    return true;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string driver_ = "none";
  bool videoUp_ = false;
  bool gles_ = false;
};

}  // namespace

// Splits at the first x: "540x1169" gives 540 and 1169, while "1x2x3" fails because "2x3" is not a
// number.
std::optional<WindowSize> parseWindowSize(std::string_view text) {
  const auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  WindowSize s;
  if (!parseDimension(text.substr(0, x), s.width) || !parseDimension(text.substr(x + 1), s.height))
    return std::nullopt;
  return s;
}

WindowSize portraitWindowSize(int usableDisplayHeight) {
  int h = kMaxHeight;
  // A usable height of 1000 gives h = 850 and a width of 392.55, rounded to 393. From 1376 up the
  // cap of 1169 applies.
  if (usableDisplayHeight > 0) h = std::min(kMaxHeight, static_cast<int>(std::floor(usableDisplayHeight * 0.85)));
  // A usable height of 1 floors to 0, so both sides are held to at least 1.
  h = std::max(h, 1);
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<double>(h) * kRefWidth / kRefHeight)));
  return {w, h};
}

std::unique_ptr<Window> Window::create(const WindowConfig& config, std::string* error) {
  if (config.backend == DisplayBackend::Headless) return std::make_unique<NullWindow>(defaultSize(config, 0));
  auto w = std::make_unique<SdlWindow>(config.backend);
  // Returning here destroys the half-opened window, which releases whatever open() had acquired.
  if (!w->open(config, error)) return nullptr;
  return w;
}

Window::~Window() = default;

int Window::addEventListener(EventListener listener, int order) {
  const int id = nextListenerId_++;
  // upper_bound finds the place after all equal orders: adding order 0 to {0, 0, 10} puts it
  // third. This keeps the list sorted, so pumpEvents can simply walk it.
  auto at = std::upper_bound(listeners_.begin(), listeners_.end(), order,
                             [](int o, const Listener& l) { return o < l.order; });
  listeners_.insert(at, Listener{id, order, std::move(listener)});
  return id;
}

// An unknown or already removed id changes nothing, and ids are not handed out again.
void Window::removeEventListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Window::pumpEvents() {
  if (!hasEventQueue()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Noted before the listeners run, so one that stops the event cannot hide the quit request.
    if (e.type == SDL_QUIT) quit_ = true;
    // A listener may add or remove listeners; walk a snapshot.
    const auto snapshot = listeners_;
    // A listener removed during this event may still receive it, and one added now first sees the
    // next event. Empty functions are skipped.
    for (const Listener& l : snapshot)
      if (l.fn && l.fn(e)) break;
  }
  // Done once after the queue is drained, so listeners still see the previous Screen size while a
  // resize event is handled.
  refreshScreen();
}

void Window::refreshScreen() {
  const WindowSize s = drawableSize();
  Screen::setSize(s.width, s.height);
}

int Screen::width() { return g_screen.width; }
int Screen::height() { return g_screen.height; }
void Screen::setSize(int width, int height) {
  // Both parts change together or not at all, so code dividing by a Screen side never meets 0.
  if (width > 0 && height > 0) g_screen = {width, height};
}

}  // namespace eng
