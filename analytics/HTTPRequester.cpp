/*
 * Keeps one process-wide client, its settings and the id of the active request, and turns the
 * completion of that request into one of two static events. GetData and HTTPRequest are the same
 * call: both go to PostRequest, which drops the earlier request, posts an empty body and remembers
 * the new id. OnCompleted checks the id, the response and the record type before it parses.
 */
#include "analytics/HTTPRequester.h"

#include <utility>

#include "engine/base/log.h"

namespace TQCore::Utils {

namespace {

struct RequesterState {
  std::unique_ptr<Engine::Net::HttpClient> client;
  Engine::Net::HttpSettings settings;
  /// 0: none active.
  Engine::Net::RequestId active = 0;
};

// Built on first use, so a caller does not depend on the order in which static objects are
// initialised.
RequesterState& State() {
  static RequesterState s_state;
  return s_state;
}

Engine::Net::HttpClient& Client() {
  RequesterState& s = State();
  if (!s.client) s.client = std::make_unique<Engine::Net::HttpClient>();
  // Registering again is harmless, and brings the pump back after the loop was reset.
  Engine::Application::Get().AddSystem(s.client.get());
  return *s.client;
}

}  // namespace

void HTTPRequester::GetData(const std::string& url, std::shared_ptr<const ServerData> serverDataType) {
  PostRequest(url, std::move(serverDataType));
}

void HTTPRequester::HTTPRequest(const std::string& url, std::shared_ptr<const ServerData> serverDataType) {
  PostRequest(url, std::move(serverDataType));
}

std::shared_ptr<ServerData> HTTPRequester::ParseData(const std::string& json, const ServerData& type) {
  return type.CreateFromJSON(json);
}

void HTTPRequester::SetSettings(const Engine::Net::HttpSettings& settings) { State().settings = settings; }
const Engine::Net::HttpSettings& HTTPRequester::Settings() { return State().settings; }
bool HTTPRequester::HasActiveRequest() { return State().active != 0; }

void HTTPRequester::Reset() {
  RequesterState& s = State();
  if (s.client && s.active != 0) s.client->Cancel(s.active);
  s.active = 0;
  // The client object is kept, so a later request works without further set-up.
  s.settings = {};
}

void HTTPRequester::PostRequest(const std::string& url, std::shared_ptr<const ServerData> dataType) {
  Engine::Net::HttpClient& client = Client();
  RequesterState& s = State();
  if (s.active != 0) client.Cancel(s.active);
  s.active = 0;
  // The id is known only after Post returns; the callback never runs inside Post.
  auto id = std::make_shared<Engine::Net::RequestId>(0);
  *id = client.Post(url, "", {"Content-Type: application/json"}, s.settings,
                    [id, type = std::move(dataType)](const Engine::Net::HttpResponse& r) { OnCompleted(*id, type, r); });
  s.active = *id;
}

void HTTPRequester::OnCompleted(Engine::Net::RequestId id, const std::shared_ptr<const ServerData>& dataType,
                                const Engine::Net::HttpResponse& response) {
  RequesterState& s = State();
  if (id != s.active) return;  // replaced; cancelled requests do not get here, this is a guard
  // Cleared before an event is sent: a listener may start a new request from its handler, and
  // clearing afterwards would wipe that request's id.
  s.active = 0;
  if (!response.ok) return ReportError(response.error);
  if (!dataType) return ReportError("no record type was given for the answer");
  std::shared_ptr<ServerData> record;
  try {
    record = ParseData(response.body, *dataType);
  } catch (const ServerDataError& e) {
    // Only ServerDataError becomes an error event; another exception type would leave through the
    // callback, with the active id already cleared.
    return ReportError(e.what());
  }
  HTTPResponseReceived.Send(record);
}

void HTTPRequester::ReportError(const std::string& text) {
  Engine::Log::Warning("Error While Sending: ", text);
  HTTPErrorReceived.Send(text);
}

}  // namespace TQCore::Utils
