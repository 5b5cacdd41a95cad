/*
 * Turns each report into a log message, a file line and a stored record, in that order, whether or
 * not initialisation has finished. Subscribers take a separate path: onInitialised queues them
 * until pump sets initialised_, and from then on calls them directly.
 */
#include "engine/analytics/analytics.h"

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/util/datetime.h"

namespace eng {

void Analytics::onInitialised(InitialisedHandler handler) {
  if (!handler) return;
  if (initialised_) {
    guarded("analytics onInitialised", [&] { handler(adConsent_, analyticsConsent_); });
    return;
  }
  waiting_.push_back(std::move(handler));
}

void Analytics::pump() {
  if (initialised_) return;
  // Must be set before the handlers run, or one subscribed from inside a handler would stay in
  // waiting_ for good, since later pumps return early.
  initialised_ = true;
  log::info("Analytics initialised (ad consent false, analytics consent false)");
  // Handlers may subscribe more handlers; those run at once.
  std::vector<InitialisedHandler> handlers = std::move(waiting_);
  waiting_.clear();
  for (auto& handler : handlers)
    guarded("analytics onInitialised", [&] { handler(adConsent_, analyticsConsent_); });
}

void Analytics::report(std::string event, nlohmann::ordered_json properties) {
  const auto dump = [](const nlohmann::ordered_json& j) {
    // Invalid UTF-8 becomes a replacement character here; the library's default is to throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  };
  log::info("Analytics " + event + " " + dump(properties));

  nlohmann::ordered_json line = {{"event", event}, {"time", Clock::nowLocal().format()}};
  // Assignment by key lets a property called event or time replace the value set above.
  for (const auto& [key, value] : properties.items()) line[key] = value;
  const std::string path = files::persistentDataPath() + "/analytics.log";
  if (files::Status s = files::appendText(path, dump(line) + "\n"); !s && !appendFailed_) {
    appendFailed_ = true;  // said once; the reports stay in memory
    log::warning("Analytics log not written: " + s.error);
  }
  records_.push_back({std::move(event), std::move(properties)});
}

Analytics& Analytics::get() {
  static Analytics analytics;
  return analytics;
}

}  // namespace eng
