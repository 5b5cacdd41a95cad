#pragma once
// Internal: the vertex and batch lists the UI builds while drawing.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/object.h"
#include "engine/gfx/device.h"
#include "engine/gfx/view.h"
#include "engine/ui/canvas.h"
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

// An allocator that leaves the elements a list grows by unset: the UI writes every float of
// every vertex it adds, so growing need not fill them first, and a run of them is copied whole.
template <class T>
struct Unset : std::allocator<T> {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  template <class U>
  struct rebind {
    using other = Unset<U>;
  };
  Unset() = default;
  template <class U>
  Unset(const Unset<U>&) noexcept {}
  template <class U>
  void construct(U*) noexcept {}
};

using Vertices = std::vector<Vertex, Unset<Vertex>>;

// Appends `count` vertices from `from` in one copy.
inline void append(Vertices& to, const Vertex* from, size_t count) {
  if (count == 0) return;
  const size_t first = to.size();
  to.resize(first + count);
  std::memcpy(to.data() + first, from, count * sizeof(Vertex));
}

// transformPoint(m, p) as it sums, with the z column's share worked out once for the points at
// z = +0 (all of them, nearly always). Drawing and moving kept draws both place points through
// it, so both give the same floats.
struct Placer {
  glm::vec3 c2, c3;
#if defined(__SSE2__)
  __m128 a, b, zeroZ;
#else
  glm::vec3 c0, c1, atZeroZ;
#endif
  explicit Placer(const glm::mat4& m) : c2(m[2]), c3(m[3]) {
    const glm::vec3 c0(m[0]), c1(m[1]);
    const glm::vec3 atZeroZ = c2 * 0.f + c3;
#if defined(__SSE2__)
    // The same products and sums, four lanes at a time.
    a = _mm_setr_ps(c0.x, c0.y, c0.z, 0.f);
    b = _mm_setr_ps(c1.x, c1.y, c1.z, 0.f);
    zeroZ = _mm_setr_ps(atZeroZ.x, atZeroZ.y, atZeroZ.z, 0.f);
#else
    this->c0 = c0;
    this->c1 = c1;
    this->atZeroZ = atZeroZ;
#endif
  }
#if defined(__SSE2__)
  using Point = __m128;  // x, y, z and a fourth lane of 0
#else
  using Point = glm::vec3;
#endif
  // p placed.
  Point placed(const glm::vec3& p) const {
    const bool zeroAtZ = std::bit_cast<uint32_t>(p.z) == 0u;
#if defined(__SSE2__)
    __m128 z = zeroZ;
    if (!zeroAtZ) {
      const glm::vec3 share = c2 * p.z + c3;
      z = _mm_setr_ps(share.x, share.y, share.z, 0.f);
    }
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(p.x)), _mm_mul_ps(b, _mm_set1_ps(p.y))), z);
#else
    return (c0 * p.x + c1 * p.y) + (zeroAtZ ? atZeroZ : c2 * p.z + c3);
#endif
  }
  // placed() for a point known to lie at z = +0.
  Point placedFlat(const glm::vec3& p) const {
#if defined(__SSE2__)
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(p.x)), _mm_mul_ps(b, _mm_set1_ps(p.y))), zeroZ);
#else
    return (c0 * p.x + c1 * p.y) + atZeroZ;
#endif
  }
  // Writes a placed point to out.position; with SSE2 also the float after it (the uv's first).
  static void store(Vertex& out, Point p) {
#if defined(__SSE2__)
    static_assert(offsetof(Vertex, position) == 0 && offsetof(Vertex, uv) == 12);
    _mm_storeu_ps(reinterpret_cast<float*>(&out), p);
#else
    out.position = p;
#endif
  }
  void place(Vertex& out, const glm::vec3& p) const { store(out, placed(p)); }
  void placeFlat(Vertex& out, const glm::vec3& p) const { store(out, placedFlat(p)); }
};

// Whether every point of `mesh` lies at z = +0.
inline bool flatMesh(const UIMesh& mesh) {
  uint32_t z = 0;
  for (const std::vector<UIQuad>* list : {&mesh.under, &mesh.base, &mesh.over, &mesh.additive})
    for (const UIQuad& q : *list)
      for (const UIVertex& v : q.v) z |= std::bit_cast<uint32_t>(v.position.z);
  return z == 0;
}

