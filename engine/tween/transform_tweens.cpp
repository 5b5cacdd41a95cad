// Tween helpers for an object's transform. Each targets the object, so they die with it.

#include "engine/tween/tween.h"

namespace eng {
namespace {

// A getter/setter pair on one component of a vector property.
template <class Get, class Set>
TweenHandle axisTween(const Ref<Object>& obj, int axis, float end, float seconds, Get get, Set set) {
  // The animated value is a single float, so the eased number, the start and the end all belong to
  // one component of the vector. The object is captured as a ref and its transform is looked up on
  // each call, not kept as a reference between frames.
  return Tween::to<float>(
      obj, [obj, axis, get] { return get(obj->transform())[axis]; },
      [obj, axis, get, set](float v) {
        // The whole vector is read again at each write, so the other two components keep whatever
        // they hold at that moment. With the position at (1, 2, 3), writing 5 on axis 0 stores (5,
        // 2, 3). Capturing the vector once would make an X tween and a Y tween on one object undo
        // each other.
        Transform& t = obj->transform();
        glm::vec3 p = get(t);
        p[axis] = v;
        set(t, p);
      },
      end, seconds);
}

// These wrappers give the world and local position the same free-function shape, so axisTween can
// serve both spaces.
glm::vec3 worldPos(const Transform& t) { return t.position(); }
void setWorldPos(Transform& t, const glm::vec3& p) { t.setPosition(p); }
glm::vec3 localPos(const Transform& t) { return t.localPosition(); }
void setLocalPos(Transform& t, const glm::vec3& p) { t.setLocalPosition(p); }

// Binds a member function of Transform to one object. The lambda holds its own copy of the ref,
// because it is called long after the caller's reference is gone.
TweenGetter<glm::vec3> getter(const Ref<Object>& obj, glm::vec3 (Transform::*get)() const) {
  return [obj, get] { return (obj->transform().*get)(); };
}
TweenSetter<glm::vec3> setter(const Ref<Object>& obj, void (Transform::*set)(const glm::vec3&)) {
  return [obj, set](const glm::vec3& v) { (obj->transform().*set)(v); };
}
TweenGetter<glm::quat> quatGetter(const Ref<Object>& obj, glm::quat (Transform::*get)() const) {
  return [obj, get] { return (obj->transform().*get)(); };
}
TweenSetter<glm::quat> quatSetter(const Ref<Object>& obj, void (Transform::*set)(const glm::quat&)) {
  return [obj, set](const glm::quat& q) { (obj->transform().*set)(q); };
}

// Shortest interpolates quaternions, while the other modes interpolate three separate angles.
// Going from y = 0 to y = 350, Shortest turns 10 degrees backwards and Euler turns 350 forwards.
TweenHandle rotation(const Ref<Object>& obj, glm::vec3 euler, float seconds, RotateMode mode, bool local) {
  TweenSystem& sys = Tween::system();
  if (mode == RotateMode::Shortest) {
    return local ? sys.rotate(tweenTarget(obj), quatGetter(obj, &Transform::localRotation),
                              quatSetter(obj, &Transform::setLocalRotation), Transform::fromEuler(euler), seconds)
                 : sys.rotate(tweenTarget(obj), quatGetter(obj, &Transform::rotation),
                              quatSetter(obj, &Transform::setRotation), Transform::fromEuler(euler), seconds);
  }
  // Here the start is an Euler reading, so it depends on how the current rotation splits into
  // angles, and each component then runs straight to its end value.
  TweenHandle h = local ? sys.to<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::localEulerAngles),
                                            setter(obj, &Transform::setLocalEulerAngles), euler, seconds)
                        : sys.to<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::eulerAngles),
                                            setter(obj, &Transform::setEulerAngles), euler, seconds);
  // Relative turns the given angles into an offset from the start: from y = 90 with 30 given, the
  // tween ends at 120 instead of 30.
  if (mode == RotateMode::RelativeEuler) h.setRelative();
  return h;
}

}  // namespace

// This writes all three components, so it competes with an axis tween such as moveX running on the
// same object. Tweens update in creation order, and the one created later decides the shared
// component.
TweenHandle Tween::move(const Ref<Object>& obj, glm::vec3 end, float seconds) {
  return system().to<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::position),
                                setter(obj, &Transform::setPosition), end, seconds);
}
TweenHandle Tween::moveX(const Ref<Object>& obj, float end, float seconds) {
  return axisTween(obj, 0, end, seconds, worldPos, setWorldPos);
}
TweenHandle Tween::moveY(const Ref<Object>& obj, float end, float seconds) {
  return axisTween(obj, 1, end, seconds, worldPos, setWorldPos);
}
TweenHandle Tween::moveZ(const Ref<Object>& obj, float end, float seconds) {
  return axisTween(obj, 2, end, seconds, worldPos, setWorldPos);
}

