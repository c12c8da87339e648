/*
 * Both records plug into the parser in the same way: NewRecord supplies an empty record of the
 * concrete type, and ReadFields fills it by key.
 */
#pragma once
// Record types the request tests parse answers into.

#include <memory>
#include <string>

#include "analytics/ServerData.h"

namespace MillraceTest {

struct MessageRecord : TQCore::Utils::ServerData {
  std::string message;
  int32_t count = 0;
  float ratio = 0.0f;
  bool flag = false;

 protected:
  // Lets code that holds only a ServerData create the right derived type.
  std::shared_ptr<ServerData> NewRecord() const override { return std::make_shared<MessageRecord>(); }
  void ReadFields(const nlohmann::json& o) override {
    ReadField(o, "message", message);
    ReadField(o, "count", count);
    ReadField(o, "ratio", ratio);
    ReadField(o, "flag", flag);
  }
};

/// What the server saw of the request.
struct EchoRecord : TQCore::Utils::ServerData {
  std::string method;
  std::string contentType;
  // Starts at -1, so a reported length of 0 differs from a missing one.
  int32_t length = -1;

 protected:
  std::shared_ptr<ServerData> NewRecord() const override { return std::make_shared<EchoRecord>(); }
  void ReadFields(const nlohmann::json& o) override {
    ReadField(o, "method", method);
    ReadField(o, "contentType", contentType);
    ReadField(o, "length", length);
  }
};

}  // namespace MillraceTest