// Screen bounds of placed points, as glm::min(lo, p) and glm::max(hi, p) take them one by one.
struct Bounds {
#if defined(__SSE2__)
  __m128 lo = _mm_set1_ps(1e30f), hi = _mm_set1_ps(-1e30f);
  // (p < lo ? p : lo) and (hi < p ? p : hi), lane by lane, as glm's min and max.
  void add(Placer::Point p) {
    lo = _mm_min_ps(p, lo);
    hi = _mm_max_ps(p, hi);
  }
  glm::vec2 low() const {
    alignas(16) float f[4];
    _mm_store_ps(f, lo);
    return {f[0], f[1]};
  }
  glm::vec2 high() const {
    alignas(16) float f[4];
    _mm_store_ps(f, hi);
    return {f[0], f[1]};
  }
#else
  glm::vec2 lo{1e30f}, hi{-1e30f};
  void add(Placer::Point p) {
    lo = glm::min(lo, glm::vec2(p));
    hi = glm::max(hi, glm::vec2(p));
  }
  glm::vec2 low() const { return lo; }
  glm::vec2 high() const { return hi; }
#endif
};

}  // namespace uidraw

struct UI::Batch {
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstIndex = 0, indexCount = 0;
  std::optional<ScissorRect> scissor;
  bool grey = false;
  bool additive = false;
  float sdfEdge = 0;  // > 0: distance-field texels, drawn solid above this edge
};

// Draws are gathered as items (runs of quads of one graphic with one batch key), then reordered
// the way overlap allows: an item only has to come after the earlier items it overlaps that
// cannot share its batch, so text, sprites and distance fields of separate elements merge.
struct UI::DrawState {
  struct Item {
    Batch key;  // scissor, grey, additive, sdfEdge (offsets unused)
    uint32_t firstVertex = 0, vertexCount = 0;
    glm::vec2 lo{1e30f}, hi{-1e30f};
    int depth = 0;
  };

  uidraw::Vertices staging;
  std::vector<Item> items;
  uidraw::Vertices vertices;
  std::vector<uint32_t> indices;  // 0 1 2 0 2 3, 4 5 6 4 6 7, ...: kept from draw to draw
  std::vector<Batch> batches;
  std::vector<uint32_t> order;  // finish()'s, kept from draw to draw
  std::vector<int> keyRank;
  std::vector<const Batch*> keys;
  std::vector<uint32_t> slotStart;  // finish()'s counting sort
  struct Placed {
    glm::vec2 lo, hi;
    int depth, rank;
  };
  std::vector<Placed> placed;  // finish()'s overlap tests
  std::optional<ScissorRect> clip;
  ScissorRect screen;  // overlay canvases: graphics outside it are not drawn
  bool world = false;
  bool reorder = true;
  bool handedOver = false;  // finish() swapped staging, as gathered, into vertices
  int quads = 0;
  int graphics = 0;
  // This pass, numbered across all lists, and the one before it when its vertices still lie in
  // staging past the end (0: none).
  uint64_t pass = 0, previousPass = 0;

