/*
 * Builds the battle HUD in code, fills it with the match's data and offers one call for texts over
 * the arena. Build creates the objects and stores references to them on the HUD and its round
 * timer, but leaves the real names and the league's icon to Init, which has to run afterwards.
 * Init reads them from the save, the arena's opponent and the league settings. ShowFloatingText
 * reaches the HUD through the global registry, so its callers need no reference to it.
 */
#include "game/battle/screens/menu_ingame.h"

#include "engine/ui/ui.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_info.h"
#include "game/battle/round_timer.h"
#include "game/battle/screens/screen_art.h"
#include "game/battle/screens/screen_parts.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/save_manager.h"
#include "game/ui/floating_text_manager.h"
#include "game/ui/kit_art.h"
#include "game/ui/league_art.h"
#include "game/ui/ui_manager.h"

namespace game {

using namespace screens;

void ShowFloatingText(const std::string& text, FloatingTextType type, glm::vec3 worldPos, float totalDuration) {
  // Any link from the registry to the text pool may be null; the text is then dropped silently, so
  // callers need not check whether a HUD is up.
  UIManager* ui = R::get ? R::get->ui.get() : nullptr;
  MenuIngame* hud = ui ? ui->menuIngame.get() : nullptr;
  FloatingTextManager* texts = hud ? hud->floatingTextManager.get() : nullptr;
  if (texts) texts->ShowFloatingText(worldPos, text, type, 0, 0, totalDuration);
}

void MenuIngame::Init() {
  if (auto* label = PlayerPseudo.get()) {
    // Rich text goes off before the name is set, so markup characters in a name are drawn as
    // typed.
    label->setRichText(false);
    label->setText(SaveManager::get->GetPlayerName());
  }
  if (auto* label = EnemyPseudo.get()) {
    label->setRichText(false);
    Field* field = CurrentField();
    // Without an arena or opponent info the label is blanked rather than left with old text.
    label->setText(field && field->opponentInfo ? field->opponentInfo->name : std::string());
  }
  if (auto* timer = roundTimer.get()) timer->Init();
  if (auto* texts = floatingTextManager.get()) texts->Init();
  const GameSettings* gs = R::get ? R::get->GS : nullptr;
  if (const LeagueSettings* leagues = gs ? gs->leagueSettings : nullptr) {
    // The league art is ensured before the icon below is assigned as a sprite.
    if (eng::UI* ui = eng::UI::current()) EnsureLeagueArt(*ui, *leagues);
    if (const LeagueData* league = leagues->GetCurrentLeague())
      if (auto* image = TrophyImage.get()) {
        image->setSprite(league->icon);
        // Build gives the image alpha 0, so the trophy stays invisible until a league is found
        // here.
        image->setColor(glm::vec4(1));
      }
  }
}

void MenuIngame::AddDebugRect(const std::string& name, ScreenRect rect, glm::vec4 color) {
  eng::Object& obj = eng::Object::create(name, &object());
  auto& r = obj.addComponent<eng::UIRect>();
  // Pivot and anchors at the origin make the position the rectangle's lower-left corner: x 100 and
  // width 50 cover 100 to 150.
  r.setPivot({0, 0});
  r.setAnchors({0, 0}, {0, 0});
  r.setSizeDelta({rect.width, rect.height});
  r.setAnchoredPosition({rect.x, rect.y});
  auto& image = obj.addComponent<eng::UIImage>();
  image.setColor(color);
  image.raycastTarget = false;
}

MenuIngame& MenuIngame::Build(eng::Object& canvas) {
  EnsureBattleScreenArt();
  eng::Object& root = FullScreen(canvas, "MenuIngame");
  auto& hud = root.addComponent<MenuIngame>();

  eng::UILabel& timerLabel = Label(root, "RoundTimer", "03:00", 110, {0.5f, 1}, {0, -150}, {600, 150});
  auto& timer = timerLabel.object().addComponent<RoundTimer>();
  timer.timerText = &timerLabel;
  hud.roundTimer = &timer;

  eng::Object& banner = FullScreen(root, "SuddenDeath");
  timer.suddenDeathPanel = &banner.addComponent<eng::UIGroup>();
  eng::UIRect& bandRect = Rect(banner, "Band", {0.5f, 0.5f}, {0, 250}, {0, 420});
  // Spreading the anchors from x 0 to 1 makes the band as wide as its parent; its width of 0 adds
  // nothing to that.
  bandRect.setAnchors({0, 0.5f}, {1, 0.5f});
  auto& bandImage = bandRect.object().addComponent<eng::UIImage>();
  bandImage.setColor(glm::vec4(0.45f, 0.05f, 0.05f, 0.85f));
  bandImage.raycastTarget = false;
  timer.suddenDeathTitle =
      &Label(banner, "Title", "SUDDEN DEATH", 130, {0.5f, 0.5f}, {0, 300}, {1100, 180}, glm::vec4(1, 0.85f, 0.3f, 1));
  timer.suddenDeathDescription = &Label(banner, "Description", "", 60, {0.5f, 0.5f}, {0, 170}, {1100, 120});
  timer.suddenDeathDescription->setAlpha(0);  // fades in after the title has slid in

  eng::Object& perma = FullScreen(root, "SuddenDeathPerma");
  timer.suddenDeathPermaPanelParent = &perma.addComponent<eng::UIGroup>();
  Label(perma, "Overtime", "OVERTIME", 54, {0.5f, 1}, {0, -250}, {600, 80}, glm::vec4(1, 0.45f, 0.3f, 1));

  hud.EnemyPseudo = &PlainLabel(root, "EnemyPseudo", 56, {0.5f, 1}, {0, -60}, {1000, 90}, glm::vec4(1, 0.7f, 0.7f, 1));
  hud.PlayerPseudo = &PlainLabel(root, "PlayerPseudo", 56, {0.5f, 0}, {0, 70}, {1000, 90}, glm::vec4(0.7f, 0.85f, 1, 1));
  hud.TrophyImage = &Image(root, "TrophyImage", kit::sprites::kTrophy, {1, 1}, {-110, -300}, {130, 130}, glm::vec4(1, 1, 1, 0));

  hud.floatingTextManager = &FloatingTextManager::Build(root);
  return hud;
}

}  // namespace game
