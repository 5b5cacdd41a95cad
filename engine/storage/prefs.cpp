/*
 * Keeps the settings as one JSON object in memory and writes that whole object out when it
 * changes. Construction loads the file; the setters and deletions edit values_ and go through
 * persist() to flush(), which does the writing. dirty_ marks changes not yet on disk, and blocked_
 * bars writing over a file that could neither be read nor moved aside. The shared store is built
 * on demand and dropped when the persistent folder changes.
 */
#include "engine/storage/prefs.h"

#include <climits>
#include <memory>

#include "engine/core/log.h"
#include "engine/storage/json_io.h"
#include "engine/storage/storage_detail.h"

namespace eng {
namespace {

std::unique_ptr<Preferences>& globalPrefs() {
  static std::unique_ptr<Preferences> store;
  return store;
}

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

}  // namespace

namespace files::detail {
// Destroys the store, so a reference taken from prefs() before the folder change must not be used
// after it. Nothing is written here: changes whose earlier write failed go with the old store.
void persistentPathChanged() { globalPrefs().reset(); }
}  // namespace files::detail

Preferences& prefs() {
  auto& store = globalPrefs();
  if (!store) store = std::make_unique<Preferences>(files::persistentDataPath() + "/prefs.json");
  return *store;
}

Preferences::Preferences(std::string filePath) : path_(std::move(filePath)) { load(); }

void Preferences::load() {
  files::ReadResult read = files::readText(path_);
  // A missing file is an ordinary first run: values_ stays the empty object and no warning is
  // logged.
  if (read.status.code == files::Status::Code::NotFound) return;
  std::string problem;
  if (!read.ok()) {
    problem = read.status.error;
  } else {
    JsonParse parsed = parseJson(read.text);
    if (parsed.kind == JsonParse::Kind::Empty) return;
    // values_ must stay an object, since the lookups and keyed writes depend on it. A root such as
    // [1, 2] parses well but is handled like a broken file.
    if (!parsed.ok()) problem = parsed.error;
    else if (!parsed.value.is_object()) problem = "the root is " + jsonKindName(parsed.value) + ", not an object";
    else values_ = std::move(parsed.value);
  }
  if (problem.empty()) return;
  // A file that could not be read may still be intact (permissions): it is
  // moved aside under a new name before anything is written in its place.
  files::Status moved;
  const std::string kept = files::keepAside(path_, "unreadable", files::localTimeStamp(), &moved);
  if (kept.empty()) {
    blocked_ = true;
    log::error("Preferences file " + path_ + " is unreadable (" + problem + ") and could not be moved aside (" +
               moved.error + "); it is left as it is and changes are kept for this run only");
    return;
  }
  log::warning("Preferences file " + path_ + " is unreadable (" + problem + "); kept as " + kept +
               "; starting with empty preferences");
}

int Preferences::getInt(std::string_view key, int fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (it->is_number_integer()) {
    // Unsigned values are compared as unsigned, because 18446744073709551615 read as a signed
    // 64-bit number would become -1 and seem to fit. 3000000000 exceeds INT_MAX and gives the
    // fallback.
    const bool fits = it->is_number_unsigned() ? it->get<std::uint64_t>() <= INT_MAX
                                               : it->get<std::int64_t>() >= INT_MIN && it->get<std::int64_t>() <= INT_MAX;
    if (fits) return it->get<int>();
  }
  log::warning("Preference " + quoted(key) + " is " + jsonKindName(*it) + " that is not an int; reading " +
               std::to_string(fallback));
  return fallback;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (it->is_string()) return it->get<std::string>();
  log::warning("Preference " + quoted(key) + " is " + jsonKindName(*it) + ", not a string; reading \"" +
               std::string(fallback) + "\"");
  return std::string(fallback);
}

void Preferences::setInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  persist();
}

void Preferences::setString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  persist();
}

bool Preferences::hasKey(std::string_view key) const { return values_.contains(key); }

void Preferences::deleteKey(std::string_view key) {
  // Deleting an absent key changes nothing, so the file is not rewritten.
  if (values_.erase(std::string(key)) > 0) persist();
}

void Preferences::deleteAll() {
  values_ = nlohmann::ordered_json::object();
  persist();
}

files::Status Preferences::flush() {
  if (!dirty_) return {};
  // dirty_ stays set, so each later change or flush fails again while the values in memory remain
  // usable.
  if (blocked_)
    return files::Status::failure(files::Status::Code::Failed,
                                  path_ + " could not be read nor moved aside, so it is not written over");
  files::Status s = writeJsonFile(path_, values_, files::Bom::Without);
  // After a failed write the store stays dirty, so the next flush or change tries the whole object
  // again.
  dirty_ = !s.ok();
  return s;
}

void Preferences::persist() {
  dirty_ = true;
  if (files::Status s = flush(); !s) log::error("Preferences not saved: " + s.error);
}

}  // namespace eng
