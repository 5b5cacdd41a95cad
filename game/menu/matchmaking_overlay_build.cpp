// The matchmaking overlay as the menu scene builds it: a dark backdrop that takes every tap, the
// player's card entering from the left, the opponent's from the right, and the search between.

#include "engine/ui/ui.h"
#include "game/menu/matchmaking_overlay.h"
#include "game/menu/menu_layout.h"
#include "game/ui/gradient_ui_background.h"
#include "game/ui/kit_build.h"
#include "game/ui/kit_look.h"

namespace game {

namespace {

// Above every screen and the cover of both scenes.
constexpr int kOverlayOrder = 200;
constexpr glm::vec2 kCard{1045, 560};

MainmenuMatchmakingPlayerItem& card(eng::Object& parent, const std::string& name, bool left, glm::vec4 color) {
  eng::Object& root = menu::Place(parent, name, {left ? 0.f : 1.f, 0.5f}, {left ? 40.f : -40.f, left ? 420.f : -420.f}, kCard);
  kit::Panel(root, color, 48).object().getComponent<eng::UIImage>()->raycastTarget = false;
  auto& item = root.addComponent<MainmenuMatchmakingPlayerItem>();
  eng::UILabel& name_ = menu::Text(root, "playerName", {0.5f, 1}, {0, -24}, {700, 80}, {.text = "Player", .size = 62});
  name_.setRichText(false);  // typed by the player
  item.playerName = name_;
  item.leagueIcon = menu::Picture(root, "leagueIcon", "", {0, 1}, {28, -20}, {120, 120});
  item.leagueTrophiesCount =
      menu::Text(root, "leagueTrophiesCount", {1, 1}, {-30, -40}, {200, 70}, {.text = "0", .size = 52, .color = kit::kGold});
  // The searching look covers the whole card, so the header's name, count and icon show only once filled.
  eng::Object& empty = menu::Fill(root, "emptyCont");
  kit::Panel(empty, color, 48).object().getComponent<eng::UIImage>()->raycastTarget = false;
  menu::Text(empty, "searchingMark", {0.5f, 0.5f}, {0, 0}, {300, 200}, {.text = "?", .size = 180});
  item.emptyCont = empty;
  eng::Object& filled = menu::Fill(root, "filledCont", {0, 0, 0, 150});
  for (int i = 0; i < 4; ++i) {
    eng::Object& slot = menu::Place(filled, "slot" + std::to_string(i), {0, 0.5f}, {40.f + i * 245.f, 0}, {230, 360});
    kit::Panel(slot, {0, 0, 0, 0.25f}, 28).object().getComponent<eng::UIImage>()->raycastTarget = false;
    item.minionsIcons.emplace_back(&menu::Picture(slot, "minionsIcon", "", {0.5f, 1}, {0, -16}, {170, 170}));
    item.dicesIcons.emplace_back(&menu::Picture(slot, "dicesIcon", "", {0.5f, 0}, {-40, 20}, {100, 100}));
    item.minionsLevels.emplace_back(
        &menu::Text(slot, "minionsLevel", {1, 0}, {-20, 36}, {90, 70}, {.text = "1", .size = 52, .color = kit::kGold}));
  }
  item.filledCont = filled;
  return item;
}

}  // namespace

MatchmakingOverlay& MatchmakingOverlay::Build() {
  eng::Object& root = kit::OverlayCanvas("MatchmakingOverlay", kOverlayOrder);
  auto& overlay = root.addComponent<MatchmakingOverlay>();
  overlay.canvasGroup = root.addComponent<eng::UIGroup>();
  eng::Object& back = menu::Fill(root, "backgroundGroup");
  overlay.backgroundGroup = back.addComponent<eng::UIGroup>();
  eng::Object& backdrop = menu::Fill(back, "background");
  auto& image = backdrop.addComponent<eng::UIImage>();
  image.setColor({0.03f, 0.04f, 0.10f, 1});
  image.raycastTarget = true;  // nothing under the overlay takes a tap
  overlay.background = image;
  overlay.playerItem = card(root, "playerItem", true, {0.25f, 0.45f, 0.85f, 1});
  overlay.opponentItem = card(root, "opponentItem", false, {0.80f, 0.30f, 0.30f, 1});
  eng::Object& search = menu::Place(root, "lookingForOpponentCont", {0.5f, 0.5f}, {0, 0}, {1000, 120});
  menu::Text(search, "lookingForOpponentText", {0.5f, 0.5f}, {0, 0}, {1000, 120},
             {.text = "Looking for an opponent...", .size = 60});
  overlay.lookingForOpponentCont = search;
  return overlay;
}

}  // namespace game
