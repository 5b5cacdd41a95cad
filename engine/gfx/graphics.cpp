/*
 * Drives one rendered frame from the engine's callbacks: window events first, particle simulation
 * in the late phase, then gathering, rendering and presenting. Gathering reads the live components
 * afresh each frame and submits them to the renderer, with registered drawers last. A window that
 * fails to open is replaced by a headless one, so the frame loop can run while ok() reports the
 * failure. Shutdown may write a screenshot, which needs the renderer still alive.
 */
#include "engine/gfx/graphics.h"

#include <imgui.h>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/debug_ui.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/world_text.h"

namespace eng {

namespace {

Graphics* g_graphics = nullptr;

// The mask keeps the shift within 0 to 31, so layer 33 shares bit 1 with layer 1.
uint32_t layerBit(const Component& c) { return 1u << (c.object().layer() & 31); }

// Reduces a scale to one positive number for billboards: (2, 2, -5) gives 3.
float averageScale(const Transform& t) {
  const glm::vec3 s = glm::abs(t.worldScale());
  return (s.x + s.y + s.z) / 3.f;
}

// Built on first use and shared by the mesh renderers that have no materials.
const Material& defaultMaterial() {
  static const std::shared_ptr<Material> m = Material::create("Default");
  return *m;
}

}  // namespace

Graphics::Graphics(const GraphicsConfig& config) : screenshotPath_(config.screenshotPath) {
  ownedWindow_ = Window::create(config.window, &error_);
  bool windowOk = ownedWindow_ != nullptr;
  if (!windowOk) {
    // Keep a headless stand-in so the frame runs on; the owner reports error() and stops.
    WindowConfig headless = config.window;
    headless.backend = DisplayBackend::Headless;
    // No error pointer here, so the first attempt's message stays in error_.
    ownedWindow_ = Window::create(headless, nullptr);
  }
  window_ = ownedWindow_.get();
  start(config);
  // Has to follow start(), which sets ok_ from the renderer and would hide the window's failure.
  if (!windowOk) ok_ = false;
}

Graphics::Graphics(Window& window, const GraphicsConfig& config) : window_(&window), screenshotPath_(config.screenshotPath) {
  start(config);
}

void Graphics::start(const GraphicsConfig& config) {
  renderer_ = std::make_unique<Renderer>(*window_);
  ok_ = renderer_->ok();
  // An earlier window error is kept, as it is the root cause.
  if (!ok_ && error_.empty()) error_ = renderer_->error();
  if (config.debugUi && ok_ && window_->hasGl()) {
    debugUi_ = std::make_unique<DebugUi>(*window_, *renderer_);
    // The panel captures this and reads renderer_, so debugUi_ must be gone before the renderer
    // is.
    debugUi_->addPanel("Renderer", [this] {
      const DeviceStats& s = renderer_->stats();
      // A delta of 0 shows 0 fps instead of dividing by it; 0.016 s shows 62.5 fps.
      ImGui::Text("%.1f fps (%.2f ms)", Time::realDelta() > 0 ? 1.0 / Time::realDelta() : 0.0,
                  Time::realDelta() * 1000.0);
      ImGui::Text("%d draw calls, %d triangles, %d instances", s.drawCalls, s.triangles, s.instances);
      ImGui::Text("%zu meshes, %zu particle systems", MeshRenderer::all().size(), ParticleSystem::all().size());
    });
  }
  g_graphics = this;
}

Graphics::~Graphics() {
  // If a newer service has taken over as current, destroying this one leaves that pointer alone.
  if (g_graphics == this) g_graphics = nullptr;
  debugUi_.reset();
  renderer_.reset();  // the device needs the window's context
  ownedWindow_.reset();
}

Graphics* Graphics::current() { return g_graphics; }

// Ids count up from 1 and are not reused, so a stale id cannot remove a later drawer. Drawers run
// in the order they were added.
int Graphics::addDrawer(std::function<void(Renderer&)> drawer) {
  const int id = nextDrawerId_++;
  drawers_.push_back({id, std::move(drawer)});
  return id;
}

void Graphics::removeDrawer(int id) {
  std::erase_if(drawers_, [id](const Drawer& d) { return d.id == id; });
}

bool Graphics::capturePng(const std::string& path, std::string* error) { return renderer_->capturePng(path, error); }

void Graphics::onFrameBegin() {
  window_->pumpEvents();
  if (window_->quitRequested())
    if (Engine* e = Engine::current()) e->requestQuit();
}

void Graphics::onLateEngine() {
  const auto systems = ParticleSystem::all();
  for (ParticleSystem* p : systems)
    guarded(GuardContext("simulate", p), [&] { p->simulate(p->useRealTime ? Time::realDelta() : Time::delta()); });
}

void Graphics::onRender() { renderFrame(); }

void Graphics::renderFrame() {
  gather();
  renderer_->render();
  renderer_->present();
}

void Graphics::onShutdown() {
  // An empty path means no screenshot. A failed write is only logged, so shutdown carries on.
  if (screenshotPath_.empty()) return;
  std::string error;
  if (capturePng(screenshotPath_, &error))
    log::info("Screenshot written to " + screenshotPath_);
  else
    log::error("Screenshot " + screenshotPath_ + " not written: " + error);
}

void Graphics::gather() {
  Renderer& r = *renderer_;
  for (Camera* c : Camera::all()) {
    CameraSetup s;
    s.view = c->view();
    s.clearColor = c->backgroundColor;
    s.clear = c->clearColor;
    s.cullingMask = c->cullingMask;
    r.addCamera(s, c->depth);
  }
  if (Light* l = Light::main()) {
    LightSetup s;
    s.direction = l->transform().forward();
    s.color = l->color;
    s.intensity = l->intensity;
    s.shadows = l->shadows;
    s.shadowStrength = l->shadowStrength;
    // s lives only in this block, so setLight must take what it needs during the call.
    r.setLight(&s);
  } else {
    r.setLight(nullptr);
  }
  r.setAmbient(RenderSettings::ambientLight());
  r.setShadowDistance(RenderSettings::shadowDistance());

  for (MeshRenderer* m : MeshRenderer::all()) {
    if (!m->mesh) continue;
    const glm::mat4& model = m->transform().localToWorld();
    const CullBounds& bounds = m->cullBounds();
    const auto& mats = m->sharedMaterials();
    // Without materials only submesh 0 is drawn, with the default material. Otherwise the shorter
    // of the two lists decides: 3 submeshes and 2 materials draw submeshes 0 and 1. A null
    // material skips its slot.
    const int slots = mats.empty() ? 1 : std::min(m->mesh->submeshCount(), static_cast<int>(mats.size()));
    for (int i = 0; i < slots; ++i) {
      const Material* mat = mats.empty() ? &defaultMaterial() : mats[i].get();
      if (mat) r.drawMesh(*m->mesh, i, *mat, model, bounds, m->castShadows, m->receiveShadows, layerBit(*m));
    }
  }

  for (SpriteRenderer* s : SpriteRenderer::all()) s->submit(r);

  for (LineRenderer* l : LineRenderer::all()) {
    if (l->positions.size() < 2) continue;
    if (l->useWorldSpace) {
      r.drawLine(l->positions, l->startWidth, l->endWidth, l->startColor, l->endColor, l->texture.get(), l->blend,
                 l->sortingOrder, layerBit(*l));
    } else {
      // Local points are moved to world space before submission; the widths are passed on
      // unscaled.
      std::vector<glm::vec3> world(l->positions.size());
      for (size_t i = 0; i < world.size(); ++i) world[i] = l->transform().transformPoint(l->positions[i]);
      r.drawLine(world, l->startWidth, l->endWidth, l->startColor, l->endColor, l->texture.get(), l->blend,
                 l->sortingOrder, layerBit(*l));
    }
  }

  for (ParticleSystem* p : ParticleSystem::all()) {
    if (p->particleCount() == 0) continue;
    const float scale = averageScale(p->transform());
    // The callback holds p and scale by reference, so it must run before this loop step ends.
    r.drawBillboardsFrom([&](std::vector<Billboard>& out) { p->appendBillboards(out, scale); }, p->drawTexture(),
                         p->drawUv(), p->blend, p->sortingOrder, p->transform().position(), layerBit(*p));
  }

  for (WorldText* t : WorldText::all()) guarded(GuardContext("render", t), [&] { t->submit(r); });

  // Iterates over a copy, so a drawer may call addDrawer or removeDrawer while it runs. Such
  // changes take effect on the next gather.
  const auto drawers = drawers_;
  for (const Drawer& d : drawers) guarded(GuardContext("drawer"), [&] { d.fn(r); });
}

}  // namespace eng