// The end is in the parent's space, so a world point passed here for a child object lands
// somewhere else.
TweenHandle Tween::moveLocal(const Ref<Object>& obj, glm::vec3 end, float seconds) {
  return system().to<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::localPosition),
                                setter(obj, &Transform::setLocalPosition), end, seconds);
}
TweenHandle Tween::moveLocalX(const Ref<Object>& obj, float end, float seconds) {
  return axisTween(obj, 0, end, seconds, localPos, setLocalPos);
}
TweenHandle Tween::moveLocalY(const Ref<Object>& obj, float end, float seconds) {
  return axisTween(obj, 1, end, seconds, localPos, setLocalPos);
}
TweenHandle Tween::moveLocalZ(const Ref<Object>& obj, float end, float seconds) {
  return axisTween(obj, 2, end, seconds, localPos, setLocalPos);
}

TweenHandle Tween::scale(const Ref<Object>& obj, glm::vec3 end, float seconds) {
  return system().to<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::localScale),
                                setter(obj, &Transform::setLocalScale), end, seconds);
}
// Fills all three components with the same end. An object scaled (1, 2, 1) that is tweened to 3
// ends at (3, 3, 3), and its proportions are not kept.
TweenHandle Tween::scale(const Ref<Object>& obj, float end, float seconds) {
  return scale(obj, glm::vec3(end), seconds);
}

TweenHandle Tween::rotate(const Ref<Object>& obj, glm::vec3 eulerDegrees, float seconds, RotateMode mode) {
  return rotation(obj, eulerDegrees, seconds, mode, false);
}
TweenHandle Tween::rotateLocal(const Ref<Object>& obj, glm::vec3 eulerDegrees, float seconds, RotateMode mode) {
  return rotation(obj, eulerDegrees, seconds, mode, true);
}
// The angle is passed on as a number instead of being turned into an end rotation, since an end
// rotation could not tell a full 360 degree turn from no turn.
TweenHandle Tween::rotateAround(const Ref<Object>& obj, glm::vec3 localAxis, float degrees, float seconds) {
  return system().rotateAround(tweenTarget(obj), quatGetter(obj, &Transform::localRotation),
                               quatSetter(obj, &Transform::setLocalRotation), localAxis, degrees, seconds);
}

// The strength is an offset from the current local position, not a destination. In the punch
// shape, elasticity scales the backward swings: with 10 half-swings and elasticity 0.5, the second
// one peaks at 0.9 * 0.5 = 0.45 of the strength, on the opposite side.
TweenHandle Tween::punchPosition(const Ref<Object>& obj, glm::vec3 strength, float seconds, int vibrato,
                                 float elasticity) {
  return system().punch<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::localPosition),
                                   setter(obj, &Transform::setLocalPosition), strength, seconds, vibrato, elasticity);
}
TweenHandle Tween::punchScale(const Ref<Object>& obj, glm::vec3 strength, float seconds, int vibrato,
                              float elasticity) {
  return system().punch<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::localScale),
                                   setter(obj, &Transform::setLocalScale), strength, seconds, vibrato, elasticity);
}
TweenHandle Tween::punchRotation(const Ref<Object>& obj, glm::vec3 degrees, float seconds, int vibrato,
                                 float elasticity) {
  return system().punchRotation(tweenTarget(obj), quatGetter(obj, &Transform::localRotation),
                                quatSetter(obj, &Transform::setLocalRotation), degrees, seconds, vibrato, elasticity);
}
// Vibrato counts segments per second: 10 over 0.5 seconds gives 5 segments and so 4 random targets
// between the two zero ends. A randomness of 90 draws each component's factor from 0.5 to 1.
TweenHandle Tween::shakePosition(const Ref<Object>& obj, glm::vec3 strength, float seconds, int vibrato,
                                 float randomness, bool fadeOut) {
  return system().shake<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::localPosition),
                                   setter(obj, &Transform::setLocalPosition), strength, seconds, vibrato, randomness,
                                   fadeOut);
}
TweenHandle Tween::shakeScale(const Ref<Object>& obj, glm::vec3 strength, float seconds, int vibrato,
                              float randomness, bool fadeOut) {
  return system().shake<glm::vec3>(tweenTarget(obj), getter(obj, &Transform::localScale),
                                   setter(obj, &Transform::setLocalScale), strength, seconds, vibrato, randomness,
                                   fadeOut);
}
// The strength is in degrees, but the pose is read and written as a quaternion, so the stored
// rotation does not pass through an Euler reading.
TweenHandle Tween::shakeRotation(const Ref<Object>& obj, glm::vec3 degrees, float seconds, int vibrato,
                                 float randomness, bool fadeOut) {
  return system().shakeRotation(tweenTarget(obj), quatGetter(obj, &Transform::localRotation),
                                quatSetter(obj, &Transform::setLocalRotation), degrees, seconds, vibrato, randomness,
                                fadeOut);
}

// The count splits the eased progress into equal hops. With two hops the first peak comes at p =
// 0.25, where r = 0.5 and the height is the full power, and the object is back on its path at p =
// 0.5.
TweenHandle Tween::jump(const Ref<Object>& obj, glm::vec3 end, float power, int count, float seconds) {
  return system().jump(tweenTarget(obj), getter(obj, &Transform::position), setter(obj, &Transform::setPosition), end,
                       power, count, seconds);
}

TweenHandle Tween::jumpLocal(const Ref<Object>& obj, glm::vec3 end, float power, int count, float seconds) {
  return system().jump(tweenTarget(obj), getter(obj, &Transform::localPosition),
                       setter(obj, &Transform::setLocalPosition), end, power, count, seconds);
}

}  // namespace eng
