/*
 * Draws the engine's passes with GL into an offscreen colour and depth target, which endFrame
 * copies to the window. beginFrame sizes that target, empties the stream buffers and drops
 * released resources; beginPass then sets the fixed state that the draws after it rely on. Meshes
 * and textures are uploaded at their first draw and again when their version changes, while
 * instances and triangle batches are streamed anew for each draw. init must succeed before
 * anything is drawn, and the calls need the window's GL context current on the calling thread.
 */
#include "engine/gfx/device_gl.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/gfx/gl_loader.h"
#include "engine/gfx/shaders.h"
#include "engine/window/window.h"

namespace eng::detail {

using namespace eng::gl;

namespace {

// Per-instance attributes as uploaded: model matrix, colour, normal matrix columns.
struct PackedInstance {
  // Column-major as glm stores it, so the matrix is copied whole.
  float model[16];
  float color[4];
  // Three tightly packed vec3 columns with no padding. Filled only for passes that shade; for the
  // shadow pass the floats keep whatever the scratch entry held.
  float normal[9];
};
// 16 + 4 + 9 floats make 116 bytes. pointInstances uses this size as the stride, so a member added
// here also needs an attribute pointer there and a new sum here.
static_assert(sizeof(PackedInstance) == 29 * sizeof(float));

// The mesh shader's per-vertex colour attribute.
constexpr GLuint kVertexColor = 11;

struct GlMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  // The mesh version last uploaded; upload refills the buffers when it differs from the mesh's
  // own.
  uint32_t version = 0;
};

struct GlTexture {
  GLuint name = 0;
  // Size and format of the storage GL holds now. When they differ from the texture's,
  // uploadTexture allocates again instead of updating in place.
  int width = 0, height = 0;
  TextureFormat format = TextureFormat::Rgba8;
  uint32_t version = 0;
};

// A buffer written front to back during a frame without waiting for draws that still read it:
// each write maps a fresh range unsynchronised; the storage is orphaned when full and each frame.
struct StreamBuffer {
  GLenum target = GL_ARRAY_BUFFER;
  GLuint name = 0;
  size_t capacity = 0;
  size_t offset = 0;

