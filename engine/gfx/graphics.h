#pragma once
// The rendering service: owns the window and the renderer, pumps SDL events at the start of
// each frame, runs particle systems in the late phase, and in the render phase draws every
// enabled camera, light, mesh, sprite, line, particle system and world text, then the UI and
// debug passes, and presents.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/gfx/renderer.h"
#include "engine/window/window.h"

namespace eng {

class DebugUi;

struct GraphicsConfig {
  WindowConfig window;
  // Written from the last frame when the engine shuts down (empty: none).
  std::string screenshotPath;
  // The Dear ImGui debug panels (toggled with F1); never in headless runs.
  bool debugUi = true;
};

class Graphics final : public EngineService {
 public:
  // Opens its own window from config.window.
  explicit Graphics(const GraphicsConfig& config);
  // Draws into a window the caller owns; it must outlive the service.
  Graphics(Window& window, const GraphicsConfig& config);
  ~Graphics() override;

  // The live service, or nullptr.
  static Graphics* current();

  // False when the window or the device could not start; error() says why.
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  bool headless() const { return window_ && window_->backend() == DisplayBackend::Headless; }

  Window& window() { return *window_; }
  Renderer& renderer() { return *renderer_; }
  DebugUi* debugUi() { return debugUi_.get(); }

  // Called in the render phase after the components are gathered and before the passes, for
  // modules that add their own drawables (world canvases). Returns an id for removeDrawer.
  int addDrawer(std::function<void(Renderer&)> drawer);
  void removeDrawer(int id);

  // Writes the last frame as PNG; false with *error headless or when writing fails.
  bool capturePng(const std::string& path, std::string* error = nullptr);
  // The path written at shutdown (the app's --screenshot).
  void setScreenshotPath(std::string path) { screenshotPath_ = std::move(path); }

  void onFrameBegin() override;
  void onLateEngine() override;
  void onRender() override;
  void onShutdown() override;

  // Gathers the components into the renderer and draws one frame (what onRender does).
  void renderFrame();

 private:
  void gather();
  void start(const GraphicsConfig& config);

  std::unique_ptr<Window> ownedWindow_;
  Window* window_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<DebugUi> debugUi_;
  std::string error_;
  std::string screenshotPath_;
  bool ok_ = false;
  struct Drawer {
    int id;
    std::function<void(Renderer&)> fn;
  };
  std::vector<Drawer> drawers_;
  int nextDrawerId_ = 1;
};

}  // namespace eng