  void clear() {
    static uint64_t passes = 0;
    previousPass = pass;
    pass = ++passes;
    handedOver = false;
    // The vertices stay where they lie: the allocator neither fills nor clears them.
    staging.clear();
    items.clear();
    vertices.clear();
    batches.clear();
    clip.reset();
    screen = ScissorRect{};
    quads = graphics = 0;
  }
  static bool sameKey(const Batch& a, const Batch& b) {
    return a.scissor == b.scissor && a.grey == b.grey && a.additive == b.additive && a.sdfEdge == b.sdfEdge;
  }
  // A kept copy's vertices added; growing staging loses what lay past its end.
  void appendKept(const Vertex* from, size_t count) {
    const size_t room = staging.capacity();
    uidraw::append(staging, from, count);
    if (staging.capacity() != room) previousPass = 0;
  }
  // World draws keep the order they are gathered in: an item that goes on from the one before it
  // with the same key joins it. Whether `next` joined `last` (and then `last` holds it).
  static bool joined(Item& last, const Item& next) {
    if (last.firstVertex + last.vertexCount != next.firstVertex || !sameKey(last.key, next.key)) return false;
    last.vertexCount += next.vertexCount;
    return true;
  }
  void addItem(const Item& item) {
    if (!(world && !items.empty() && joined(items.back(), item))) items.push_back(item);
  }
  // addItem() for the items from `first` on, added as they came.
  void joinItems(size_t first) {
    if (!world) return;
    size_t to = first;
    for (size_t i = first; i < items.size(); ++i)
      if (!(to > 0 && joined(items[to - 1], items[i]))) items[to++] = items[i];
    items.resize(to);
  }
  void addQuads(const std::vector<UIQuad>& quadsIn, const glm::mat4& m, float alpha, bool grey, bool additive) {
    if (quadsIn.empty()) return;
    if (clip && (clip->width <= 0 || clip->height <= 0)) return;
    // Within one call only the distance-field edge can change the key.
    Batch key;
    key.scissor = clip;
    key.grey = grey;
    key.additive = additive;
    const size_t first = staging.size(), needed = first + quadsIn.size() * 4;
    if (needed > staging.capacity()) staging.reserve(std::max(needed, staging.capacity() * 2));
    staging.resize(needed);  // every float written below
    Vertex* out = staging.data() + first;
    const uidraw::Placer placer(m);
#if defined(__SSE2__)
    static_assert(offsetof(Vertex, color) == 20);
    const __m128 fade = _mm_setr_ps(1.f, 1.f, 1.f, alpha);
#endif
    Item* item = nullptr;
    for (const UIQuad& q : quadsIn) {
      // Distance-field quads need their own batches (the device takes the edge per draw).
      const float edge = !uidraw::kPerVertexSdf && q.v[0].sdf.x > 0.5f ? 0.5f - q.v[0].sdf.z : 0.f;
      if (!item || !(item->key.sdfEdge == edge)) {
        key.sdfEdge = edge;
        items.push_back(Item{key, uint32_t(out - staging.data()), 0});
        item = &items.back();
      }
      for (const UIVertex& v : q.v) {
        placer.place(*out, v.position);  // with the uv's first float, written next
        out->uv = v.uv;
#if defined(__SSE2__)
        _mm_storeu_ps(reinterpret_cast<float*>(out) + 5, _mm_mul_ps(_mm_loadu_ps(&v.color.x), fade));
#else
        out->color = glm::vec4(glm::vec3(v.color), v.color.a * alpha);
#endif
        uidraw::setSdf(*out, v.sdf);
        if (!world) {  // bounds only matter to the overlay's reordering
          item->lo = glm::min(item->lo, glm::vec2(out->position));
          item->hi = glm::max(item->hi, glm::vec2(out->position));
        }
        ++out;
      }
      item->vertexCount += 4;
      ++quads;
    }
  }
  // Orders the items and builds the batches.
  void finish() {
    order.resize(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    bool inOrder = true;
    if (reorder && !world && items.size() < 4000) {
      // Keys in order of first appearance: items share a batch key exactly when their ranks match.
      keyRank.resize(items.size());
      keys.clear();
      for (size_t i = 0; i < items.size(); ++i) {
        int r = -1;
        for (size_t k = 0; k < keys.size() && r < 0; ++k)
          if (sameKey(*keys[k], items[i].key)) r = int(k);
        if (r < 0) {
          r = int(keys.size());
          keys.push_back(&items[i].key);
        }
        keyRank[i] = r;
      }
      int deepest = 0;
      // What the overlap tests read of the earlier items, packed close.
      placed.resize(items.size());
      for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        glm::vec2 lo = it.lo, hi = it.hi;
        if (it.key.scissor) {
          const ScissorRect& k = *it.key.scissor;
          lo = glm::max(lo, glm::vec2(k.x, k.y));
          hi = glm::min(hi, glm::vec2(k.x + k.width, k.y + k.height));
        }
        const int rank = keyRank[i];
        int depth = 0;
        for (const Placed* o = placed.data(), *end = o + i; o != end; ++o) {
          // Only an overlap that would deepen this item needs the test.
          const int below = o->depth + (o->rank == rank ? 0 : 1);
          if (below <= depth) continue;
          if (o->hi.x <= lo.x || o->lo.x >= hi.x || o->hi.y <= lo.y || o->lo.y >= hi.y) continue;
          depth = below;
        }
        it.depth = depth;
        placed[i] = Placed{it.lo, it.hi, depth, rank};
        deepest = std::max(deepest, depth);
      }
      // Same depth: grouped by key in order of first appearance, then in drawing order. A
      // counting sort on (depth, key) keeps that order without a buffer of its own.
      const size_t slots = size_t(deepest + 1) * keys.size();
      if (slots <= 4 * items.size() + 64) {
        slotStart.assign(slots + 1, 0);
        for (size_t i = 0; i < items.size(); ++i) ++slotStart[size_t(items[i].depth) * keys.size() + keyRank[i] + 1];
        for (size_t k = 1; k <= slots; ++k) slotStart[k] += slotStart[k - 1];
        for (uint32_t i = 0; i < items.size(); ++i) {
          const uint32_t at = slotStart[size_t(items[i].depth) * keys.size() + keyRank[i]]++;
          order[at] = i;
          inOrder = inOrder && at == i;
        }
      } else {
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
          if (items[a].depth != items[b].depth) return items[a].depth < items[b].depth;
          return keyRank[a] < keyRank[b];
        });
        for (uint32_t i = 0; i < order.size() && inOrder; ++i) inOrder = order[i] == i;
      }
    }
    handedOver = inOrder;
    if (inOrder) vertices.swap(staging);  // drawn as gathered: the items already lie in order
    size_t largest = 0;
    for (uint32_t idx : order) {
      const Item& it = items[idx];
      if (batches.empty() || !sameKey(batches.back(), it.key)) {
        Batch b = it.key;
        b.firstVertex = inOrder ? it.firstVertex : uint32_t(vertices.size());
        b.firstIndex = 0;
        b.vertexCount = b.indexCount = 0;
        batches.push_back(b);
      }
      Batch& b = batches.back();
      b.vertexCount += it.vertexCount;
      b.indexCount += it.vertexCount / 4 * 6;
      largest = std::max<size_t>(largest, b.indexCount);
      if (!inOrder)
        uidraw::append(vertices, staging.data() + it.firstVertex, it.vertexCount);
    }
    // Every batch counts its vertices from its first: one run of quad indices serves them all.
    while (indices.size() < largest) {
      const uint32_t base = uint32_t(indices.size() / 6 * 4);
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
  }
};