  // Allocates storage without contents. For GL_ELEMENT_ARRAY_BUFFER the binding belongs to the
  // bound vertex array, so the right VAO must be bound here, in restart and in write.
  void create(GLenum t, size_t bytes) {
    target = t;
    capacity = bytes;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
  // Gives the buffer new storage of the current capacity, so that draws still queued keep the old
  // one and writing can begin again at 0. A capacity grown by write is kept.
  void restart() {
    glBindBuffer(target, name);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    offset = 0;
  }
  // Copies the bytes in and returns where they start.
  size_t write(const void* data, size_t bytes) {
    glBindBuffer(target, name);
    // Rounds up to a multiple of 16: after one 116-byte instance the next write starts at 128, not
    // 116.
    offset = (offset + 15) & ~size_t(15);
    if (offset + bytes > capacity) {
      // At least doubles, so growth is rare: from 262144 bytes, a write of 1000 that no longer
      // fits gives 524288, and one of 600000 gives exactly 600000. Draws already issued keep the
      // old storage, but an offset returned earlier says nothing about the new one.
      capacity = std::max(capacity * 2, bytes);
      glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
      offset = 0;
    }
    // Unsynchronised mapping makes the driver skip its wait for the GPU. That holds because offset
    // only moves forward within one storage, so no queued draw reads the range being written.
    // Callers return early on empty draws, so bytes is above 0.
    void* p = glMapBufferRange(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                               GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    if (p) {
      std::memcpy(p, data, bytes);
      glUnmapBuffer(target);
    } else {
      // Mapping can fail and give null; the same range is then filled by a plain copy, which lets
      // the driver synchronise as it needs.
      glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    }
    const size_t at = offset;
    offset += bytes;
    return at;
  }
};

struct Program {
  GLuint id = 0;
  // Gives -1 for a name the linked program does not use; GL ignores a glUniform call on location
  // -1, so callers need no check.
  GLint loc(const char* name) const { return glGetUniformLocation(id, name); }
};

// Returns 0 on failure, with the driver's log in *error (cut at 2047 characters) and the shader
// object already deleted. `error` may be null.
GLuint compile(GLenum type, bool gles, const char* body, std::string* error) {
  const GLuint s = glCreateShader(type);
  // GL joins the two strings in order; the header must come first because a #version line has to
  // precede all other code. Null lengths mean both are zero-terminated.
  const char* parts[2] = {shaders::header(gles), body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Leaves p.id at 0 when a shader fails to compile. When linking fails p.id stays set, and the
// device's destructor deletes the program.
bool link(Program& p, bool gles, const char* vs, const char* fs, std::string* error) {
  const GLuint v = compile(GL_VERTEX_SHADER, gles, vs, error);
  if (!v) return false;
  const GLuint f = compile(GL_FRAGMENT_SHADER, gles, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, v);
  glAttachShader(p.id, f);
  glLinkProgram(p.id);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    return false;
  }
  return true;
}

// Sets the whole blend state at each call, so no draw depends on the mode of the one before.
void setBlend(BlendMode mode) {
  if (mode == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  switch (mode) {
    // Colour is weighted by source alpha but alpha itself by one, so coverage adds up properly:
    // 0.5 over 0.5 gives 0.5 + 0.5 x 0.5 = 0.75, and over an opaque frame it stays 1.
    case BlendMode::Alpha: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Premultiplied: glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    // The factors zero and one for alpha keep the target's alpha as it was; only colour is added.
    case BlendMode::Additive: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE); break;
    case BlendMode::Opaque: break;
  }
}

class GlDevice final : public Device {
 public:
  // Makes no GL calls, as the entry points are not loaded until init.
  explicit GlDevice(Window& window) : window_(window), gles_(window.isGles()) {}

  ~GlDevice() override {
    for (auto& [id, m] : meshes_) freeMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    freeFrameTarget();
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    GLuint buffers[] = {instances_.name, batchVertices_.name, batchIndices_.name};
    glDeleteBuffers(3, buffers);
    if (batchVao_) glDeleteVertexArrays(1, &batchVao_);
    for (Program* p : {&mesh_, &shadow_, &batch_})
      if (p->id) glDeleteProgram(p->id);
  }

  // Loads the entry points first, since every later step calls through them, then builds the
  // programs, buffers and shadow map. Stops at the first failure and returns false with the reason
  // in *error. The frame target is left to beginFrame, which knows the size.
  bool init(std::string* error) {
    const char* missing = nullptr;
    // A lambda without captures, so that it converts to a plain function pointer; the window
    // travels through `user` instead.
    auto proc = [](const char* name, void* user) { return static_cast<Window*>(user)->glProcAddress(name); };
    if (!gl::load(proc, &window_, &missing)) {
      if (error) *error = std::string("GL entry point missing: ") + (missing ? missing : "?");
      return false;
    }
    if (!link(mesh_, gles_, shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    if (!link(shadow_, gles_, shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
    if (!link(batch_, gles_, shaders::kBatchVertex, shaders::kBatchFragment, error)) return false;
    cacheUniforms();

    instances_.create(GL_ARRAY_BUFFER, 256 * 1024);
    batchVertices_.create(GL_ARRAY_BUFFER, 512 * 1024);
    glGenVertexArrays(1, &batchVao_);
    glBindVertexArray(batchVao_);
    batchIndices_.create(GL_ELEMENT_ARRAY_BUFFER, 128 * 1024);  // recorded in the VAO
    // Enable flags are kept in the VAO, so position, uv and colour are switched on once. Attribute
    // 3, the vertex style, is switched per batch in drawTriangles.
    for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glBindVertexArray(0);
    // Meshes without colours read the generic value of their colour attribute.
    glVertexAttrib4f(kVertexColor, 1.f, 1.f, 1.f, 1.f);

    if (!createShadowMap(error)) return false;
    glFrontFace(GL_CW);  // our world is left-handed: outward faces turn clockwise on screen
    const GLubyte* renderer = glGetString(GL_RENDERER);
    const GLubyte* version = glGetString(GL_VERSION);
    log::info(std::string("GL device: ") + (version ? reinterpret_cast<const char*>(version) : "?") + ", " +
              (renderer ? reinterpret_cast<const char*>(renderer) : "?"));
    return true;
  }

  bool isNull() const override { return false; }

  void beginFrame(int width, int height) override {
    // A size of 0, as a minimised window may have, becomes 1 so that the target can still be
    // created.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // fbo_ is tested as well as the size because width_ and height_ start at 1: a first frame of 1
    // x 1 would otherwise get no target.
    if (!fbo_ || width != width_ || height != height_) createFrameTarget(width, height);
    width_ = width;
    height_ = height;
    stats_ = {};
    instances_.restart();
    batchVertices_.restart();
    // Restarting the index stream binds GL_ELEMENT_ARRAY_BUFFER, which is VAO state, so the batch
    // VAO has to be bound around it.
    glBindVertexArray(batchVao_);
    batchIndices_.restart();
    glBindVertexArray(0);
    for (uint64_t id : takeReleasedTextures()) {
      auto it = textures_.find(id);
      // Released ids that this device holds nothing for are passed over.
      if (it == textures_.end()) continue;
      glDeleteTextures(1, &it->second.name);
      textures_.erase(it);
    }
    for (uint64_t id : takeReleasedMeshes()) {
      auto it = meshes_.find(id);
      if (it == meshes_.end()) continue;
      freeMesh(it->second);
      meshes_.erase(it);
    }
    hasFrame_ = true;
  }

  // Sets state in full rather than relying on the pass before it, so passes may come in any order.
  // Only the shadow pass clears its target; the others draw on top of what the frame already holds
  // until clear is called.
  void beginPass(Pass pass) override {
    pass_ = pass;
    glDisable(GL_SCISSOR_TEST);
    if (pass == Pass::Shadow) {
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
      glViewport(0, 0, kShadowMapSize, kShadowMapSize);
      // Only depth matters in the shadow map. The mask is global state, so the other passes turn
      // colour writes on again below.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      // glClear obeys the depth mask and the scissor, so writes must be on and the scissor off
      // before the depth is cleared.
      glDepthMask(GL_TRUE);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glClear(GL_DEPTH_BUFFER_BIT);
      // With culling off both sides of a surface cast shadows, so open or single-sided meshes do
      // too.
      glDisable(GL_CULL_FACE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(4.f, 8.f);  // slope-scaled, enough for the 3 x 3 filter's reach
      setBlend(BlendMode::Opaque);
      return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthFunc(GL_LEQUAL);
    if (pass == Pass::Opaque) {
      glEnable(GL_DEPTH_TEST);
      glDepthMask(GL_TRUE);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else if (pass == Pass::Transparent) {
      glEnable(GL_DEPTH_TEST);
      // Transparent surfaces are hidden by opaque ones in front but write no depth, so they do not
      // hide one another.
      glDepthMask(GL_FALSE);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else {
      // The UI and debug passes: drawn in call order over the frame, with neither depth nor
      // culling.
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);
    }
  }

  void clear(glm::vec4 color, bool colorToo) override {
    // beginPass has already cleared the shadow map's depth.
    if (pass_ == Pass::Shadow) return;
    // glClear leaves depth alone while its mask is off, as it is in every frame pass but Opaque.
    // The mask is put back below.
    glDepthMask(GL_TRUE);
    // The frame's alpha is always cleared to 1, whatever alpha the colour has.
    glClearColor(color.r, color.g, color.b, 1.f);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (colorToo ? GL_COLOR_BUFFER_BIT : 0));
    if (pass_ != Pass::Opaque) glDepthMask(GL_FALSE);
  }

  void setFrameParams(const FrameParams& p) override { params_ = p; }

  // Uploads the mesh if needed, streams the instances and issues a single instanced draw. The
  // shadow pass uses only the light's matrix; the others set every uniform anew, since no record
  // is kept of what the program last held.
  void drawMesh(const Mesh& mesh, int submesh, const MeshDrawState& state,
                std::span<const MeshInstance> instances) override {
    if (instances.empty() || mesh.indices.empty()) return;
    const Submesh sm = mesh.submesh(submesh);
    if (sm.indexCount == 0) return;
    GlMesh& gm = upload(mesh);
    // Bound after upload, which may leave no VAO bound. pointInstances then changes the attributes
    // of this VAO.
    glBindVertexArray(gm.vao);
    pointInstances(packInstances(instances, pass_ != Pass::Shadow));
    if (pass_ == Pass::Shadow) {
      glUseProgram(shadow_.id);
      glUniformMatrix4fv(uShadowLightViewProj_, 1, GL_FALSE, &params_.lightViewProj[0][0]);
    } else {
      glUseProgram(mesh_.id);
      glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &params_.viewProj[0][0]);
      glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, &params_.lightViewProj[0][0]);
      glUniform1i(uLit_, state.lit ? 1 : 0);
      // Shadows need the frame, the mesh's state and lighting to agree; an unlit mesh has no light
      // to be shadowed from.
      glUniform1i(uShadows_, params_.shadows && state.receiveShadows && state.lit ? 1 : 0);
      glUniform1i(uOpaque_, state.blend == BlendMode::Opaque ? 1 : 0);
      glUniform3f(uToLight_, params_.toLight.x, params_.toLight.y, params_.toLight.z);
      glUniform3f(uLightColor_, params_.lightColor.x, params_.lightColor.y, params_.lightColor.z);
      glUniform3f(uAmbient_, params_.ambient.x, params_.ambient.y, params_.ambient.z);
      glUniform1f(uShadowStrength_, params_.shadowStrength);
      glUniform1f(uShadowTexel_, 1.f / kShadowMapSize);
      bindTexture(0, state.texture);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, shadowTex_);
      setBlend(state.blend);
    }
    // GL takes the start as a byte offset into the index buffer: firstIndex 36 becomes 36 x 4 =
    // 144.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * sizeof(uint32_t)),
                            static_cast<GLsizei>(instances.size()));
    glBindVertexArray(0);
    // 36 indices with 10 instances count as 12 x 10 = 120 triangles in one draw.
    count(pass_, static_cast<int>(sm.indexCount / 3 * instances.size()), static_cast<int>(instances.size()));
  }

  // Streams one batch through the shared VAO and draws it. Empty batches and any batch in the
  // shadow pass are dropped without being counted.
  void drawTriangles(const TriangleBatch& b) override {
    if (b.indices.empty() || b.vertices.empty() || pass_ == Pass::Shadow) return;
    glUseProgram(batch_.id);
    glUniformMatrix4fv(uTransform_, 1, GL_FALSE, &b.transform[0][0]);
    glUniform1i(uGrey_, b.greyscale ? 1 : 0);
    // Styles count only when there is exactly one per vertex. With any other number the batch
    // falls back to its own blend, sdf and sdfEdge.
    const bool mixed = !b.vertexStyles.empty() && b.vertexStyles.size() == b.vertices.size();
    glUniform1i(uMixed_, mixed ? 1 : 0);
    glUniform1i(uPremultiplied_, b.blend == BlendMode::Premultiplied ? 1 : 0);
    glUniform1i(uSdf_, b.sdf ? 1 : 0);
    glUniform1f(uSdfEdge_, b.sdfEdge);
    bindTexture(0, b.texture);
    setBlend(mixed ? BlendMode::Premultiplied : b.blend);
    if (b.depthTest)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (b.scissor) {
      glEnable(GL_SCISSOR_TEST);
      // The rectangle is measured from the bottom left as GL does, so y is not flipped. Negative
      // sizes are a GL error and become 0, which clips everything.
      glScissor(b.scissor->x, b.scissor->y, std::max(b.scissor->width, 0), std::max(b.scissor->height, 0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindVertexArray(batchVao_);
    const size_t v = batchVertices_.write(b.vertices.data(), b.vertices.size_bytes());
    const size_t i = batchIndices_.write(b.indices.data(), b.indices.size_bytes());
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at that moment, so the
    // vertex stream must be bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, batchVertices_.name);
    const GLsizei stride = sizeof(Vertex);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(v + offsetof(Vertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(v + offsetof(Vertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(v + offsetof(Vertex, color)));
    if (mixed) {
      const size_t s = batchVertices_.write(b.vertexStyles.data(), b.vertices.size() * sizeof(glm::vec2));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(s));
    } else {
      // The enable flag stays in the VAO, so after a mixed batch it would otherwise still read
      // from that batch's styles.
      glDisableVertexAttribArray(3);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, reinterpret_cast<void*>(i));
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    // Leave the pass's own state as beginPass set it.
    if (pass_ == Pass::Opaque || pass_ == Pass::Transparent) {
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_CULL_FACE);
    }
    count(pass_, static_cast<int>(b.indices.size() / 3), 1);
  }

  void endFrame() override {
    // Offscreen nothing shows the window's framebuffer (frames are read from ours): no copy, and
    // no blit program for the driver to build before the first frame. The frame is finished here,
    // as no swap paces the frames: a software driver would otherwise queue several frames' draws.
    if (window_.backend() == DisplayBackend::Offscreen) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glFinish();
      return;
    }
    // The drawable may differ in size from the frame; the blit then stretches the frame to fit,
    // with nearest sampling.
    const WindowSize target = window_.drawableSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit is clipped by the scissor, so one left on would copy only part of the frame.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, std::max(target.width, 1), std::max(target.height, 1),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Reads the offscreen target rather than the window, so it works after endFrame as well and with
  // an offscreen window. Returns false until a frame has begun.
  bool readPixels(Image& out) override {
    if (!fbo_ || !hasFrame_) return false;
    out = Image(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows are stored without padding, to match the stride used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> rows(out.pixels.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL reads bottom-up; images run top-down.
    const size_t stride = static_cast<size_t>(width_) * 4;
    // For a height of 3, image row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height_; ++y)
      std::memcpy(&out.pixels[y * stride], &rows[(height_ - 1 - y) * stride], stride);
    return true;
  }

  void finish() override { glFinish(); }

 private:
  // Needs all three programs linked. Uniform values stay with their program, so the sampler units
  // are set once here: 0 for the texture, 1 for the shadow map. glUniform acts on the program in
  // use, hence the glUseProgram calls.
  void cacheUniforms() {
    uViewProj_ = mesh_.loc("uViewProj");
    uLightViewProj_ = mesh_.loc("uLightViewProj");
    uLit_ = mesh_.loc("uLit");
    uShadows_ = mesh_.loc("uShadows");
    uOpaque_ = mesh_.loc("uOpaque");
    uToLight_ = mesh_.loc("uToLight");
    uLightColor_ = mesh_.loc("uLightColor");
    uAmbient_ = mesh_.loc("uAmbient");
    uShadowStrength_ = mesh_.loc("uShadowStrength");
    uShadowTexel_ = mesh_.loc("uShadowTexel");
    glUseProgram(mesh_.id);
    glUniform1i(mesh_.loc("uTexture"), 0);
    glUniform1i(mesh_.loc("uShadowMap"), 1);
    uShadowLightViewProj_ = shadow_.loc("uLightViewProj");
    uTransform_ = batch_.loc("uTransform");
    uGrey_ = batch_.loc("uGrey");
    uPremultiplied_ = batch_.loc("uPremultiplied");
    uMixed_ = batch_.loc("uMixed");
    uSdf_ = batch_.loc("uSdf");
    uSdfEdge_ = batch_.loc("uSdfEdge");
    glUseProgram(batch_.id);
    glUniform1i(batch_.loc("uTexture"), 0);
    glUseProgram(0);
  }

  bool createShadowMap(std::string* error) {
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now compares a reference depth with the stored one and returns how far it passes.
    // With linear filtering the results of neighbouring texels are blended, which softens the
    // shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    // A framebuffer draws to colour attachment 0 by default. There is none here, and GL 3.3 would
    // report the framebuffer incomplete without these two calls.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      if (error) *error = "shadow map framebuffer incomplete";
      return false;
    }
    return true;
  }

  // Replaces the target and its contents, so hasFrame_ goes back to false until beginFrame sets
  // it. Eight-bit colour clamps values above 1 as they are written.
  void createFrameTarget(int width, int height) {
    freeFrameTarget();
    glGenTextures(1, &colorTex_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log::error("frame framebuffer incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame_ = false;
  }

  void freeFrameTarget() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorTex_) glDeleteTextures(1, &colorTex_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    // Zeroed so that the names are not deleted twice and beginFrame can see that there is no
    // target.
    fbo_ = colorTex_ = depthRb_ = 0;
  }

  // Does not reset the names: callers drop the entry afterwards. Deleting buffer 0 is ignored by
  // GL.
  static void freeMesh(GlMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    GLuint b[] = {m.vbo, m.ibo};
    glDeleteBuffers(2, b);
  }

  // Returns the mesh's GL objects, filled from its current version. The map's entry is created
  // empty at first use, and the reference stays valid while other meshes are added. A later
  // version refills the same buffers and keeps the VAO.
  GlMesh& upload(const Mesh& mesh) {
    GlMesh& gm = meshes_[mesh.id()];
    if (gm.vao && gm.version == mesh.version()) return gm;
    if (!gm.vao) {
      glGenVertexArrays(1, &gm.vao);
      glGenBuffers(1, &gm.vbo);
      glGenBuffers(1, &gm.ibo);
      glBindVertexArray(gm.vao);
      glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
      // Position, normal and uv are interleaved as 3 + 3 + 2 floats, 32 bytes a vertex.
      const GLsizei stride = 8 * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
      // Attributes 3 to 10 hold the instance data: 3 to 6 the model matrix, 7 the colour, 8 to 10
      // the normal matrix. Divisor 1 advances them once per instance. Their pointers are set for
      // each draw by pointInstances.
      for (int i = 3; i <= 10; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
      }
    } else {
      glBindVertexArray(gm.vao);
    }
    // Colours, when the mesh has them, follow the other attributes in the same buffer.
    const bool colored = !mesh.colors.empty();
    std::vector<float> data;
    data.reserve(mesh.positions.size() * (colored ? 12 : 8));
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      const glm::vec3& p = mesh.positions[i];
      // Short or missing arrays are filled in per vertex: normals point up, uvs are 0 and, below,
      // colours are white.
      const glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
      const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.f);
      data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    // Where the colour block begins, in bytes: 100 vertices x 8 floats x 4 = 3200.
    const size_t colorsAt = data.size() * sizeof(float);
    if (colored)
      for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec4 c = i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.f);
        data.insert(data.end(), {c.r, c.g, c.b, c.a});
      }
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    if (colored) {
      glEnableVertexAttribArray(kVertexColor);
      glVertexAttribPointer(kVertexColor, 4, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(colorsAt));
    } else {
      // An earlier version may have had colours. With the array off, the attribute reads the white
      // set in init.
      glDisableVertexAttribArray(kVertexColor);
    }
    // Goes to gm.ibo without a bind of its own, since the VAO bound above remembers its index
    // buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gm.version = mesh.version();
    return gm;
  }

  // Points the bound VAO's per-instance attributes at packed instances starting at `base`.
  void pointInstances(size_t base) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_.name);
    const GLsizei is = sizeof(PackedInstance);
    auto at = [&](size_t offset) { return reinterpret_cast<void*>(base + offset); };
    // A mat4 takes four vec4 attributes, one per column, at bytes 0, 16, 32 and 48 of the
    // instance.
    for (int i = 0; i < 4; ++i) glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, is, at(i * 4 * sizeof(float)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, is, at(offsetof(PackedInstance, color)));
    for (int i = 0; i < 3; ++i)
      glVertexAttribPointer(8 + i, 3, GL_FLOAT, GL_FALSE, is, at(offsetof(PackedInstance, normal) + i * 3 * sizeof(float)));
  }

  // Writes the instances to the stream; returns their offset.
  size_t packInstances(std::span<const MeshInstance> instances, bool withNormals) {
    packed_.resize(instances.size());
    for (size_t i = 0; i < instances.size(); ++i) {
      PackedInstance& p = packed_[i];
      std::memcpy(p.model, &instances[i].model[0][0], sizeof p.model);
      std::memcpy(p.color, &instances[i].color[0], sizeof p.color);
      if (withNormals) {
        // The inverse transpose keeps normals perpendicular under uneven scale: a scale of 2 along
        // x multiplies a normal's x by 0.5. The length is not restored here.
        const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(instances[i].model)));
        std::memcpy(p.normal, &n[0][0], sizeof p.normal);
      }
    }
    return instances_.write(packed_.data(), packed_.size() * sizeof(PackedInstance));
  }

  // Binds the texture to the unit, white for null, and uploads it first when it is new here or its
  // version has moved on. The unit is left active, which uploadTexture relies on.
  void bindTexture(int unit, const Texture* t) {
    if (!t) t = Texture::white().get();
    GlTexture& gt = textures_[t->id()];
    const bool fresh = !gt.name;
    if (fresh) glGenTextures(1, &gt.name);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, gt.name);
    if (fresh || gt.version != t->version()) uploadTexture(gt, *t, fresh);
  }

  void uploadTexture(GlTexture& gt, const Texture& t, bool fresh) {
    const bool alpha = t.format() == TextureFormat::Alpha8;
    const GLenum internal = alpha ? GL_R8 : GL_RGBA8;
    const GLenum format = alpha ? GL_RED : GL_RGBA;
    // Rows have no padding. With GL's default of 4, a one-byte texture 5 wide would be read as 8
    // bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool whole = fresh || t.needsFullUpload() || gt.width != t.width() || gt.height != t.height() ||
                       gt.format != t.format();
    if (whole) {
      if (t.isStaged() && t.everUploaded())
        log::error("GL: texture '" + t.name + "' was uploaded by another device; this one has only its later texels");
      glTexImage2D(GL_TEXTURE_2D, 0, internal, t.width(), t.height(), 0, format, GL_UNSIGNED_BYTE, t.data());
      const GLint filter = t.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // The single channel is read as (1, 1, 1, a), so shaders can treat it like a white RGBA
      // texture with that alpha.
      if (alpha) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
      }
    } else {
      const glm::ivec4 d = t.dirtyRect();
      if (d.z > 0 && d.w > 0) {
        // The data pointer is the whole image, so GL is told its row width and where to start. In
        // a one-byte image 256 wide, a rectangle at (16, 8) starts at 8 x 256 + 16 = 2064.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width());
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, d.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, d.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, d.x, d.y, d.z, d.w, format, GL_UNSIGNED_BYTE, t.data());
        // Global state: left set, it would make the staged blocks below and later uploads read
        // from the wrong places.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      }
    }
    // Runs after either branch, so staged texels land on top of the image just uploaded. Each
    // block is packed to its own width.
    for (const Texture::Block& b : t.stagedBlocks())
      glTexSubImage2D(GL_TEXTURE_2D, 0, b.x, b.y, b.width, b.height, format, GL_UNSIGNED_BYTE, b.pixels.data());
    gt.width = t.width();
    gt.height = t.height();
    gt.format = t.format();
    // Recorded so that the next bindTexture skips the upload until the version changes. The
    // texture is told last, after its dirty rectangle and staged blocks have been read.
    gt.version = t.version();
    t.markUploaded();
  }

  Window& window_;
  bool gles_;
  Program mesh_, shadow_, batch_;
  GLint uViewProj_ = -1, uLightViewProj_ = -1, uLit_ = -1, uShadows_ = -1, uOpaque_ = -1, uToLight_ = -1,
        uLightColor_ = -1, uAmbient_ = -1, uShadowStrength_ = -1, uShadowTexel_ = -1, uShadowLightViewProj_ = -1,
        uTransform_ = -1, uGrey_ = -1, uPremultiplied_ = -1, uMixed_ = -1, uSdf_ = -1, uSdfEdge_ = -1;
  StreamBuffer instances_, batchVertices_, batchIndices_;
  GLuint batchVao_ = 0;
  GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  // True once beginFrame has run on the current target; readPixels depends on it.
  bool hasFrame_ = false;
  // Kept from one setFrameParams to the next, across passes and frames.
  FrameParams params_;
  // Scratch for packInstances, kept so that its memory is reused between draws.
  std::vector<PackedInstance> packed_;
  // Both maps are keyed by the resource's id, not its address. Entries go when beginFrame sees the
  // id released, or with the device.
  std::unordered_map<uint64_t, GlMesh> meshes_;
  std::unordered_map<uint64_t, GlTexture> textures_;
};

}  // namespace

bool windowHasGl(Window& window) { return window.hasGl(); }

// Returns null when init fails, with the reason in *error if `error` is not null.
std::unique_ptr<Device> createGlDevice(Window& window, std::string* error) {
  auto d = std::make_unique<GlDevice>(window);
  if (!d->init(error)) return nullptr;
  return d;
}

}  // namespace eng::detail
