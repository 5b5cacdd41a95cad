#pragma once
// What the battle UI root asks of the screens it holds, whichever subsystem
// builds them.

namespace game {

class UIScreen {
 public:
  virtual ~UIScreen() = default;
  virtual void Init() {}
  virtual void Show() {}
  virtual void Hide() {}
};

}  // namespace game
