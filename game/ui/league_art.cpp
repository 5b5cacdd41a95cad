/*
 * Walks the leagues and makes the sprites their data names, choosing each emoji by a word found in
 * the sprite's name; empty names and sprites already present are skipped, so the call can be
 * repeated.
 */
#include "game/ui/league_art.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/foundation/league_settings.h"

namespace game {

namespace {

// The emoji drawn for a sprite name, by the word after its prefix.
char32_t emojiFor(const std::string& sprite) {
  const struct {
    const char* word;
    char32_t emoji;
  } table[] = {
      {"pebble", U'\U0001FAA8'},  {"bronze", U'\U0001F949'},   {"silver", U'\U0001F948'},
      {"gold", U'\U0001F947'},    {"platinum", U'\U0001F3C5'}, {"emerald", U'\U0001F49A'},
      {"diamond", U'\U0001F48E'}, {"master", U'\U0001F451'},   {"legend", U'\U0001F3C6'},
      {"meadow", U'\U0001F3DE'},  {"canyon", U'\U0001F3DC'},   {"glacier", U'\U0001F3D4'},
      {"volcano", U'\U0001F30B'},
  };
  // The first row whose word occurs anywhere in the name wins, so row order matters when a name
  // holds two: "gold_canyon" would give the gold medal.
  for (const auto& row : table)
    if (sprite.find(row.word) != std::string::npos) return row.emoji;
  // A name without a known word gets the trophy.
  return U'\U0001F3C6';
}

void ensure(eng::UI& ui, const std::string& sprite, int height) {
  if (!sprite.empty() && !ui.sprite(sprite)) ui.addEmojiSprite(sprite, emojiFor(sprite), height);
}

}  // namespace

void EnsureLeagueArt(eng::UI& ui, const LeagueSettings& leagues) {
  for (const LeagueData* league : leagues.leagues) {
    if (!league) continue;
    ensure(ui, league->icon, 128);
    ensure(ui, league->arenaPreview, 256);
  }
}

}  // namespace game
