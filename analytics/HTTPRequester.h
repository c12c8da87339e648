#pragma once
// Posts to a configured HTTPS endpoint and hands the JSON answer back as a typed record.
// One request is active at a time: a new one cancels the one before, whose completion then
// reports nothing. Each request parses its answer with the record type it was given.
// A network error, an HTTP status of 400 or more, an answer over the size cap or an answer
// that does not make a record fire HTTPErrorReceived with a text saying which; only a record
// fires HTTPResponseReceived.

#include <memory>
#include <string>

#include "analytics/ServerData.h"
#include "engine/base/event.h"
#include "engine/net/http_client.h"

namespace TQCore::Utils {

class HTTPRequester {
 public:
  static inline Engine::Event<std::shared_ptr<ServerData>> HTTPResponseReceived;
  static inline Engine::Event<std::string> HTTPErrorReceived;

  static void GetData(const std::string& url, std::shared_ptr<const ServerData> serverDataType);
  static void HTTPRequest(const std::string& url, std::shared_ptr<const ServerData> serverDataType);
  /// `type.CreateFromJSON(json)`; throws ServerDataError.
  static std::shared_ptr<ServerData> ParseData(const std::string& json, const ServerData& type);

  /// Timeouts, answer cap and trusted authorities for the requests that follow.
  static void SetSettings(const Engine::Net::HttpSettings& settings);
  static const Engine::Net::HttpSettings& Settings();
  static bool HasActiveRequest();
  /// Cancels the active request and goes back to the default settings (tests, shut-down).
  static void Reset();

 private:
  static void PostRequest(const std::string& url, std::shared_ptr<const ServerData> dataType);
  static void OnCompleted(Engine::Net::RequestId id, const std::shared_ptr<const ServerData>& dataType,
                          const Engine::Net::HttpResponse& response);
  static void ReportError(const std::string& text);
};

}  // namespace TQCore::Utils
