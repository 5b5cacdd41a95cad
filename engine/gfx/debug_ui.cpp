/*
 * Draws named ImGui panels over the rendered frame and passes window input to them. Construction
 * registers an event listener and a Debug pass hook, while the ImGui context waits until the
 * panels are first shown. From then on events reach ImGui through processEvent, and draw builds
 * and renders one ImGui frame per hook call while the UI is visible.
 */
#include "engine/gfx/debug_ui.h"

#include <algorithm>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/window/window.h"

namespace eng {

DebugUi::DebugUi(Window& window, Renderer& renderer) : window_(window), renderer_(renderer) {
  // GLES is excluded because ensureStarted gives the OpenGL backend a desktop "#version 330 core"
  // shader header.
  available_ = window.hasGl() && !window.isGles() && window.nativeWindow() && renderer.ok();
  listenerId_ = window.addEventListener(
      [this](const SDL_Event& e) { return processEvent(&e); }, -100);
  hookId_ = renderer.addHook(Pass::Debug, [this](RenderContext&) { draw(); }, 1000);
}

// Both callbacks capture this, so they are unregistered first. The backends shut down before the
// context because they keep their state in it.
DebugUi::~DebugUi() {
  window_.removeEventListener(listenerId_);
  renderer_.removeHook(hookId_);
  if (started_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
}

// When the start fails, visible_ keeps its value. Hiding never starts ImGui.
void DebugUi::setVisible(bool on) {
  if (on && !ensureStarted()) return;
  visible_ = on;
}

// Ids are not reused after removal. Names are not checked, and ImGui merges windows of equal name
// into one.
int DebugUi::addPanel(std::string name, std::function<void()> draw) {
  const int id = nextPanelId_++;
  panels_.push_back({id, std::move(name), std::move(draw)});
  return id;
}

void DebugUi::removePanel(int id) {
  std::erase_if(panels_, [id](const Panel& p) { return p.id == id; });
}

bool DebugUi::hasPanel(const std::string& name) const {
  return std::any_of(panels_.begin(), panels_.end(), [&](const Panel& p) { return p.name == name; });
}

namespace {

void drawLogLines() {
  // Indexed by the numeric log level, so the order must match the levels and a new level needs a
  // colour here.
  static const ImVec4 kColors[] = {{0.6f, 0.6f, 0.6f, 1}, {0.9f, 0.9f, 0.9f, 1}, {1, 0.8f, 0.3f, 1},
                                       {1, 0.4f, 0.4f, 1}};
  // Wide and readable on a tall phone-sized window; the tester may move and resize it.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetWindowPos(ImVec2(display.x * 0.04f, display.y * 0.14f), ImGuiCond_FirstUseEver);
  ImGui::SetWindowSize(ImVec2(display.x * 0.92f, display.y * 0.45f), ImGuiCond_FirstUseEver);
  // Text grows above a height of 1200: 1800 gives 1.5, while 900 gives 0.75 and is raised to 1.
  ImGui::SetWindowFontScale(std::max(1.0f, display.y / 1200.0f));
  const std::vector<log::Line> lines = log::recent();
  ImGui::TextDisabled("%zu lines (the last %zu are kept)", lines.size(), log::kRingSize);
  ImGui::Separator();
  ImGui::BeginChild("lines");
  const bool atBottom = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
  ImGui::PushTextWrapPos(0);
  for (const log::Line& line : lines) {
    ImGui::PushStyleColor(ImGuiCol_Text, kColors[static_cast<int>(line.level)]);
    if (line.context.empty())
      ImGui::TextUnformatted(line.text.c_str());
    else
      ImGui::TextUnformatted((line.text + " (" + line.context + ")").c_str());
    ImGui::PopStyleColor();
  }
  ImGui::PopTextWrapPos();
  // Follows new lines unless scrolled up.
  if (atBottom) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
}

}  // namespace

bool DebugUi::showLogPanel(const std::string& name) {
  if (!available_) return false;
  if (!hasPanel(name)) addPanel(name, drawLogLines);
  setVisible(true);
  return visible_;
}

bool DebugUi::ensureStarted() {
  if (started_) return true;
  if (!available_) return false;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // No layout file is read or written, so the FirstUseEver placement applies anew in each run.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window_.nativeWindow()), window_.nativeContext()) ||
      !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    log::error("Debug UI: the ImGui backends did not start");
    ImGui::DestroyContext();
    // Makes later calls give up at once instead of retrying the backends.
    available_ = false;
    return false;
  }
  started_ = true;
  return true;
}

bool DebugUi::processEvent(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  // Tested before visibility so that F1 can also open the UI. Repeats are claimed without
  // toggling, or holding the key would flicker it.
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
    if (!e.key.repeat) toggle();
    return true;
  }
  if (!visible_ || !started_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  // While the pointer is over a panel, the finger SDL makes from the mouse stays with the panel.
  const bool mouseFinger = (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION) &&
                           e.tfinger.touchId == SDL_MOUSE_TOUCHID;
  if (mouseFinger && io.WantCaptureMouse) return true;
  const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
  return keys && io.WantCaptureKeyboard;
}

void DebugUi::draw() {
  if (!visible_ || !started_) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // A copy, so a panel's callback may add or remove panels without invalidating this loop; the
  // change shows at the next draw.
  const auto panels = panels_;
  for (const Panel& p : panels) {
    if (ImGui::Begin(p.name.c_str()) && p.draw) guarded(GuardContext("debug panel"), p.draw);
    // ImGui requires End even when Begin returns false for a collapsed window.
    ImGui::End();
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace eng
