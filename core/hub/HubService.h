#pragma once
// A service of the hub known by its role only ("debugger", "consent", ...). What most of them
// do on this platform is small (a debug log line when they come up); the hub's lifecycle keeps
// their place in its order and tells its listener of it.

#include <string>

namespace TQCore {

class HubService {
 public:
  explicit HubService(std::string role) : m_role(std::move(role)) {}
  virtual ~HubService() = default;
  const std::string& role() const { return m_role; }
  virtual void Initialise();

 private:
  std::string m_role;
};

}  // namespace TQCore
