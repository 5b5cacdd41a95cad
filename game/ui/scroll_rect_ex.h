#pragma once
// A scroll view for lists inside another scrollable area: a drag along the axis the view does not
// scroll goes to the drag handlers of its ancestors (a sideways swipe on a vertical list turns
// the page around it), and a child can be brought into view vertically.

#include <functional>

#include "engine/ui/ui.h"

namespace game {

class ScrollRectEx : public eng::UIScrollView {
 public:
  // The current drag belongs to the ancestors; decided when the drag begins.
  bool routeToParent = false;

  // Scrolls the content so that `child` (inside the content) comes into view, offset by yOffset
  // canvas units: at once, or over tweenDuration seconds.
  void BringChildIntoViewVertically(const eng::Ref<eng::UIRect>& child, float yOffset, bool instant,
                                    float tweenDuration);

  // Applies `action` to every handler of kind H on the ancestors, from the parent up.
  template <class H>
  void DoForParents(const std::function<void(H&)>& action) const {
    eng::forEachAncestorHandler<H>(object(), [&](H& handler) { action(handler); });
  }

  // Whether a drag whose first movement is (dx, dy) goes to the ancestors.
  static bool RoutesToParent(bool scrollsHorizontally, bool scrollsVertically, glm::vec2 delta);

  void onInitializePotentialDrag(eng::PointerEventData& e) override;
  void onBeginDrag(eng::PointerEventData& e) override;
  void onDrag(eng::PointerEventData& e) override;
  void onEndDrag(eng::PointerEventData& e) override;
};

}  // namespace game
