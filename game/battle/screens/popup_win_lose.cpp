/*
 * Carries a finished match from its result to the menu. ShowWithRewards works out the match's
 * numbers once, writes them into the rows and the bar, saves the trophy change and opens the
 * popup. Either reward method then goes through collect, which starts the routine that pays, waits
 * and ends in ClickButtonContinue, where the balances are saved and the menu is loaded. The
 * latches collected_ and leaving_ are set here and not cleared, so one popup serves one match.
 * Build comes first, since it sets the registry the rest reads.
 */
#include "game/battle/screens/popup_win_lose.h"

#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/battle/field.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_info.h"
#include "game/battle/screens/screen_art.h"
#include "game/battle/screens/screen_parts.h"
#include "game/foundation/economy_manager.h"
#include "game/foundation/game_analytics.h"
#include "game/foundation/game_settings.h"
#include "game/foundation/league_settings.h"
#include "game/foundation/registry.h"
#include "game/foundation/saturating.h"
#include "game/foundation/save_manager.h"
#include "game/ui/bank.h"
#include "game/ui/button_cool.h"
#include "game/ui/filling_bar_with_text.h"
#include "game/ui/kit_art.h"
#include "game/ui/loading_screen.h"
#include "game/ui/menu_top.h"
#include "game/ui/popup_ref_holder.h"
#include "game/ui/ui_animation.h"
#include "game/ui/ui_manager.h"

