#pragma once
// A simple tab header: a content panel shown with a bright header or hidden under a faded one, a
// badge and a padlock.

#include <string>

#include "engine/core/core.h"

namespace eng {
class UIButton;
class UIImage;
class UILabel;
}  // namespace eng

namespace game {

struct LoadoutTabDef {
  std::string name = "loadoutTab";
  std::string label;
  float width = 320;
  float height = 140;
};

class MainMenuLoadoutTab : public eng::Component {
 public:
  eng::Ref<eng::Object> cont;  // the tab's content
  eng::Ref<eng::UIImage> background;
  eng::Ref<eng::UILabel> textName;
  eng::Ref<eng::UIImage> notification;
  eng::Ref<eng::UIButton> tabBtn;
  eng::Ref<eng::UIImage> padlock;
  bool forceLock = false;

  // The header under `parent` with its content panel `cont` under `contParent`.
  static MainMenuLoadoutTab& Build(eng::Object& parent, eng::Object& contParent, const LoadoutTabDef& def);

  // Locks the tab when `forceLock` is set.
  virtual void Init();
  // Shows the content under a bright header.
  virtual void Show();
  virtual void Reset() {}
  // Hides the name, shows the padlock and stops the header's taps.
  void Lock();
  // Hides the content under a faded header.
  void Hide();
  void SetNotification(bool active);
};

}  // namespace game
