#pragma once
// The hub's analytics access. Every record it receives (added, or closed by key) becomes one
// JSON line of analytics.jsonl in the data folder:
//   {"kind": "GenericEvent", "event": "upgrades", "params": {"string": {"0": "wheel"},
//    "int": {"0": 1}, "bool": {"0": false}, "float": {}}, "time": 1766430000.125, "frame": 42}
// Lines are buffered and written at Flush (save, pause and quit).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace TQCore::Analytics {

class AnalyticsEvent {
 public:
  virtual ~AnalyticsEvent() = default;
  virtual std::string Kind() const = 0;
  virtual std::string Name() const = 0;
  virtual nlohmann::json Params() const = 0;
};

/// An event name plus parameters addressed by type and index; setting an index again replaces it.
class GenericEvent : public AnalyticsEvent {
 public:
  GenericEvent() = default;
  explicit GenericEvent(std::string name) : m_eventName(std::move(name)) {}
  std::string Kind() const override { return "GenericEvent"; }
  std::string Name() const override { return m_eventName; }
  nlohmann::json Params() const override;

  void SetEventName(std::string n) { m_eventName = std::move(n); }
  void AddStringParam(int index, std::string v) { m_strings[index] = std::move(v); }
  void AddIntParam(int index, int32_t v) { m_ints[index] = v; }
  void AddBoolParam(int index, bool v) { m_bools[index] = v; }
  void AddFloatParam(int index, float v) { m_floats[index] = v; }
  const std::map<int, std::string>& strings() const { return m_strings; }
  const std::map<int, int32_t>& ints() const { return m_ints; }
  const std::map<int, bool>& bools() const { return m_bools; }

 private:
  std::string m_eventName;
  std::map<int, std::string> m_strings;
  std::map<int, int32_t> m_ints;
  std::map<int, bool> m_bools;
  std::map<int, float> m_floats;
};

/// How often a reward advert was offered this session.
class RewardAdOfferedSchema : public AnalyticsEvent {
 public:
  int32_t OfferedCount = 0;
  std::string Kind() const override { return "RewardAdOfferedSchema"; }
  std::string Name() const override { return "reward_ad_offered"; }
  nlohmann::json Params() const override { return {{"int", {{"0", OfferedCount}}}}; }
};

/// A player interaction: an action on a named thing, with a value. The action is the value of
/// its enumeration ("actionValue"), written with its name ("action") for people reading the log.
class PlayerInteractionEvent : public AnalyticsEvent {
 public:
  /// The settings switches' action.
  static constexpr int32_t TOGGLED = 0;

  PlayerInteractionEvent(std::string name, std::string action, int32_t actionValue, int64_t value)
      : m_name(std::move(name)), m_action(std::move(action)), m_actionValue(actionValue), m_value(value) {}
  std::string Kind() const override { return "PlayerInteraction"; }
  std::string Name() const override { return m_name; }
  nlohmann::json Params() const override { return {{"action", m_action}, {"actionValue", m_actionValue}, {"value", m_value}}; }
  int32_t ActionValue() const { return m_actionValue; }

 private:
  std::string m_name, m_action;
  int32_t m_actionValue;
  int64_t m_value;
};

/// Progress reports of the progress service (stage started, completed, failed).
class ProgressEvent : public AnalyticsEvent {
 public:
  ProgressEvent(std::string what, int level, int stage) : m_what(std::move(what)), m_level(level), m_stage(stage) {}
  std::string Kind() const override { return "Progress"; }
  std::string Name() const override { return m_what; }
  nlohmann::json Params() const override { return {{"level", m_level}, {"stage", m_stage}}; }

 private:
  std::string m_what;
  int m_level, m_stage;
};

class AnalyticsAccess {
 public:
  /// `file` is where the lines go; an empty path keeps them in memory only.
  explicit AnalyticsAccess(std::filesystem::path file);
  ~AnalyticsAccess();

  void AddEvent(std::shared_ptr<AnalyticsEvent> e);
  /// Keeps the record open under the returned key until CloseEventWithKey.
  int AddEventWithKey(std::shared_ptr<AnalyticsEvent> e);
  /// The open record of that key; a new one of type T under that key when none is open.
  template <typename T>
  std::shared_ptr<T> GetOrJoinEventWithKey(int key) {
    auto it = m_open.find(key);
    if (it != m_open.end())
      if (auto t = std::dynamic_pointer_cast<T>(it->second)) return t;
    auto t = std::make_shared<T>();
    m_open[key] = t;
    return t;
  }
  void CloseEventWithKey(int key);
  /// Forgets the open record of that key without sending it.
  void DropEventWithKey(int key);
  /// The open record of type T kept without a key (joined by every caller), created when none.
  template <typename T>
  std::shared_ptr<T> GetOrJoinEvent() {
    for (auto& e : m_unkeyed)
      if (auto t = std::dynamic_pointer_cast<T>(e)) return t;
    auto t = std::make_shared<T>();
    m_unkeyed.push_back(t);
    return t;
  }
  bool IsOpen(int key) const { return m_open.count(key) != 0; }

  /// Appends the buffered lines to the file. `closeUnkeyed` also hands over the records kept
  /// without a key (at quit).
  void Flush(bool closeUnkeyed = false);
  /// Lines not yet flushed (tests).
  const std::vector<std::string>& pending() const { return m_lines; }

 private:
  void Record(const AnalyticsEvent& e);

  std::filesystem::path m_file;
  std::map<int, std::shared_ptr<AnalyticsEvent>> m_open;
  std::vector<std::shared_ptr<AnalyticsEvent>> m_unkeyed;
  std::vector<std::string> m_lines;
  int m_nextKey = 1;
};

}  // namespace TQCore::Analytics
