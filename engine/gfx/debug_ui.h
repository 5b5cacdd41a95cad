#pragma once
// Dear ImGui debug panels over the frame, off by default, toggled with F1. Only with a desktop
// GL context (the prebuilt GL3 backend); headless and GLES runs have none.

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Window;
class Renderer;

class DebugUi {
 public:
  // Hooks into the window's events and the renderer's debug pass.
  DebugUi(Window& window, Renderer& renderer);
  ~DebugUi();
  DebugUi(const DebugUi&) = delete;
  DebugUi& operator=(const DebugUi&) = delete;

  // True when panels can be shown here (a desktop GL context).
  bool available() const { return available_; }
  bool visible() const { return visible_; }
  void setVisible(bool on);
  void toggle() { setVisible(!visible_); }

  // A panel drawn with ImGui calls each frame while visible. Returns an id for removePanel.
  int addPanel(std::string name, std::function<void()> draw);
  void removePanel(int id);
  bool hasPanel(const std::string& name) const;

  // The log panel: the engine log's recent lines (log::recent), newest at the bottom, coloured
  // by level. Added once under `name`; shows the panels. False where panels cannot be shown.
  bool showLogPanel(const std::string& name = "Log");

 private:
  bool processEvent(const void* sdlEvent);
  void draw();
  bool ensureStarted();

  Window& window_;
  Renderer& renderer_;
  bool available_ = false;
  bool started_ = false;
  bool visible_ = false;
  int listenerId_ = 0;
  int hookId_ = 0;
  struct Panel {
    int id;
    std::string name;
    std::function<void()> draw;
  };
  std::vector<Panel> panels_;
  int nextPanelId_ = 1;
};

}  // namespace eng