// A canvas's objects in hierarchy order with what drawing needs of each (groups, graphics,
// mask), kept while no object in the tree gains or loses a component or a child: every frame
// only compares each object's structure revision instead of looking through its components.
struct UICanvas::Tree {
  struct Node {
    Object* object = nullptr;
    uint64_t revision = 0;      // the object's structureRevision() when this was built
    uint32_t end = 0;           // the index past this object's subtree
    uint32_t firstGroup = 0, groupCount = 0;
    uint32_t firstGraphic = 0, graphicCount = 0;
    UIMask* mask = nullptr;     // the first one
    const UIRect* rect = nullptr;  // the first one
    bool nestedCanvas = false;  // a canvas of its own below the root: drawn in its own order
  };
  std::vector<Node> nodes;
  std::vector<UIGroup*> groups;
  std::vector<UIGraphic*> graphics;
  // Layout synced every rect of the tree since it was built.
  bool synced = false;
  // Object::latestStructureRevision() and the root's subtreeRevision() when the tree was last
  // found current.
  uint64_t checkedAt = 0, checkedSubtree = 0;

  // Whether the tree still stands as built. Each node's parent comes before it and is checked
  // first: while the parent's children are the same, the node's object is alive.
  bool current(const Object& root) {
    if (nodes.empty() || nodes[0].object != &root) return false;
    const uint64_t latest = Object::latestStructureRevision();
    if (checkedAt == latest || checkedSubtree == root.subtreeRevision()) return true;
    for (const Node& n : nodes)
      if (n.object->structureRevision() != n.revision) return false;
    checkedAt = latest;
    checkedSubtree = root.subtreeRevision();
    return true;
  }
  void build(Object& root) {
    nodes.clear();
    groups.clear();
    graphics.clear();
    synced = false;
    add(root, false);
    checkedAt = Object::latestStructureRevision();
    checkedSubtree = root.subtreeRevision();
  }

 private:
  void add(Object& o, bool nested) {
    const size_t index = nodes.size();
    Node n;
    n.object = &o;
    n.revision = o.structureRevision();
    n.nestedCanvas = nested;
    n.firstGroup = uint32_t(groups.size());
    n.firstGraphic = uint32_t(graphics.size());
    for (const auto& c : o.components()) {
      if (auto* g = componentCast<UIGroup>(c.get())) groups.push_back(g);
      if (auto* g = componentCast<UIGraphic>(c.get())) graphics.push_back(g);
      if (!n.mask) n.mask = componentCast<UIMask>(c.get());
      if (!n.rect) n.rect = componentCast<UIRect>(c.get());
    }
    n.groupCount = uint32_t(groups.size()) - n.firstGroup;
    n.graphicCount = uint32_t(graphics.size()) - n.firstGraphic;
    nodes.push_back(n);
    for (Object* ch : o.children()) add(*ch, nested || ch->getComponent<UICanvas>());
    nodes[index].end = uint32_t(nodes.size());
  }
};

