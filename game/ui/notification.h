#pragma once
// A notification badge: a marker on a button that shows while its value check finds something
// worth doing, or while one of its child badges shows and has not been acknowledged by a tap on
// this badge's button. It re-decides on its chosen events and whenever a child's visibility
// changes, then refreshes its button's call-to-action effect.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/core.h"
#include "game/foundation/enums.h"

namespace eng {
class UIButton;
}

namespace game {

class ButtonCool;
class EventManager;

struct NotificationDef {
  std::string name = "notif";
  glm::vec2 anchor{1, 1};      // on the parent: the top-right corner
  glm::vec2 position{-14, -14};
  float size = 64;
};

class Notification : public eng::Component {
 public:
  using CheckIfNeedNotif = std::function<bool()>;

  eng::Ref<eng::UIButton> buttonParent;
  std::vector<eng::Ref<Notification>> childNotifs;
  bool hidesOnClick = false;
  bool stayHiddenAfterHideOnClick = false;
  bool useCustomCallToActionLogic = false;
  eng::UIEvent customCallToActionLogic;
  CheckIfNeedNotif checkIfNeedNotif;
  eng::Event<> onVisibilityChange;
  eng::Ref<ButtonCool> buttonCool;
  bool clicked = false;
  bool init = false;
  bool setup = false;
  bool visible = false;
  bool forceShowUntilClickedOn = false;
  int ID = 0;
  std::vector<ActionType> currentActionTypes;
  std::vector<eng::Ref<Notification>> visibleChildNotifsToIgnore;
  // The hub of the events; the registry's when not set at Init.
  eng::Ref<EventManager> events;

  // A red dot with "!" under `parent`, hidden until a refresh shows it.
  static Notification& Build(eng::Object& parent, const NotificationDef& def = {});

  // Joins the button's tap and hides silently. Run again, it first leaves the previous tap
  // listener and event subscriptions, so they never pile up.
  void Init();
  void Setup(CheckIfNeedNotif valueCheck, ActionType actionType);
  // Without a list the subscriptions stay as they are.
  void Setup(CheckIfNeedNotif valueCheck, const std::optional<std::vector<ActionType>>& listActionTypes);
  void SetNewChildNotif(Notification& child);
  void Refresh();
  void Show();
  void Hide(bool silent = false);
  void OnClick();
  void ForceShowUntilClickedOn();

  void onStart() override;
  void onDestroy() override;

 private:
  void unsubscribeEvents();
  bool childCounts();

  eng::Ref<eng::UIButton> joinedButton_;
  eng::ListenerToken tapToken_;
};

}  // namespace game
