/*
 * Defines the game's shared enumerations and ties each member to its text name. Code elsewhere
 * loops from 0 or 1 up to enumCount and casts the number back to a member, so values must stay
 * contiguous from 0. The name lists below are matched by position, which means a member and its
 * name have to be added at the same place in both. Changing a name also changes which text
 * enumFromKey accepts.
 */
#pragma once
// Enumerations shared by the whole game, with their names as the save file
// and the content files write them.

#include <optional>
#include <string_view>

#include "engine/util/enum_names.h"

namespace game {

// ColorScheme::sideColor gives the enemy colour to anything but Player, None included.
enum class Faction { None = 0, Player = 1, Enemy = 2 };
// None marks an unset class and is rejected by content validation. The order is tied to the shard
// currencies in CurrencyType.
enum class MinionClass { None = 0, Soldier = 1, Archer = 2, Tank = 3, Mage = 4, Gobelin = 5, Breaker = 6, Demonic = 7, Healer = 8 };
enum class Stat { HP = 0, Attack = 1, Firerate = 2, AOERange = 3 };
// From SoldierShard on, each value is the class's number plus 2, so a new class needs its shard at
// the matching place.
enum class CurrencyType {
  Soft = 0, Ingame = 1, Hard = 2,
  SoldierShard = 3, ArcherShard = 4, TankShard = 5, MageShard = 6,
  GobelinShard = 7, BreakerShard = 8, DemonicShard = 9, HealerShard = 10
};
enum class PlacementTransaction { NotSpecified = 0, LootScreen = 1, Cheat = 2, Upgrades = 3, WinLose = 4, LeaguesReward = 5 };
// EventManager::eventFor maps each member to an event. A member without a case there yields null,
// and adding a listener for it silently does nothing.
enum class ActionType { onCurrencyValueChanged = 0, onCharacterUpgrade = 1, onDiceChange = 2 };
enum class HapticForce { Selection = 0, Success = 1, Warning = 2, Failure = 3, Light = 4, Medium = 5, Heavy = 6 };
enum class FloatingTextType { Normal = 0, Bad = 1, Coin = 2, Heal = 3, BadLuck = 4 };
enum class Mode { Game = 0, Menu = 1 };
enum class MainMenuTabType { Squad = 0, Main = 1, Leagues = 2 };
enum class PopupCloseType { Base = 0, Sliding = 1, Fade = 2 };
enum class ButtonCoolBehavior { None = 0, Pulse = 1, Shine = 2, PulseAndShine = 3 };
// Used as an index into the sprite and template lists of GameSettings; with only three entries,
// Epic (3) gets the last one.
enum class DiceRarity { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };
// Legendary is 5 here but 4 in DiceRarity, so the two enums cannot be cast into each other.
enum class DiceStyle { Normal = 0, Balanced = 1, Tough = 2, Lucky = 3, Strong = 4, Legendary = 5 };
enum class RangeType { None = 0, Melee = 1, Range = 2 };
enum class TargetType { None = 0, AllEnemies = 1, EnemyTower = 2, EnemyMinions = 3, AlliedMinions = 4, AllyTower = 5 };
// What an effect zone on the arena does to a die that settles inside it.
enum class FieldEffectType { None = 0, Multiplier = 1, DestroyDice = 2 };

}  // namespace game

// Each list repeats its enum's declaration order, None included where the enum has it.
ENG_ENUM_NAMES(game::Faction, "None", "Player", "Enemy")
ENG_ENUM_NAMES(game::MinionClass, "None", "Soldier", "Archer", "Tank", "Mage", "Gobelin", "Breaker", "Demonic", "Healer")
ENG_ENUM_NAMES(game::Stat, "HP", "Attack", "Firerate", "AOERange")
ENG_ENUM_NAMES(game::CurrencyType, "Soft", "Ingame", "Hard", "SoldierShard", "ArcherShard", "TankShard", "MageShard",
               "GobelinShard", "BreakerShard", "DemonicShard", "HealerShard")
ENG_ENUM_NAMES(game::PlacementTransaction, "NotSpecified", "LootScreen", "Cheat", "Upgrades", "WinLose", "LeaguesReward")
ENG_ENUM_NAMES(game::ActionType, "onCurrencyValueChanged", "onCharacterUpgrade", "onDiceChange")
ENG_ENUM_NAMES(game::HapticForce, "Selection", "Success", "Warning", "Failure", "Light", "Medium", "Heavy")
ENG_ENUM_NAMES(game::FloatingTextType, "Normal", "Bad", "Coin", "Heal", "BadLuck")
ENG_ENUM_NAMES(game::Mode, "Game", "Menu")
ENG_ENUM_NAMES(game::MainMenuTabType, "Squad", "Main", "Leagues")
ENG_ENUM_NAMES(game::PopupCloseType, "Base", "Sliding", "Fade")
ENG_ENUM_NAMES(game::ButtonCoolBehavior, "None", "Pulse", "Shine", "PulseAndShine")
ENG_ENUM_NAMES(game::DiceRarity, "Common", "Uncommon", "Rare", "Epic", "Legendary")
ENG_ENUM_NAMES(game::DiceStyle, "Normal", "Balanced", "Tough", "Lucky", "Strong", "Legendary")
ENG_ENUM_NAMES(game::RangeType, "None", "Melee", "Range")
ENG_ENUM_NAMES(game::TargetType, "None", "AllEnemies", "EnemyTower", "EnemyMinions", "AlliedMinions", "AllyTower")
ENG_ENUM_NAMES(game::FieldEffectType, "None", "Multiplier", "DestroyDice")

namespace game {

using eng::enumCount;
using eng::enumFromName;
using eng::enumInRange;
using eng::enumName;
// A member from its exact name or its number written as text ("1").
template <class E> std::optional<E> enumFromKey(std::string_view key) { return eng::enumParse<E>(key); }

}  // namespace game
