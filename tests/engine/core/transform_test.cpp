// Transforms: Euler convention, world/local, reparenting, lookAt, axes.

#include <cstring>
#include <functional>

#include <gmock/gmock.h>

#include <glm/gtc/epsilon.hpp>

#include "core_fixture.h"

using namespace eng;
using namespace coretest;

namespace {

// Compares component by component with an absolute tolerance, and one component off by 1e-4 or
// more fails the match. Angles are not wrapped: 359.99999 does not match 0, so expected Euler
// angles must be written in the same turn as the value read.
MATCHER_P(Near, v, "") { return glm::all(glm::epsilonEqual(arg, v, 1e-4f)); }

// A quaternion and its negation are the same turn, so the sign of the dot product is dropped. The
// dot is the cosine of half the angle between the two, so the bound lets through a difference of
// about half a degree.
bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

struct EulerCase {
  const char* name;
  glm::vec3 in;
  glm::vec3 readBack;  // in [0, 360)
  // googletest finds this by argument-dependent lookup and prints the name of a failing case in
  // place of its raw bytes.
  friend void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }
};

class EulerTable : public CoreTest, public ::testing::WithParamInterface<EulerCase> {};

// Checks the angles twice, as numbers against the table and as a rotation, because several angle
// triples can describe one rotation.
TEST_P(EulerTable, ReadsBackInRange) {
  Transform& t = Object::create("T").transform();
  t.setEulerAngles(GetParam().in);
  const glm::vec3 e = t.eulerAngles();
  EXPECT_THAT(e, Near(GetParam().readBack)) << e.x << " " << e.y << " " << e.z;
  // The tolerance of Near would accept -0.00005 where 0 is expected, so the half-open range is
  // checked exactly and on its own.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e[i], 0.f);
    EXPECT_LT(e[i], 360.f);
  }
  // Rebuilding the rotation from the angles read back shows that fromEuler() and eulerAngles() are
  // inverses of one another, up to the quaternion's sign.
  EXPECT_TRUE(sameRotation(Transform::fromEuler(e), t.rotation()));
}

