#pragma once
// Internal: the vertex and batch lists the UI builds while drawing.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/gfx/device.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace eng {

namespace uidraw {

// The device's vertices carry distance-field parameters once it supports them.
template <class V>
concept HasSdf = requires(V v) { v.sdf; };

template <class V>
void setSdf(V& out, const glm::vec3& sdf) {
  if constexpr (HasSdf<V>) out.sdf = sdf;
}

// Distance fields per vertex: no batch splits for them.
inline constexpr bool kPerVertexSdf = HasSdf<Vertex>;

inline std::optional<ScissorRect> intersect(const std::optional<ScissorRect>& a, const ScissorRect& b) {
  if (!a) return b;
  const int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const int x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
  return ScissorRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace uidraw

struct UI::Batch {
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;
  std::optional<ScissorRect> scissor;
  bool grey = false;
  bool additive = false;
  float sdfEdge = 0;  // > 0: distance-field texels, drawn solid above this edge
};

struct UI::DrawState {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Batch> batches;
  std::optional<ScissorRect> clip;
  ScissorRect screen;  // overlay canvases: graphics outside it are not drawn
  bool world = false;
  int quads = 0;
  int graphics = 0;

  void clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    clip.reset();
    screen = ScissorRect{};
    quads = graphics = 0;
  }
  Batch& batchFor(bool grey, bool additive, float sdfEdge) {
    if (!batches.empty()) {
      Batch& b = batches.back();
      if (b.scissor == clip && b.grey == grey && b.additive == additive && b.sdfEdge == sdfEdge) return b;
    }
    Batch b;
    b.firstVertex = uint32_t(vertices.size());
    b.firstIndex = uint32_t(indices.size());
    b.scissor = clip;
    b.grey = grey;
    b.additive = additive;
    b.sdfEdge = sdfEdge;
    batches.push_back(b);
    return batches.back();
  }
  void addQuads(const std::vector<UIQuad>& quadsIn, const glm::mat4& m, float alpha, bool grey, bool additive) {
    if (quadsIn.empty()) return;
    if (clip && (clip->width <= 0 || clip->height <= 0)) return;
    Batch* b = nullptr;
    for (const UIQuad& q : quadsIn) {
      // Distance-field quads need their own batches (the device takes the edge per draw).
      const float edge = !uidraw::kPerVertexSdf && q.v[0].sdf.x > 0.5f ? 0.5f - q.v[0].sdf.z : 0.f;
      if (!b || b->sdfEdge != edge) b = &batchFor(grey, additive, edge);
      const uint32_t base = uint32_t(vertices.size()) - b->firstVertex;
      for (const UIVertex& v : q.v) {
        Vertex out;
        out.position = glm::vec3(m * glm::vec4(v.position, 1));
        out.uv = v.uv;
        out.color = glm::vec4(glm::vec3(v.color), v.color.a * alpha);
        uidraw::setSdf(out, v.sdf);
        vertices.push_back(out);
      }
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
      b->vertexCount += 4;
      b->indexCount += 6;
      ++quads;
    }
  }
};

}  // namespace eng
