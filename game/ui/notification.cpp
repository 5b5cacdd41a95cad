/*
 * Decides whether a badge is shown and passes each change on to the badges that count it. Setup
 * stores a check and subscribes Refresh to game events, while SetNewChildNotif subscribes it to a
 * child's visibility. Refresh weighs, in this order, a forced show, a button that is not
 * interactable, an earlier tap, and then the check or a counting child. It ends in Show or Hide,
 * whose change event makes parent badges refresh in turn.
 */
#include "game/ui/notification.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/registry.h"
#include "game/ui/button_cool.h"

namespace game {

namespace {

// Subscribing and unsubscribing both build their listener here, so that the one removed matches
// the one added.
auto refreshOf(Notification* n) { return eng::Listener::member(eng::Ref<Notification>(n), &Notification::Refresh); }

bool contains(const std::vector<eng::Ref<Notification>>& list, const Notification* n) {
  return std::any_of(list.begin(), list.end(), [n](const eng::Ref<Notification>& r) { return r.get() == n; });
}

}  // namespace

Notification& Notification::Build(eng::Object& parent, const NotificationDef& def) {
  eng::Object& dot = eng::Object::create(def.name, &parent);
  dot.setActive(false);
  auto& rect = eng::uiRect(dot);
  rect.setAnchors(def.anchor, def.anchor);
  rect.setAnchoredPosition(def.position);
  rect.setSizeDelta(glm::vec2(def.size));
  auto& image = dot.addComponent<eng::UIImage>();
  image.setColor(kit::kRed);
  // Half the size as radius turns the square into a disc: 20 for a size of 40.
  image.setCornerRadius(def.size * 0.5f);
  image.raycastTarget = false;
  auto& ring = dot.addComponent<eng::UISoftShadow>();
  ring.setColor(glm::vec4(0, 0, 0, 0.35f));
  ring.setDistance(3);
  ring.setBlur(6);
  kit::Label(dot, "mark", "!", def.size * 0.8f, glm::vec4(0), 0);
  return dot.addComponent<Notification>();
}

void Notification::unsubscribeEvents() {
  if (auto* hub = events.get())
    for (ActionType type : currentActionTypes) hub->RemoveCallbackToEvent(type, refreshOf(this));
  currentActionTypes.clear();
}

void Notification::Init() {
  // The old tap listener is removed through `joinedButton_`, because `buttonParent` may name
  // another button by the time Init runs again.
  if (auto* old = joinedButton_.get()) old->onClick.removeListener(tapToken_);
  tapToken_ = {};
  joinedButton_ = nullptr;
  unsubscribeEvents();
  // A hub assigned beforehand is kept; the registry's is only the fallback.
  if (!events && R::get) events = R::get->eventManager;
  if (auto* b = buttonParent.get()) {
    eng::Ref<Notification> self(this);
    tapToken_ = b->onClick.addListener(self, [self] { self->OnClick(); });
    joinedButton_ = buttonParent;
    buttonCool = b->getComponent<ButtonCool>();
  }
  init = true;
  ID = object().instanceId();
  Hide(true);
}

void Notification::Setup(CheckIfNeedNotif valueCheck, ActionType actionType) {
  Setup(std::move(valueCheck), std::vector<ActionType>{actionType});
}

void Notification::Setup(CheckIfNeedNotif valueCheck, const std::optional<std::vector<ActionType>>& listActionTypes) {
  if (!init) Init();
  // No list keeps the present subscriptions, while an empty list drops them all.
  if (listActionTypes) {
    unsubscribeEvents();
    for (ActionType type : *listActionTypes) {
      if (auto* hub = events.get()) hub->AddCallbackToEvent(type, refreshOf(this));
      currentActionTypes.push_back(type);
    }
  }
  setup = true;
  checkIfNeedNotif = std::move(valueCheck);
  Refresh();
}

void Notification::SetNewChildNotif(Notification& child) {
  // A second subscription to the same child would run Refresh twice for each change.
  if (contains(childNotifs, &child)) return;
  child.onVisibilityChange.add(refreshOf(this));
  childNotifs.emplace_back(&child);
  if (child.visible) Refresh();
}

bool Notification::childCounts() {
  // Destroyed children count as hidden and leave both lists.
  std::erase_if(childNotifs, [](const eng::Ref<Notification>& c) { return !c || c->isDestroying(); });
  std::erase_if(visibleChildNotifsToIgnore, [](const eng::Ref<Notification>& c) { return !c; });
  for (const eng::Ref<Notification>& ref : std::vector<eng::Ref<Notification>>(childNotifs)) {
    Notification* child = ref.get();
    if (!child) continue;
    const bool acknowledged = contains(visibleChildNotifsToIgnore, child);
    // With `hidesOnClick`, a child listed at the last tap does not count while it stays visible.
    // Once a pass finds it hidden it leaves the ignore list, so its next showing counts again.
    if (child->visible && (!acknowledged || !hidesOnClick)) return true;
    if (acknowledged && !child->visible)
      std::erase_if(visibleChildNotifsToIgnore, [child](const eng::Ref<Notification>& c) { return c.get() == child; });
  }
  return false;
}

void Notification::Refresh() {
  if (!init) Init();
  if (childNotifs.empty() && !setup) eng::log::warning("Notification hasn't been setup properly", *this);
  if (isDestroying()) return;
  const eng::UIButton* b = buttonParent.get();
  // A forced show outranks even a button that is not interactable, until OnClick clears the flag.
  if (forceShowUntilClickedOn) {
    Show();
  } else if (b && !b->interactable) {
    Hide();
  } else {
    // Evaluated before the tap test and the check, so the child lists are pruned even when neither
    // needs the answer.
    const bool child = childCounts();
    if (hidesOnClick && clicked) {
      Hide();
    } else {
      const bool check = checkIfNeedNotif ? checkIfNeedNotif() : false;
      if (check || child)
        Show();
      else
        Hide();
    }
  }
  // With custom logic the button is not refreshed from here; Show invokes
  // `customCallToActionLogic` instead.
  if (!useCustomCallToActionLogic)
    if (auto* cool = buttonCool.get()) cool->Refresh();
}

void Notification::Show() {
  object().setActive(true);
  // Listeners hear only a change from hidden to visible; otherwise each Refresh of a visible child
  // would make its parents decide again.
  if (visible) return;
  visible = true;
  if (useCustomCallToActionLogic) customCallToActionLogic.invoke();
  onVisibilityChange.invoke();
}

void Notification::Hide(bool silent) {
  object().setActive(false);
  if (silent || !visible) return;
  visible = false;
  onVisibilityChange.invoke();
}

void Notification::OnClick() {
  // Set before Refresh, which reads it to hide the badge. The last line clears it unless
  // `stayHiddenAfterHideOnClick` is set, so a later Refresh can show the badge again.
  clicked = true;
  for (const eng::Ref<Notification>& child : childNotifs)
    if (child && !contains(visibleChildNotifsToIgnore, child.get())) visibleChildNotifsToIgnore.push_back(child);
  // Cleared before Refresh, which would otherwise take the forced branch and keep the badge up.
  forceShowUntilClickedOn = false;
  if (hidesOnClick) Refresh();
  if (!stayHiddenAfterHideOnClick) clicked = false;
}

void Notification::ForceShowUntilClickedOn() {
  forceShowUntilClickedOn = true;
  Show();
}

void Notification::onStart() {
  if (!init) eng::log::warning("I am a notif not init", *this);
}

void Notification::onDestroy() {
  // The hub and the button can outlive the badge, so both subscriptions end here.
  unsubscribeEvents();
  if (auto* b = joinedButton_.get()) b->onClick.removeListener(tapToken_);
  // A parent that counted this badge re-decides without it.
  if (visible) {
    // Has to be false before the event fires, because a parent's childCounts reads it during the
    // call.
    visible = false;
    onVisibilityChange.invoke();
  }
}

}  // namespace game