// Angles outside the range come back shifted by whole turns: -90 + 360 = 270, 450 - 360 = 90. With
// x at 90 the y and z turns share an axis, so many pairs give the same rotation; the last case
// fixes the choice with z at 0. The names become part of the test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Core, EulerTable,
                         ::testing::Values(EulerCase{"Zero", {0, 0, 0}, {0, 0, 0}},
                                           EulerCase{"QuarterTurnY", {0, 90, 0}, {0, 90, 0}},
                                           EulerCase{"NegativeY", {0, -90, 0}, {0, 270, 0}},
                                           EulerCase{"OverFullTurnY", {0, 450, 0}, {0, 90, 0}},
                                           EulerCase{"AllThreeAxes", {30, 40, 50}, {30, 40, 50}},
                                           EulerCase{"NegativeXAndZ", {-30, 200, -10}, {330, 200, 350}},
                                           EulerCase{"StraightDown", {90, 30, 0}, {90, 30, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTest, EulerOrderIsZThenXThenYAboutWorldAxes) {
  // z first: (1,0,0) -> (0,1,0); then x 90: (0,1,0) -> (0,0,1); then y 90: (0,0,1) -> (1,0,0).
  const glm::quat q = Transform::fromEuler({90, 90, 90});
  // The order decides the sign here. Turning y first, then x, then z would take (1,0,0) to
  // (0,0,-1), then (0,1,0), then (-1,0,0).
  EXPECT_THAT(q * glm::vec3(1, 0, 0), Near(glm::vec3(1, 0, 0)));
  // Positive y turns forward towards right.
  Transform& t = Object::create("T").transform();
  t.setEulerAngles({0, 90, 0});
  EXPECT_THAT(t.forward(), Near(glm::vec3(1, 0, 0)));
  EXPECT_THAT(t.right(), Near(glm::vec3(0, 0, -1)));
  EXPECT_THAT(t.up(), Near(glm::vec3(0, 1, 0)));
}

TEST_F(CoreTest, WorldPoseFollowsTheParentChain) {
  Object& p = Object::create("P");
  Object& c = Object::create("C", &p);
  p.transform().setPosition({10, 0, 0});
  p.transform().setEulerAngles({0, 90, 0});
  p.transform().setLocalScale({2, 2, 2});
  c.transform().setLocalPosition({0, 0, 1});
  // The child's local (0,0,1) is scaled by 2 to (0,0,2), turned a quarter about y to (2,0,0), then
  // moved by the parent's (10,0,0).
  EXPECT_THAT(c.transform().position(), Near(glm::vec3(12, 0, 0)));
  EXPECT_THAT(c.transform().worldScale(), Near(glm::vec3(2, 2, 2)));
  c.transform().setPosition({10, 4, 0});
  // The way back: (10,4,0) less the parent's position is (0,4,0), the turn about y leaves that
  // alone, and dividing by the scale of 2 gives (0,2,0).
  EXPECT_THAT(c.transform().localPosition(), Near(glm::vec3(0, 2, 0)));
  // glm's quaternion constructor takes w first, so this is the identity. To face that way under a
  // parent turned by 90 the child needs a local turn of -90, which reads back as 270.
  c.transform().setRotation(glm::quat(1, 0, 0, 0));
  EXPECT_THAT(c.transform().localEulerAngles(), Near(glm::vec3(0, 270, 0)));
  // Taken after the child's own sets, so the difference seen below can come from the parent's move
  // alone.
  const uint32_t v = c.transform().version();
  p.transform().setPosition({0, 0, 0});
  EXPECT_NE(c.transform().version(), v);  // an ancestor moved
}

// A world matrix is the parent's world matrix times the local translate * rotate * scale, bit
// for bit as glm multiplies them, signed zeros and mirrored scales included.
TEST_F(CoreTest, WorldMatrixIsTheParentsTimesTheLocalPoseToTheBit) {
  struct Pose {
    glm::vec3 position;
    glm::vec3 euler;
    glm::vec3 scale;
  };
  // Chosen for values where a shortcut would show in the bits: negative zeros, mirrored and zero
  // scales, a pitch close to 90, half turns, and sizes far apart. Each of the five serves as root,
  // middle and leaf, which makes 125 chains.
  const Pose poses[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{10, -3.5f, 0.25f}, {0, 90, 0}, {2, 2, 2}},
      {{-0.f, 0.f, -0.f}, {30, -45, 170}, {-1, 0.5f, 3}},
      {{1e4f, -1e-3f, 7}, {89.9f, 12, -33}, {0.01f, 100, -0.f}},
      {{-2, -2, -2}, {180, 180, 180}, {-1, -1, -1}},
  };
  // Works out translate * rotate * scale by hand: the rotation's columns times the matching scale,
  // with the position as the last column. It starts from the stored quaternion, not from the Euler
  // angles, so rounding in the angle conversion plays no part.
  auto local = [](const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation());
    const glm::vec3 s = t.localScale();
    return glm::mat4(glm::vec4(r[0] * s.x, 0.f), glm::vec4(r[1] * s.y, 0.f), glm::vec4(r[2] * s.z, 0.f),
                     glm::vec4(t.localPosition(), 1.f));
  };
  for (const Pose& a : poses)
    for (const Pose& b : poses)
      for (const Pose& c : poses) {
        Object& root = Object::create("Root");
        Object& mid = Object::create("Mid", &root);
        Object& leaf = Object::create("Leaf", &mid);
        for (auto [o, pose] : {std::pair{&root, a}, {&mid, b}, {&leaf, c}}) {
          o->transform().setLocalPosition(pose.position);
          o->transform().setLocalEulerAngles(pose.euler);
          o->transform().setLocalScale(pose.scale);
        }
        // Multiplied from the left, (root * mid) * leaf, as a parent's world matrix is made before
        // its child's. Float products are not associative, so root * (mid * leaf) could differ in
        // the last bits.
        const glm::mat4 expected = local(root.transform()) * local(mid.transform()) * local(leaf.transform());
        const glm::mat4& world = leaf.transform().localToWorld();
        // A comparison with == would take 0 and -0 for equal, so the bytes are compared.
        EXPECT_EQ(std::memcmp(&world, &expected, sizeof world), 0);
        destroy(root);
      }
}

