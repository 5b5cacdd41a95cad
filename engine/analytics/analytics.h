#pragma once
// Stand-in for the analytics and consent SDK. Nothing leaves the machine:
// each report is kept in memory (for tests), appended as one JSON line to
// <persistent>/analytics.log and logged at info.
//
// Initialisation finishes at the first pump() after construction; its end
// event carries the consent flags (ad, analytics), both false. A handler that
// subscribes later is called at once.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace eng {

struct AnalyticsRecord {
  std::string event;                 // the event's name, as reported
  nlohmann::ordered_json properties; // the report's fields by name
};

class Analytics {
 public:
  using InitialisedHandler = std::function<void(bool adConsent, bool analyticsConsent)>;

  // Begins initialisation.
  Analytics() = default;

  // Calls `handler` once: now when initialisation has finished, otherwise
  // from the pump() that finishes it.
  void onInitialised(InitialisedHandler handler);
  bool initialised() const { return initialised_; }
  // The frame's fixed point for SDK notices: finishes initialisation on its
  // first call and raises the end event to the waiting handlers.
  void pump();

  // Reports an event with its fields (an object, in the order given).
  void report(std::string event, nlohmann::ordered_json properties);

  const std::vector<AnalyticsRecord>& records() const { return records_; }
  void clearRecords() { records_.clear(); }

  // The game's instance, created on first use.
  static Analytics& get();

 private:
  bool initialised_ = false;
  bool adConsent_ = false;
  bool analyticsConsent_ = false;
  bool appendFailed_ = false;
  std::vector<InitialisedHandler> waiting_;
  std::vector<AnalyticsRecord> records_;
};

// Pumps Analytics::get() once a frame, just before the routines run.
class AnalyticsService : public EngineService {
 public:
  void onTweens() override { Analytics::get().pump(); }
};

}  // namespace eng