namespace game {

using namespace screens;

// --- RoundIndicator / FinalResultsPlayerUI -------------------------------------------------------

void RoundIndicator::SetRoundResult(std::optional<bool> hasWon) {
  if (auto* v = victoryImage.get()) v->object().setActive(hasWon.has_value() && *hasWon);
  if (auto* d = defeatImage.get()) d->object().setActive(hasWon.has_value() && !*hasWon);
  if (hasWon) Used = true;
}

void RoundIndicator::PlayShine() {
  if (auto* s = shine.get()) s->setEnabled(true);
}

void RoundIndicator::TestStart() { eng::log::info("start of UIAnimation component"); }

void FinalResultsPlayerUI::Init(const std::string& pseudo, const LeagueData& currentLeague,
                                const std::vector<std::optional<bool>>& roundsStatuses, int trophiesGained) {
  if (auto* l = playerName.get()) {
    l->setRichText(false);
    l->setText(pseudo);
  }
  if (auto* l = playerLeague.get()) l->setText(currentLeague.fullName);
  if (auto* i = panelLeagueIcon.get()) i->setSprite(currentLeague.icon);
  if (auto* i = gainsLeagueIcon.get()) i->setSprite(currentLeague.icon);
  if (auto* l = playerGains.get()) l->setText(FormatTrophyChange(trophiesGained));
  for (size_t i = 0; i < roundsStatuses.size() && i < roundsIndicator.size(); ++i)
    if (roundsStatuses[i].has_value())
      if (auto* mark = roundsIndicator[i].get()) mark->SetRoundResult(roundsStatuses[i]);
}

void FinalResultsPlayerUI::DisableTweens() {
  for (auto& mark : roundsIndicator) {
    if (!mark) continue;
    if (auto* a = mark->victoryAnimation.get()) a->setEnabled(false);
    if (auto* s = mark->shine.get()) s->setEnabled(false);
  }
}

// --- PopupWinLose --------------------------------------------------------------------------------

void PopupWinLose::ShowWithRewards(bool playerWon, const std::vector<std::optional<bool>>& roundsStatuses,
                                   bool instantBackground, float globalDelay) {
  R& r = *registry;
  SaveManager& save = *SaveManager::get;
  const LeagueSettings& leagues = *r.GS->leagueSettings;
  // Worked out from the count before the change is applied further down. Reading the count after
  // that would add the change a second time and could pick another league.
  result_ = ComputeMatchResult(leagues, save.GetTrophiesCount(), playerWon);
  const MatchResult& m = result_;
  // Stops before a row is filled or a trophy is saved when the count matches no league.
  if (!m.league) throw eng::MissingReference("PopupWinLose: no league");

  if (auto* bar = fillingBarWithText.get()) bar->SetInitialValues(m.barCountBefore, m.barDivider);
  playerTrophiesReward = m.trophyChange;

  std::string opponent;
  if (GameManager* gm = r.game.get())
    if (Field* field = gm->Field.get())
      if (field->opponentInfo) opponent = field->opponentInfo->name;
  if (auto* row = playerResults.get()) row->Init(save.GetPlayerName(), *m.league, roundsStatuses, m.trophyChange);
  // The opponent is shown in the player's league with the other side's trophy change, and a round
  // the player won becomes a defeat mark here.
  if (auto* row = enemyResults.get()) row->Init(opponent, *m.league, InvertRounds(roundsStatuses), m.opponentChange);
  FinalResultsPlayerUI* winner = playerWon ? playerResults.get() : enemyResults.get();
  FinalResultsPlayerUI* loser = playerWon ? enemyResults.get() : playerResults.get();
  if (loser) loser->DisableTweens();
  for (auto [row, scale] : {std::pair{winner, 1.15f}, std::pair{loser, 0.85f}}) {
    eng::UIRect* t = row ? row->tweenable.get() : nullptr;
    if (!t) continue;
    // Resetting to 1 makes both rows start from the same width of 820: the winner ends at 943 and
    // the loser at 697.
    t->transform().setLocalScale(glm::vec3(1));
    eng::Tween::scale(eng::Ref<eng::Object>(&t->object()), scale, 0.75f).setEase(eng::Ease::InOutBack).setDelay(0.5f);
  }

  // These tweens do not ask to ignore the time scale, so a match that ended slowed or stopped
  // would hold them back without this.
  eng::Time::setTimeScale(1);
  baseReward = m.softReward;
  const LootsEconomyData* loots = r.economyManager ? r.economyManager->LootsEconomy() : nullptr;
  // Widened to long long before the multiplication, so a large reward cannot overflow an int on
  // the way to SaturatingInt. A base of 50 with a multiplier of 3 gives 150; without loot data the
  // multiplier counts as 0.
  computedReward = SaturatingInt(static_cast<long long>(baseReward) * (loots ? loots->endGameRewardsRVMultiplier : 0));
  if (auto* button = collectRewardsButton.get())
    button->SetText("Collect " + std::to_string(baseReward) + "<sprite name=" +
                    EconomyManager::GetCurrency(CurrencyType::Soft).currencySpriteAtlasSpriteName + ">");
  currentRewardValue = 0;
  if (UIManager* ui = r.ui.get())
    if (MenuTop* top = ui->menuTop.get())
      if (Bank* bank = top->bank.get()) bank->ShowPanel(CurrencyType::Soft);

  // Saved now and not at Collect, so leaving the game with the popup open does not undo the
  // result. The report at the end also needs this order, as it reads the count after the change.
  save.ApplyTrophyChange(m.trophyChange);

  ShowWithScale(false, instantBackground, 0, globalDelay);
  if (auto* bar = fillingBarWithText.get()) bar->SetCount(m.barCountAfter, false, 0.5f, globalDelay + 1);
  analytics::GameFinished(eng::Analytics::get(), playerWon, save.GetTrophiesCount(), m.reachedLeagueName);
}

void PopupWinLose::OnClickOnCollect() { GetSmallReward(); }

void PopupWinLose::GetSmallReward() { collect(baseReward); }

// Shares collected_ with GetSmallReward, so a match pays one of the two amounts and not both.
void PopupWinLose::GetMultipliedReward() { collect(computedReward); }

void PopupWinLose::collect(int amount) {
  // Collect pays once, whichever button and however fast the taps come.
  if (collected_) return;
  collected_ = true;
  if (auto* button = collectRewardsButton.get()) button->Disable();
  currentRewardValue = amount;
  // The button marks where the currency effect starts; without a button the empty reference makes
  // the routine use the origin.
  eng::Ref<eng::UIRect> from = collectRewardsButton ? collectRewardsButton->getComponent<eng::UIRect>()
                                                    : eng::Ref<eng::UIRect>();
  startRoutine(PlayCurrencyAnimAndGoBackToMenu(amount, from, amount == baseReward));
}

eng::Routine PopupWinLose::PlayCurrencyAnimAndGoBackToMenu(int reward, eng::Ref<eng::UIRect> from, bool) {
  R* r = registry.get();
  UIManager* ui = r ? r->ui.get() : nullptr;
  // A reward of 0 skips the payment and its effect, but the cover, the wait and the return to the
  // menu still follow.
  if (reward > 0) {
    MenuTop* top = ui ? ui->menuTop.get() : nullptr;
    Bank* bank = top ? top->bank.get() : nullptr;
    const glm::vec3 at = from ? from->transform().position() : glm::vec3(0);
    // One path or the other, so the reward is not paid twice: through the bank's effect when there
    // is a bank, straight into the economy manager when there is none.
    if (bank)
      bank->ShowCurrencyFX(CurrencyType::Soft, at, reward, true, PlacementTransaction::WinLose, false, 1);
    else if (r && r->economyManager)
      r->economyManager->AddCurrency(CurrencyType::Soft, reward, PlacementTransaction::WinLose, false);
  }
  // The cover 1 s later in real time, if this scene is still there (the tween dies with it).
  eng::Ref<LoadingScreen> cover = ui ? ui->loadingScreen : eng::Ref<LoadingScreen>();
  eng::Tween::delayedCall(1, [cover] {
    if (auto* c = cover.get()) c->Show(false);
  }).setIgnoreTimeScale();

  // Leaves after more than 2 s, or in the frame after a press (Collect's own tap fired on its release).
  float waited = 0;
  bool pressed = false;
  // Both values are tested again after each frame's wait. At a steady 0.5 s per frame, waited goes
  // 0.5, 1, 1.5, 2 and 2.5, and the fifth step is the one that ends the loop, because exactly 2 is
  // not more than 2.
  while (!(waited > 2 || pressed)) {
    waited += eng::Time::delta();
    pressed = pressed || eng::Input::pointerDown();
    co_await eng::wait::nextFrame;
  }
  ClickButtonContinue();
}

void PopupWinLose::ClickButtonContinue() {
  // Keeps a second call from loading the menu again.
  if (leaving_) return;
  leaving_ = true;
  R* r = registry.get();
  // Comes before the scene load, so the reward just paid is part of the saved balances.
  if (r && r->economyManager) r->economyManager->SaveAllCurrencyValues();
  ReloadSceneSettings::clickedHomeAfterPlayingLevel = true;
  if (r) r->LoadMainMenu();
}

void PopupWinLose::Hide() { object().setActive(false); }

namespace {

// Sets how many marks a row gets. Init ignores round statuses past that number, so a match with
// more rounds needs this raised too.
constexpr int kRoundsPerMatch = 1;

// The holder keeps the row's place in the popup, while everything visible hangs under the inner
// rectangle, the one ShowWithRewards scales. Scaling therefore never moves the row's anchor point.
FinalResultsPlayerUI& buildRow(eng::Object& parent, const std::string& name, float y, glm::vec4 color) {
  eng::UIRect& holder = Rect(parent, name, {0.5f, 0.5f}, {0, y}, {820, 250});
  auto& row = holder.object().addComponent<FinalResultsPlayerUI>();
  eng::UIRect& tweenable = Rect(holder.object(), "tweenable", {0.5f, 0.5f}, {0, 0}, {820, 250});
  row.tweenable = &tweenable;
  eng::Object& t = tweenable.object();
  eng::UIImage& bg = Image(t, "panel", "", {0.5f, 0.5f}, {0, 0}, {820, 250}, color);
  bg.setCornerRadius(40);
  row.panelLeagueIcon = &Image(t, "panelLeagueIcon", kit::sprites::kTrophy, {0, 0.5f}, {110, 0}, {160, 160});
  // The name keeps clear of the trophy icons on both sides: a long one is drawn smaller, then cut.
  row.playerName = &PlainLabel(t, "playerName", 64, {0.5f, 0.5f}, {-15, 55}, {380, 90});
  // Replaces the lower floor PlainLabel has just set, 64 * 0.6 = 38.4.
  row.playerName->setMinFontSize(44);
  row.playerName->setEllipsis(true);
  row.playerLeague = &Label(t, "playerLeague", "", 42, {0.5f, 0.5f}, {20, -10}, {480, 60}, glm::vec4(1, 1, 1, 0.75f));
  row.gainsLeagueIcon = &Image(t, "gainsLeagueIcon", kit::sprites::kTrophy, {1, 0.5f}, {-190, 40}, {70, 70});
  row.playerGains = &Label(t, "playerGains", "", 60, {1, 0.5f}, {-90, 40}, {130, 80}, glm::vec4(1, 0.92f, 0.5f, 1));
  // One mark per round of a match, centred under the league's name.
  for (int i = 0; i < kRoundsPerMatch; ++i) {
    // Spreads the marks evenly around x = 20, the league label's centre: one mark sits at 20,
    // three would sit at -60, 20 and 100.
    const float x = 20 + 80 * (static_cast<float>(i) - 0.5f * static_cast<float>(kRoundsPerMatch - 1));
    eng::UIRect& markRect = Rect(t, "roundIndicator" + std::to_string(i), {0.5f, 0.5f}, {x, -75}, {70, 70});
    auto& mark = markRect.object().addComponent<RoundIndicator>();
    Image(markRect.object(), "empty", kSpriteRoundEmpty, {0.5f, 0.5f}, {0, 0}, {56, 56});
    mark.victoryImage = &Image(markRect.object(), "victoryImage", kSpriteRoundVictory, {0.5f, 0.5f}, {0, 0}, {70, 70});
    mark.defeatImage = &Image(markRect.object(), "defeatImage", kSpriteRoundDefeat, {0.5f, 0.5f}, {0, 0}, {62, 62});
    mark.shine = &mark.victoryImage->object().addComponent<eng::UIShine>();
    mark.shine->loop = true;
    mark.shine->setEnabled(false);
    auto& pop = mark.victoryImage->object().addComponent<UIAnimation>();
    AnimatedProperties grow;
    grow.AnimationType = AnimationType::Scale;
    grow.EaseType = eng::Ease::OutBack;
    grow.scaleStart = glm::vec3(0);
    grow.scaleEnd = glm::vec3(1);
    pop.Animations.push_back(grow);
    pop.Delay = 0.6f;
    pop.Duration = 0.4f;
    pop.OnStart.addPersistent(eng::Ref<RoundIndicator>(&mark), &RoundIndicator::PlayShine);
    mark.victoryAnimation = &pop;
    // Init passes over unplayed rounds without touching their marks, so both results have to start
    // off and leave the empty mark showing.
    mark.victoryImage->object().setActive(false);
    mark.defeatImage->object().setActive(false);
    row.roundsIndicator.emplace_back(&mark);
  }
  return row;
}

}  // namespace

PopupWinLose& PopupWinLose::Build(eng::Object& canvas, R& registry) {
  EnsureBattleScreenArt();
  auto& popup = PopupBase::Build<PopupWinLose>(
      canvas, PopupDef{.name = "PopupWinLose", .title = "Results", .size = {1000, 1500},
                       .closingType = PopupCloseType::Fade});
  popup.registry = &registry;
  eng::Object& cont = popup.refHolder->cont->object();
  const eng::Ref<PopupWinLose> self(&popup);
  popup.enemyResults = &buildRow(cont, "enemyResults", 380, glm::vec4(0.62f, 0.22f, 0.24f, 1));
  // Fits the gap between the rows: the enemy row ends at 380 - 125 = 255, the player's begins at
  // 20 + 125 = 145, and this label covers 150 to 250.
  Label(cont, "versus", "VS", 70, {0.5f, 0.5f}, {0, 200}, {200, 100}, glm::vec4(1, 1, 1, 0.8f));
  popup.playerResults = &buildRow(cont, "playerResults", 20, glm::vec4(0.2f, 0.38f, 0.72f, 1));

  FillingBarDef bar;
  bar.name = "fillingBarWithText";
  bar.position = {0, -250};
  popup.fillingBarWithText = &FillingBarWithText::Build(cont, bar);
  Label(cont, "barCaption", "League progress", 44, {0.5f, 0.5f}, {0, -170}, {700, 60}, glm::vec4(1, 1, 1, 0.75f));

  auto& collect = ButtonCool::Build(cont, ButtonCoolDef{.name = "collectRewardsButton", .label = "Collect",
                                                        .position = {0, -520}, .size = {640, 190},
                                                        .behavior = ButtonCoolBehavior::Pulse});
  collect.callback.addPersistent(self, &PopupWinLose::OnClickOnCollect);
  popup.collectRewardsButton = &collect;
  return popup;
}

}  // namespace game