// Setting the pose already there leaves the transform, its children and the UI's touched flags
// alone; any other value, a zero of the other sign included, is a change.
TEST_F(CoreTest, SettingThePoseAlreadyThereIsNoChange) {
  struct Case {
    const char* name;
    void (*set)(Transform&);
    bool changes;
  };
  // The set functions run on a root posed as set up below, so its world position is its local one.
  // The z scale of 0 is there for the case that swaps it for -0, which compares equal with == but
  // has other bits.
  const Case cases[] = {
      {"same local position", [](Transform& t) { t.setLocalPosition({1, 2, 3}); }, false},
      {"same world position", [](Transform& t) { t.setPosition(t.position()); }, false},
      {"same rotation", [](Transform& t) { t.setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0))); }, false},
      {"same scale", [](Transform& t) { t.setLocalScale({2, 2, 0}); }, false},
      {"new position", [](Transform& t) { t.setLocalPosition({1, 2, 4}); }, true},
      {"zero of the other sign", [](Transform& t) { t.setLocalScale({2, 2, -0.f}); }, true},
      {"new rotation", [](Transform& t) { t.setLocalEulerAngles({0, 10, 0}); }, true},
      {"new scale", [](Transform& t) { t.setLocalScale({2, 3, 2}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object& p = Object::create("P");
    Object& ch = Object::create("C", &p);
    Transform& t = p.transform();
    t.setLocalPosition({1, 2, 3});
    t.setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    t.setLocalScale({2, 2, 0});
    // The child is never set directly, so a change in its position or version has to come down
    // from the parent.
    const glm::vec3 childAt = ch.transform().position();
    const uint32_t v = t.version(), cv = ch.transform().version();
    // The count is shared by all transforms, so nothing but the case's own set may happen between
    // this read and the check.
    const uint64_t count = Transform::changeCount();
    // The sets that pose the parent must not be mistaken for the one under test, so the flags are
    // lowered just before it.
    t.lowerTouched();
    c.set(t);
    // Comparing with the expected flag checks both directions: a set that changes nothing must
    // leave the version, and a real change must move it.
    EXPECT_EQ(t.version() != v, c.changes);
    EXPECT_EQ(ch.transform().version() != cv, c.changes);
    EXPECT_EQ(Transform::changeCount() != count, c.changes);
    if (!c.changes) {
      EXPECT_FALSE(t.touched());
      EXPECT_EQ(ch.transform().position(), childAt);
    }
  }
}

// The world rotation, scale and inverse are kept between changes: after any change here or
// above, however changes and reads interleave, they read bit for bit as on a chain built afresh.
TEST_F(CoreTest, KeptWorldRotationScaleAndInverseFollowEveryChange) {
  // Holds copies, so a Read taken before a change still shows the old pose afterwards. The members
  // are compared byte by byte, which tells 0 from -0 and lets a last-bit difference count.
  struct Read {
    glm::mat4 world;
    glm::quat rotation;
    glm::vec3 scale;
    glm::mat4 inverse;
    bool operator==(const Read& o) const {
      return std::memcmp(&world, &o.world, sizeof world) == 0 &&
             std::memcmp(&rotation, &o.rotation, sizeof rotation) == 0 &&
             std::memcmp(&scale, &o.scale, sizeof scale) == 0 && std::memcmp(&inverse, &o.inverse, sizeof inverse) == 0;
    }
  };
  auto read = [](const Object& o) {
    const Transform& t = o.transform();
    return Read{t.localToWorld(), t.rotation(), t.worldScale(), t.worldToLocal()};
  };
  struct Chain {
    Object *root, *mid, *leaf, *other;  // other: a second root to move to
  };
  auto pose = [](Object& o, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    o.transform().setLocalPosition(position);
    o.transform().setLocalRotation(rotation);
    o.transform().setLocalScale(scale);
  };
  // The root's uneven scale and the turns below it make the order of the products matter, so a
  // value kept from before a change has little chance of coming out right by luck.
  auto build = [&] {
    Chain c{&Object::create("Root"), nullptr, nullptr, &Object::create("Other")};
    c.mid = &Object::create("Mid", c.root);
    c.leaf = &Object::create("Leaf", c.mid);
    pose(*c.root, {1, 2, 3}, Transform::fromEuler({0, 30, 0}), {2, 1, 0.5f});
    pose(*c.mid, {0, 1, 0}, Transform::fromEuler({10, 20, 30}), {1, 1, 1});
    pose(*c.leaf, {0, 0, 2}, Transform::fromEuler({-5, 60, 0}), {1, 3, 1});
    pose(*c.other, {0, 0, 0}, Transform::fromEuler({0, 0, 45}), {0.5f, 0.5f, 0.5f});
    return c;
  };
  // The same shape and local poses, nothing read from it yet.
  auto copy = [&](const Chain& c) {
    // The copies start without parents, get their local poses, and are joined afterwards with
    // KeepLocal. Joining with KeepWorld would work the local poses out again and could change
    // their last bits.
    Chain k{&Object::create("Root"), &Object::create("Mid"), &Object::create("Leaf"), &Object::create("Other")};
    for (auto [from, to] : {std::pair{c.root, k.root}, {c.mid, k.mid}, {c.leaf, k.leaf}, {c.other, k.other}})
      pose(*to, from->transform().localPosition(), from->transform().localRotation(), from->transform().localScale());
    // The changed chain may have lost its first shape: one case detaches mid, another moves leaf
    // under other. The copy follows the links as they are now.
    if (c.mid->parent() == c.root) k.mid->setParent(k.root, KeepLocal);
    k.leaf->setParent(c.leaf->parent() == c.mid ? k.mid : k.other, KeepLocal);
    return k;
  };
  struct Case {
    const char* name;
    std::function<void(Chain&)> change;
  };
  const Case cases[] = {
      {"its own rotation", [](Chain& c) { c.leaf->transform().setLocalEulerAngles({0, 0, 90}); }},
      {"its own scale", [](Chain& c) { c.leaf->transform().setLocalScale({2, 2, 2}); }},
      {"the parent's rotation", [](Chain& c) { c.mid->transform().setLocalEulerAngles({0, 90, 0}); }},
      {"the parent's scale", [](Chain& c) { c.mid->transform().setLocalScale({3, 1, 1}); }},
      {"the root's rotation", [](Chain& c) { c.root->transform().setLocalEulerAngles({45, 0, 0}); }},
      {"the root's position", [](Chain& c) { c.root->transform().setLocalPosition({-1, 0, 0}); }},
      {"the root turns while the parent waits to be worked out", [&](Chain& c) {
         c.mid->transform().setLocalPosition({0, 5, 0});
         read(*c.leaf);  // read while out of date
         c.root->transform().setLocalEulerAngles({45, 0, 0});
       }},
      {"the root scales while the parent waits to be worked out", [&](Chain& c) {
         c.mid->transform().setLocalEulerAngles({1, 2, 3});
         // Mid is read and leaf is not, so when the root scales, mid is up to date while leaf has
         // not been read since mid turned.
         read(*c.mid);
         c.root->transform().setLocalScale({1, 1, 4});
       }},
      {"a new parent, keeping the local pose", [](Chain& c) { c.leaf->setParent(c.other, KeepLocal); }},
      {"the parent leaves the root, keeping the local pose", [](Chain& c) { c.mid->setParent(nullptr, KeepLocal); }},
      {"a world rotation and position set through the parents", [](Chain& c) {
         // The world rotation has to be turned into a local one through mid and root, so a stale
         // parent rotation would end up in the leaf's local pose.
         c.leaf->transform().setPositionAndRotation({3, 3, 3}, glm::angleAxis(0.3f, glm::vec3(0, 1, 0)));
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chain warm = build();
    // The second round reads values that can already be kept from the first, which is the state
    // the change has to break.
    for (int i = 0; i < 2; ++i) read(*warm.leaf), read(*warm.mid);
    const Read before = read(*warm.leaf);
    k.change(warm);
    const Read leafAfter = read(*warm.leaf), midAfter = read(*warm.mid);
    // Without this a change that did nothing would pass the comparisons below unnoticed.
    EXPECT_FALSE(leafAfter == before) << "the change shows";
    const Chain fresh = copy(warm);
    EXPECT_TRUE(leafAfter == read(*fresh.leaf));
    EXPECT_TRUE(midAfter == read(*fresh.mid));
    // Copying a Chain copies pointers, so both loops work on the real objects. A mid that has left
    // the root is a tree of its own and needs its own destroy.
    for (const Chain& c : {warm, fresh}) {
      destroy(*c.root);
      destroy(*c.other);
      if (!c.mid->parent()) destroy(*c.mid);
    }
  }
}

// A world rotation set under a parent gives the local rotation a fresh transform under a parent
// of the same pose gets, bit for bit, however the sets interleave with the parent's moves and
// turns, other changes of the local rotation and new parents.
TEST_F(CoreTest, SetRotationUnderAParentGivesTheLocalRotationOfAFreshTransform) {
  const glm::quat q1 = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
  const glm::quat q2 = glm::angleAxis(-1.1f, glm::vec3(0, 1, 0));
  Object& root = Object::create("Root");
  root.transform().setLocalEulerAngles({10, 20, 30});
  Object& other = Object::create("Other");
  other.transform().setLocalEulerAngles({0, 0, 45});
  Object& leaf = Object::create("Leaf", &root);
  struct Step {
    const char* name;
    std::function<void()> change;
    glm::quat set;
  };
  // The steps build on each other: root, other and leaf carry their state from one to the next, so
  // their order is part of the test. Most set q1 again after something has changed; if a set were
  // skipped because q1 was asked for last time, the leaf would stay at {5, 5, 5} after the fifth
  // step.
  const Step steps[] = {
      {"the first set", [] {}, q1},
      {"the same again", [] {}, q1},
      {"the parent moves without turning", [&] { root.transform().setLocalPosition({1, 2, 3}); }, q1},
      {"the parent turns", [&] { root.transform().setLocalEulerAngles({0, 90, 0}); }, q1},
      {"the local rotation is set another way in between", [&] { leaf.transform().setLocalEulerAngles({5, 5, 5}); }, q1},
      {"rotated in between", [&] { leaf.transform().rotate({0, 30, 0}); }, q1},
      {"another rotation", [] {}, q2},
      {"back to the first", [] {}, q1},
      {"a parent of another rotation", [&] { leaf.setParent(&other, KeepLocal); }, q1},
      {"back under the first parent", [&] { leaf.setParent(&root, KeepLocal); }, q1},
      {"the parent turns back to where it was", [&] { root.transform().setLocalEulerAngles({10, 20, 30}); }, q1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.change();
    leaf.transform().setRotation(s.set);
    const Transform& parent = *leaf.transform().parent();
    // Root and other have no parents and are not scaled, so the local position and rotation are
    // enough to give the fresh parent the same world pose.
    Object& freshParent = Object::create("FreshParent");
    freshParent.transform().setLocalPosition(parent.localPosition());
    freshParent.transform().setLocalRotation(parent.localRotation());
    Object& fresh = Object::create("Fresh", &freshParent);
    fresh.transform().setRotation(s.set);
    const glm::quat warmLocal = leaf.transform().localRotation(), freshLocal = fresh.transform().localRotation();
    EXPECT_EQ(std::memcmp(&warmLocal, &freshLocal, sizeof warmLocal), 0);
    // The worlds can be compared as well because neither child ever gets a local position or scale
    // of its own.
    const glm::mat4 &warmWorld = leaf.transform().localToWorld(), &freshWorld = fresh.transform().localToWorld();
    EXPECT_EQ(std::memcmp(&warmWorld, &freshWorld, sizeof warmWorld), 0);
    destroy(freshParent);
  }
}

TEST_F(CoreTest, SetParentKeepsWorldOrLocalPose) {
  Object& p = Object::create("P");
  p.transform().setPosition({5, 0, 0});
  Object& a = Object::create("A");
  a.transform().setPosition({1, 1, 1});
  // Keeping the world pose makes the local x 1 - 5 = -4; keeping the local pose, as with b below,
  // moves the world x to 1 + 5 = 6.
  a.setParent(&p, KeepWorld);
  EXPECT_THAT(a.transform().position(), Near(glm::vec3(1, 1, 1)));
  EXPECT_THAT(a.transform().localPosition(), Near(glm::vec3(-4, 1, 1)));
  Object& b = Object::create("B");
  b.transform().setPosition({1, 1, 1});
  b.transform().setParent(&p.transform(), KeepLocal);
  EXPECT_THAT(b.transform().position(), Near(glm::vec3(6, 1, 1)));
  b.setParent(nullptr, KeepWorld);
  EXPECT_EQ(b.parent(), nullptr);
  EXPECT_THAT(b.transform().position(), Near(glm::vec3(6, 1, 1)));
  a.setParent(&a);  // refused
  p.setParent(&a);  // refused: a is its child
  // Exactly two errors: the two refusals log one each, and the valid calls before them, detaching
  // included, log none.
  EXPECT_EQ(logs.count(log::Level::Error, "setParent"), 2u);
}

TEST_F(CoreTest, LookAtTurnsForwardAndAZeroDirectionKeepsTheRotation) {
  Transform& t = Object::create("T").transform();
  t.setPosition({1, 0, 0});
  // The argument is a point, not a direction: seen from (1,0,0) it lies along (0,0,-5), hence a
  // forward of (0,0,-1).
  t.lookAt({1, 0, -5});
  EXPECT_THAT(t.forward(), Near(glm::vec3(0, 0, -1)));
  EXPECT_THAT(t.up(), Near(glm::vec3(0, 1, 0)));
  const glm::quat before = t.rotation();
  // The target is the transform's own position, so there is no direction to normalise.
  t.lookAt({1, 0, 0});
  EXPECT_TRUE(sameRotation(t.rotation(), before));
  // This direction is parallel to the world's up, where a cross product of the two is zero and
  // cannot supply the right axis.
  t.lookAt({1, -3, 0});  // straight down: still a valid rotation
  EXPECT_THAT(t.forward(), Near(glm::vec3(0, -1, 0)));
}

}  // namespace