// A graphic's share of the draw lists as last drawn: while its look (the mesh but for where its
// points lie), alpha and clip stay the same, drawing copies it instead of building every vertex
// again, and a new pose or a resize only places the points again. A graphic whose look or alpha
// changes every frame (a recoloured or fading text) is not copied: only once it has been drawn
// with the same look, alpha and clip twice running.
struct UIGraphic::DrawnCopy {
  // How it was last drawn.
  uint64_t lookRevision = ~0ull;
  float alpha = -1;
  std::optional<ScissorRect> clip;
  bool worldCanvas = false;
  bool kept = false;  // the lists below hold that draw
  // The graphic's mesh revision and the pose last placed, with the version of the graphic's
  // transform last seen at that pose.
  uint64_t meshRevision = ~0ull;
  glm::mat4 world{0};
  uint32_t poseVersion = 0;
  // World draws: the pass and the place in staging last written. Placed again there alone, the
  // kept vertices are left behind, with points of an earlier pose or mesh.
  uint64_t writtenPass = 0;
  uint32_t writtenAt = 0;
  bool behind = false;
  uint64_t flatAt = ~0ull;  // the mesh revision isFlat holds for
  bool isFlat = false;
  uidraw::Vertices vertices;
  std::vector<UI::DrawState::Item> items;  // firstVertex counts from vertices' start
  int quads = 0;

  // Drawn the same way but for the pose and the points.
  bool sameLook(const UIGraphic& g, float a, const UI::DrawState& s) const {
    return lookRevision == g.lookRevision() && alpha == a && worldCanvas == s.world && clip == s.clip;
  }
  // Whether the mesh of revision `revision` lies at z = +0, worked out once for it.
  bool flat(const UIMesh& mesh, uint64_t revision) {
    if (flatAt != revision) {
      isFlat = uidraw::flatMesh(mesh);
      flatAt = revision;
    }
    return isFlat;
  }
  // The points of `mesh` (the one kept, or it resized) placed at pose `m` over the kept draw's
  // vertices at `out`, as drawing places them, in the same order.
  template <bool Flat>
  static void place(Vertex* out, const UIMesh& mesh, const glm::mat4& m) {
    const uidraw::Placer placer(m);
    for (const std::vector<UIQuad>* list : {&mesh.under, &mesh.base, &mesh.over, &mesh.additive})
      for (const UIQuad& q : *list)
        for (const UIVertex& v : q.v) {
          const float u = out->uv.x;  // placing writes over it
          if constexpr (Flat)
            placer.placeFlat(*out, v.position);
          else
            placer.place(*out, v.position);
          out->uv.x = u;
          ++out;
        }
  }
  // World draws: place() for the mesh of revision `revision`.
  void placeWorld(Vertex* out, const UIMesh& mesh, uint64_t revision, const glm::mat4& m) {
    if (flat(mesh, revision))
      place<true>(out, mesh, m);
    else
      place<false>(out, mesh, m);
  }
  // The kept draw placed at pose `m`, and the items' bounds taken again.
  void repose(const UIMesh& mesh, uint64_t revision, const glm::mat4& m) {
    world = m;
    behind = false;
    if (worldCanvas) {  // bounds only matter to the overlay's reordering
      placeWorld(vertices.data(), mesh, revision, m);
      return;
    }
    const uidraw::Placer placer(m);
    Vertex* out = vertices.data();
    // The items run over the vertices in order: each one's bounds are taken as its points are
    // placed.
    UI::DrawState::Item* item = items.data();
    const Vertex* itemEnd = vertices.data() + item->firstVertex + item->vertexCount;
    uidraw::Bounds bounds;
    for (const std::vector<UIQuad>* list : {&mesh.under, &mesh.base, &mesh.over, &mesh.additive})
      for (const UIQuad& q : *list)
        for (const UIVertex& v : q.v) {
          const float u = out->uv.x;
          const uidraw::Placer::Point p = placer.placed(v.position);
          uidraw::Placer::store(*out, p);
          bounds.add(p);
          out->uv.x = u;
          if (++out == itemEnd) {
            item->lo = bounds.low();
            item->hi = bounds.high();
            bounds = uidraw::Bounds{};
            if (++item != items.data() + items.size())
              itemEnd = vertices.data() + item->firstVertex + item->vertexCount;
          }
        }
  }
};

}  // namespace eng
