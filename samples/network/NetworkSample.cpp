/*
 * Sends a request when the button is pressed and shows what came back. The panel subscribes to
 * HTTPRequester's two static events in Awake, Send starts a request, and one of the handlers
 * stores either the parsed record or the error text. Figures finds the panel through s_current and
 * copies its state out. The subscriptions capture the panel, so OnDestroy has to remove them
 * before it is gone.
 */
#include "samples/network/NetworkSample.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "analytics/HTTPRequester.h"
#include "analytics/NetworkSettings.h"
#include "engine/object/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "samples/sample_scene.h"

namespace Millrace::Samples {

namespace {

using TQCore::Utils::HTTPRequester;
using TQCore::Utils::ServerData;

/// What the sample asks the server for: a message and a count.
struct SampleRecord : ServerData {
  std::string message;
  int32_t count = 0;

 protected:
  // Lets code that holds only a ServerData obtain an empty record of this type, whose ReadFields
  // then picks out the two fields.
  std::shared_ptr<ServerData> NewRecord() const override { return std::make_shared<SampleRecord>(); }
  void ReadFields(const nlohmann::json& o) override {
    ReadField(o, "message", message);
    ReadField(o, "count", count);
  }
};

std::string FromEnvironment(const char* name) {
  const char* v = std::getenv(name);
  // getenv returns null for an unset variable, and a std::string must not be built from null, so
  // unset and empty both come out as an empty string.
  return v ? v : "";
}

/// Sends on each press of its button and keeps what came back for the screen.
class NetworkRequestPanel : public Engine::Behaviour {
 public:
  static inline Engine::Ref<NetworkRequestPanel> s_current;

  std::string endpoint;
  std::string notification = "none";
  std::string error;
  std::shared_ptr<SampleRecord> record;
  int requests = 0;

  void Awake() override {
    // Figures is a free function without access to the scene's objects, so the panel publishes
    // itself here.
    s_current = Engine::Ref<NetworkRequestPanel>(this);
    endpoint = FromEnvironment("MILLRACE_SAMPLE_ENDPOINT");
    Engine::Net::HttpSettings settings;
    settings.caBundle = FromEnvironment("MILLRACE_SAMPLE_CA_BUNDLE");
    // The settings go in before any request can be sent, since the button only works once the
    // scene is running.
    HTTPRequester::SetSettings(settings);
    HTTPRequester::HTTPResponseReceived += OnResponse();
    HTTPRequester::HTTPErrorReceived += OnError();
  }
  void OnDestroy() override {
    // OnResponse and OnError wrap a new closure on each call, so removal relies on the delegate
    // being identified by the `this` given to FromCallable and not by the closure.
    HTTPRequester::HTTPResponseReceived -= OnResponse();
    HTTPRequester::HTTPErrorReceived -= OnError();
    HTTPRequester::Reset();
  }
  void Send() {
    ++requests;
    // The previous record or error stays in place until a reply arrives; only the notification
    // changes at once.
    notification = "waiting";
    HTTPRequester::GetData(endpoint, std::make_shared<SampleRecord>());
  }

 private:
  Engine::Delegate<void(std::shared_ptr<ServerData>)> OnResponse() {
    return Engine::Delegate<void(std::shared_ptr<ServerData>)>::FromCallable(this, [this](std::shared_ptr<ServerData> r) {
      notification = "HTTPResponseReceived";
      error.clear();
      // The cast yields null for a record of another type, and Figures then leaves the record keys
      // out. Clearing the error here and the record in OnError means a success and a failure are
      // not shown together.
      record = std::dynamic_pointer_cast<SampleRecord>(r);
    });
  }
  Engine::Delegate<void(std::string)> OnError() {
    return Engine::Delegate<void(std::string)>::FromCallable(this, [this](std::string text) {
      notification = "HTTPErrorReceived";
      error = std::move(text);
      record.reset();
    });
  }
};

Engine::GameObject* CreateSendButton(Engine::Transform* parent, NetworkRequestPanel* panel) {
  Engine::GameObject* go = Engine::GameObject::CreateWith<Engine::RectTransform>("SendButton", parent);
  auto* rt = static_cast<Engine::RectTransform*>(go->transform());
  // Anchors and pivot at the bottom centre make the offset of 120 the gap between the screen's
  // lower edge and the button.
  rt->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  rt->SetPivot({0.5f, 0.0f});
  rt->SetSizeDelta({320, 110});
  rt->SetAnchoredPosition({0, 120});
  auto* image = go->AddComponent<Engine::Image>();
  image->SetColor({0.16f, 0.45f, 0.78f, 1.0f});
  auto* button = go->AddComponent<Engine::Button>();
  button->SetTargetGraphic(image);
  // The click handler holds a reference that can be tested, so a press after the panel has been
  // destroyed does nothing.
  Engine::Ref<NetworkRequestPanel> target(panel);
  button->onClick().AddListener(std::function<void()>([target] {
    if (target) target->Send();
  }));

  Engine::GameObject* label = Engine::GameObject::CreateWith<Engine::RectTransform>("SendLabel", go->transform());
  auto* lrt = static_cast<Engine::RectTransform*>(label->transform());
  // Anchors at opposite corners with a zero size delta stretch the label over the whole button,
  // whatever its size.
  lrt->SetAnchors({0, 0}, {1, 1});
  lrt->SetSizeDelta({0, 0});
  auto* text = label->AddComponent<Engine::Text>();
  text->SetFontSize(30);
  text->SetColor(Engine::Color::white());
  text->SetAlignment(Engine::TextAnchor::MiddleCenter);
  text->SetText("Send request");
  // The label covers the button, so it must not take the pointer's hits; they reach the button's
  // image instead.
  text->SetRaycastTarget(false);
  return go;
}

void Build() {
  CreateCamera({0, 0, -10}, {0, 0, 0}, {0.09f, 0.1f, 0.13f, 1.0f});
  Engine::GameObject* root = Engine::GameObject::CreateWith<Engine::RectTransform>("NetworkCanvas");
  // Above the sample's heads-up text, which covers the screen and would take the clicks.
  root->AddComponent<Engine::Canvas>()->SetSortingOrder(1);
  // The panel is added before the button because the button's handler needs it.
  auto* panel = root->AddComponent<NetworkRequestPanel>();
  CreateSendButton(root->transform(), panel);
}

void Figures(nlohmann::json& f) {
  NetworkRequestPanel* p = NetworkRequestPanel::s_current.get();
  // Written before the panel is tested, so the network state is reported even without one.
  f["network"] = TQCore::Utils::NetworkSettings::IsAirplaneMode() ? "airplane mode" : "connected";
  if (!p) return;
  f["endpoint"] = p->endpoint.empty() ? "none configured" : p->endpoint;
  f["requests"] = p->requests;
  f["notification"] = p->notification;
  if (p->record) {
    f["record.message"] = p->record->message;
    f["record.count"] = p->record->count;
  }
  if (!p->error.empty()) f["error"] = p->error;
}

}  // namespace

SampleInfo NetworkSample() {
  return {"network", "posts to an HTTPS endpoint; shows the notification, the parsed record and the network state", Build,
          Figures};
}

}  // namespace Millrace::Samples
