#pragma once
// Core access: saved values, pointer input, the pop-up canvas, consent prompt, pop-up info.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "core/hub/InfoPopUpService.h"
#include "engine/object/component.h"

namespace TQCore {

class CoreAccess {
 public:
  /// `afterSave` runs after each SaveBucketData (the hub flushes its analytics there).
  CoreAccess(SaveData::SaveDataManager* store, std::function<void()> afterSave)
      : m_store(store), m_afterSave(std::move(afterSave)) {}
  SaveData::SaveDataManager* store() const { return m_store; }

  template <typename T> T Get(const std::string& k, const T& def, const std::string& sub) const {
    return m_store ? m_store->Get<T>(k, def, sub) : def;
  }
  template <typename T> void Set(const std::string& k, const T& v, const std::string& sub) {
    if (m_store) m_store->Set<T>(k, v, sub);
  }
  // The named forms fix the type, so a string literal or braces can be passed without spelling out
  // the template argument.
  bool GetBool(const std::string& k, bool def, const std::string& sub = "") const { return Get<bool>(k, def, sub); }
  void SetBool(const std::string& k, bool v, const std::string& sub = "") { Set<bool>(k, v, sub); }
  std::vector<std::string> GetList(const std::string& k, const std::string& sub = "") const {
    return Get<std::vector<std::string>>(k, {}, sub);
  }
  void SetList(const std::string& k, const std::vector<std::string>& v, const std::string& sub = "") { Set(k, v, sub); }
  void DeleteKey(const std::string& k, const std::string& sub = "") {
    if (m_store) m_store->DeleteKey(k, sub);
  }
  // Without a store no key exists, so this is false rather than an error.
  bool HasKey(const std::string& k, const std::string& sub = "") const { return m_store && m_store->HasKey(k, sub); }
  void SaveBucketData();

  bool GetMouseButtonDown(int finger) const;
  bool GetMouseButton(int finger) const;
  bool GetMouseButtonUp(int finger) const;

  Engine::Ref<Engine::Component> GetCanvas() const { return m_canvas; }
  void SetCanvas(Engine::Component* canvas) { m_canvas = Engine::Ref<Engine::Component>(canvas); }

  /// Desktop builds show no tracking-consent prompt; returns whether one was shown.
  bool TryShowIDFAUsingTimeBomb();
  bool CheckCanPlay(const std::function<void()>& closeCallback) const;
  /// True when the machine has no interface, other than loopback, that is up and running.
  bool IsInAirplaneMode() const;
  void ShowPopUpInfo(std::function<void()> closedCallback, const std::string& overrideBodyText);
  // Takes ownership and destroys the previous service. Pass a real object, since ShowPopUpInfo
  // calls through the pointer without a check.
  void SetInfoPopUpService(std::unique_ptr<InfoPopUpService> s) { m_info = std::move(s); }

 private:
  SaveData::SaveDataManager* m_store;
  std::function<void()> m_afterSave;
  Engine::Ref<Engine::Component> m_canvas;
  std::unique_ptr<InfoPopUpService> m_info = std::make_unique<InfoPopUpService>();
};

}  // namespace TQCore
