/*
 * Turns raw pointer, key and text events into a state that stays fixed for a whole frame. SDL
 * events and injected ones meet in one queue, and nothing that readers see changes until
 * beginFrame() drains it through applyPointer and applyKey. An event those two refuse goes back
 * into the queue for the next frame, which is how a press and its release stay visible as separate
 * steps. The static readers go through g_current and fall back to false, zero or empty values
 * without an instance.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/window/window.h"

namespace eng {

// handleSdlEvent casts SDL keycodes straight to Key, so a value that drifted apart would report
// the wrong key without any error. Checking F12 also proves that F1 to F12 run without a gap,
// which keyFromName relies on.
static_assert(int32_t(Key::Z) == SDLK_z && int32_t(Key::Return) == SDLK_RETURN && int32_t(Key::F12) == SDLK_F12);
static_assert(int32_t(Key::Left) == SDLK_LEFT && int32_t(Key::Up) == SDLK_UP && int32_t(Key::Home) == SDLK_HOME);
static_assert(int32_t(Key::End) == SDLK_END && int32_t(Key::KeypadEnter) == SDLK_KP_ENTER);
static_assert(int32_t(Key::LeftShift) == SDLK_LSHIFT && int32_t(Key::RightCtrl) == SDLK_RCTRL);

namespace {

// Not owned. The newest Input takes it over, and a destructor clears it only when it still points
// to that same instance.
Input* g_current = nullptr;

// textTyped() and textEdits() return references, so the case without an instance needs objects
// that outlive the call.
const std::string kEmptyText;
const std::vector<TextEdit> kNoEdits;

bool contains(const std::vector<Key>& v, Key k) { return std::find(v.begin(), v.end(), k) != v.end(); }

struct KeyName {
  const char* name;
  Key key;
};
const KeyName kKeyNames[] = {
    {"backspace", Key::Backspace}, {"tab", Key::Tab},     {"return", Key::Return}, {"enter", Key::Return},
    {"escape", Key::Escape},       {"space", Key::Space}, {"delete", Key::Delete}, {"home", Key::Home},
    {"end", Key::End},             {"left", Key::Left},   {"right", Key::Right},   {"up", Key::Up},
    {"down", Key::Down},           {"shift", Key::LeftShift}, {"ctrl", Key::LeftCtrl},
};

}  // namespace

Key keyFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (lower.size() == 1) {
    const char c = lower[0];
    // Letter and digit keys have their lower-case character code as value: "Z" becomes 'z', which
    // is Key::Z.
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return Key(int32_t(c));
  }
  // A longer name that starts with 'f' is settled here and never reaches the table. "F5" gives n =
  // 5 and so F1 + 4; "f13" and "foo" give Unknown.
  if (lower.size() >= 2 && lower[0] == 'f') {
    int n = 0;
    for (size_t i = 1; i < lower.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(lower[i]))) return Key::Unknown;
      n = n * 10 + (lower[i] - '0');
    }
    if (n >= 1 && n <= 12) return Key(int32_t(Key::F1) + n - 1);
    return Key::Unknown;
  }
  for (const KeyName& k : kKeyNames)
    if (lower == k.name) return k.key;
  return Key::Unknown;
}

Input::Input() { g_current = this; }

Input::~Input() {
  // The listener captured `this`, so it must go before the object does. An id of 0 counts as not
  // registered, and the window must still be alive here.
  if (window_ && listenerId_) window_->removeEventListener(listenerId_);
  if (g_current == this) g_current = nullptr;
}

Input* Input::current() { return g_current; }

bool Input::pointerDown() { return g_current && g_current->down_; }
bool Input::pointerHeld() { return g_current && g_current->held_; }
bool Input::pointerUp() { return g_current && g_current->up_; }
glm::vec2 Input::pointerPosition() { return g_current ? g_current->position_ : glm::vec2(0); }
glm::vec2 Input::pointerDownPosition() { return g_current ? g_current->downPosition_ : glm::vec2(0); }
int64_t Input::pointerId() { return g_current ? g_current->primary_ : 0; }
bool Input::keyDown(Key k) { return g_current && contains(g_current->keysDown_, k); }
bool Input::keyHeld(Key k) { return g_current && contains(g_current->keysHeld_, k); }
bool Input::keyUp(Key k) { return g_current && contains(g_current->keysUp_, k); }
const std::string& Input::textTyped() { return g_current ? g_current->text_ : kEmptyText; }
const std::vector<TextEdit>& Input::textEdits() { return g_current ? g_current->edits_ : kNoEdits; }

glm::ivec2 Input::windowSize() const {
  // Both sides must be positive; a size with one zero side counts as not set.
  if (windowSize_.x > 0 && windowSize_.y > 0) return windowSize_;
  return {Screen::width(), Screen::height()};
}

void Input::attach(Window& window) {
  // Attaching a second time drops the earlier registration, or each event would be queued twice.
  if (window_ && listenerId_) window_->removeEventListener(listenerId_);
  window_ = &window;
  // Makes SDL send finger events for the mouse. The switch in handleSdlEvent drops mouse events,
  // so without this hint a click would be lost.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  listenerId_ = window.addEventListener([this](const SDL_Event& e) { return handleSdlEvent(e); });
}

bool Input::handleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The y axis is flipped below: in a window 1000 pixels high, a finger at 0.2 from the top
      // lands at 800 from the bottom.
      const glm::ivec2 size = windowSize();
      Raw r{Raw::Kind::Pointer};
      r.action = e.type == SDL_FINGERDOWN ? PointerAction::Down
                 : e.type == SDL_FINGERUP ? PointerAction::Up
                                          : PointerAction::Move;
      // SDL gives positions normalised to the window, from the top-left.
      r.position = glm::vec2(e.tfinger.x * size.x, (1.f - e.tfinger.y) * size.y);
      // One id space for all touch devices: the device in the high bits.
      r.finger = int64_t(e.tfinger.fingerId) ^ (int64_t(e.tfinger.touchId) << 32);
      queue_.push_back(std::move(r));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      injectKey(Key(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    case SDL_TEXTINPUT:
      injectText(e.text.text);
      break;
    default:
      break;  // mouse events included: the mouse reaches us as a finger
  }
  return false;
}

void Input::inject(PointerAction action, glm::vec2 position, int64_t fingerId) {
  Raw r{Raw::Kind::Pointer};
  r.action = action;
  r.position = position;
  r.finger = fingerId;
  queue_.push_back(std::move(r));
}

void Input::injectKey(Key key, bool down, bool repeat) {
  Raw r{Raw::Kind::Key};
  r.key = key;
  r.down = down;
  r.repeat = repeat;
  queue_.push_back(std::move(r));
}

void Input::injectText(std::string_view utf8) {
  Raw r{Raw::Kind::Text};
  r.text = std::string(utf8);
  queue_.push_back(std::move(r));
}

glm::vec2 Input::clampToWindow(glm::vec2 p) const {
  const glm::vec2 size = glm::vec2(windowSize());
  // A width of 1080 allows 0.5 to 1079.5. The inner max keeps the upper bound from dropping below
  // the lower one when the size is zero, as a clamp needs ordered bounds.
  return glm::clamp(p, glm::vec2(0.5f), glm::max(size - 0.5f, glm::vec2(0.5f)));
}

// False when the event must wait for the next frame.
bool Input::applyPointer(const Raw& r, bool& transitioned) {
  switch (r.action) {
    case PointerAction::Down:
      // Tested before `transitioned`, so that a second finger is consumed at once and doesn't hold
      // back the pointer events behind it.
      if (hasPrimary_) return true;  // another finger: ignored
      if (transitioned) return false;
      hasPrimary_ = true;
      primary_ = r.finger;
      position_ = downPosition_ = clampToWindow(r.position);
      down_ = held_ = true;
      transitioned = true;
      return true;
    case PointerAction::Move:
      // Moves never wait. They change position_ alone, and downPosition_ keeps the place of the
      // press.
      if (hasPrimary_ && r.finger == primary_) position_ = clampToWindow(r.position);
      return true;
    case PointerAction::Up:
      if (!hasPrimary_ || r.finger != primary_) return true;
      if (transitioned) return false;
      // primary_ keeps its value, so pointerId() still names the finger in the frame where it
      // lifts and after.
      hasPrimary_ = false;
      position_ = clampToWindow(r.position);
      held_ = false;
      up_ = true;
      transitioned = true;
      return true;
  }
  return true;
}

bool Input::applyKey(const Raw& r, std::vector<Key>& changed) {
  if (r.down) {
    // A repeat of a held key is no transition and only adds its edit below. A repeat for a key not
    // yet held counts as a press.
    if (!r.repeat || !contains(keysHeld_, r.key)) {
      // Refuses before any state or edit is touched, because the same event is applied again in
      // full next frame.
      if (contains(changed, r.key)) return false;
      if (!contains(keysHeld_, r.key)) {
        keysHeld_.push_back(r.key);
        keysDown_.push_back(r.key);
        changed.push_back(r.key);
      }
    }
    switch (r.key) {
      case Key::Backspace: edits_.push_back(TextEdit::Backspace); break;
      case Key::Delete: edits_.push_back(TextEdit::Delete); break;
      case Key::Left: edits_.push_back(TextEdit::Left); break;
      case Key::Right: edits_.push_back(TextEdit::Right); break;
      case Key::Home: edits_.push_back(TextEdit::Home); break;
      case Key::End: edits_.push_back(TextEdit::End); break;
      case Key::Return:
      case Key::KeypadEnter:
        // Holding the key down must not submit again, while the movement and deletion keys above
        // do repeat.
        if (!r.repeat) edits_.push_back(TextEdit::Submit);
        break;
      case Key::Escape:
        if (!r.repeat) edits_.push_back(TextEdit::Cancel);
        break;
      default: break;
    }
    return true;
  }
  // A release without a known press is consumed, so keyUp never fires for a key that wasn't held.
  if (!contains(keysHeld_, r.key)) return true;
  if (contains(changed, r.key)) return false;
  std::erase(keysHeld_, r.key);
  keysUp_.push_back(r.key);
  changed.push_back(r.key);
  return true;
}

void Input::beginFrame() {
  // Only the per-frame state is reset; held_, the positions and keysHeld_ carry over. Down, up and
  // down queued together therefore show as three frames, one transition in each.
  down_ = up_ = false;
  keysDown_.clear();
  keysUp_.clear();
  text_.clear();
  edits_.clear();

  bool transitioned = false;
  bool pointerBlocked = false;
  bool keysBlocked = false;
  std::vector<Key> changed;
  std::deque<Raw> later;
  while (!queue_.empty()) {
    Raw r = std::move(queue_.front());
    queue_.pop_front();
    // Once an event waits for the next frame, everything of its kind after it waits too, so the
    // order within a kind is kept.
    if (r.kind == Raw::Kind::Pointer) {
      if (pointerBlocked || !applyPointer(r, transitioned)) {
        pointerBlocked = true;
        later.push_back(std::move(r));
      }
    } else if (r.kind == Raw::Kind::Key) {
      if (keysBlocked || !applyKey(r, changed)) {
        keysBlocked = true;
        later.push_back(std::move(r));
      }
    } else {
      // Text has no transitions to keep apart, so it never waits, even when key events queued
      // before it do.
      text_ += r.text;
    }
  }
  queue_ = std::move(later);
}

void Input::setTextInputActive(bool active) {
  // SDL is called on a change only, so a field may ask for the same state every frame.
  if (active == textInputActive_) return;
  textInputActive_ = active;
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (active)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }
}

}  // namespace eng
